#pragma once
// Texts of the password dialogs, as the operators know them.

#include <QString>

namespace tavik::gui::access_text {

inline constexpr char kPassCaption[] = "Ошибка авторизации";
inline constexpr char kEnterPassword[] = "Введите пароль:";
// The dialog again after a password that did not open the modem.
inline constexpr char kPasswordRefused[] = "Пароль не подошёл. Введите пароль ещё раз:";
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

// Controller list.
inline constexpr char kListCaption[] = "Список контроллеров";
inline constexpr char kColumnId[] = "ID";
inline constexpr char kColumnName[] = "Имя";
inline constexpr char kColumnPassword[] = "Пароль";
inline constexpr char kAdd[] = "Добавить";
inline constexpr char kRemove[] = "Удалить";
inline constexpr char kClose[] = "Закрыть";
inline constexpr char kChangeListPassword[] = "Изменить (удалить) пароль списка";
inline constexpr char kSetListPassword[] = "Установить пароль для списка";
inline constexpr char kRemoveQuestion[] = "Вы уверены, что хотите удалить выбранную запись?";
inline constexpr char kAddCaption[] = "Добавление контроллера";
inline constexpr char kEditCaption[] = "Редактирование записи";
inline constexpr char kEdit[] = "Изменить";
inline constexpr char kIdLabel[] = "ID:";
inline constexpr char kNameLabel[] = "Имя:";
inline constexpr char kPasswordLabel[] = "Пароль:";
inline constexpr char kSameName[] = "Такое имя уже есть в адресной книге";
inline constexpr char kSameId[] = "Такой ID уже есть в адресной книге";
inline constexpr char kListPassCaption[] = "Парольдоступа к списку";
// Shown for a password as the list view draws it: the text itself never reaches the screen.
inline constexpr char kMaskedPassword[] = "********";
// A list file that no password opens (%1 the file): damaged (its length is no sealed list's), or unreadable.
inline constexpr char kListDamagedFormat[] =
    "Файл списка контроллеров %1 поврежден, и открыть его нельзя. Файл оставлен без изменений.";
inline constexpr char kListUnreadableFormat[] =
    "Файл списка контроллеров %1 не удалось прочитать. Файл оставлен без изменений.";
// A list password that does not open the list (%1 the file): a file that opens under no key at all looks
// the same.
inline constexpr char kWrongListPasswordFormat[] =
    "Неверный пароль!\nЕсли пароль верен, файл списка контроллеров %1 поврежден.";
// A save of the list that failed (%1 the file, %2 the reason).
inline constexpr char kListSaveFailedFormat[] =
    "Список контроллеров не сохранен в файл %1: %2.\nИзменение есть только в памяти программы до ее "
    "закрытия.";

// The application's title, the caption of message boxes that have none of their own.
QString ApplicationCaption();

}  // namespace tavik::gui::access_text
