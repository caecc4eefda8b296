#pragma once
// Texts of the password dialogs, as the operators know them.

#include <QString>

namespace tavik::gui::access_text {

inline constexpr char kPassCaption[] = "Ошибка авторизации";
inline constexpr char kEnterPassword[] = "Введите пароль:";
inline constexpr char kOk[] = "OK";
inline constexpr char kCancel[] = "Отмена";

inline constexpr char kChangeCaption[] = "Изменение пароля доступа...";
inline constexpr char kCurrentPassword[] = "Текущий пароль:";
inline constexpr char kRemovePassword[] = "Удалить пароль";
inline constexpr char kChangePassword[] = "Изменить пароль";
inline constexpr char kNewPassword[] = "Новый пароль:";
inline constexpr char kConfirmPassword[] = "Подтверждение нового пароля:";
inline constexpr char kWrongCurrent[] = "Текущий пароль введен неверно.";
inline constexpr char kMismatch[] = "Введеные пароли не совпадают.";

// The application's title, the caption of message boxes that have none of their own.
QString ApplicationCaption();

}  // namespace tavik::gui::access_text
