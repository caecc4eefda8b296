#pragma once
// Texts of the remote configuration: the connection dialog, the progress window, the remote mode's
// commands and the controller list's command, as the operators know them (typos included).

#include <cstdint>

namespace tavik::gui::remote_text {

// Connection dialog "Параметры подключения".
inline constexpr char kConnectCaption[] = "Параметры подключения";
inline constexpr char kNewConnection[] = "Новое подключение";
inline constexpr char kCurrentConnection[] = "Текущее подключение";
inline constexpr char kLastConnection[] = "Последнее подключение";
inline constexpr char kId[] = "ID:";
inline constexpr char kName[] = "Имя:";
inline constexpr char kPassword[] = "Пароль:";
inline constexpr char kNoPassword[] = "Отсутствует";
inline constexpr char kAttempts[] = "Число попыток:";
inline constexpr char kAnswerTimeout[] = "Таймаут ожидания ответа:";
inline constexpr char kSeconds[] = "Сек.";
inline constexpr char kAttemptsLeft[] = "Осталось попыток:";
inline constexpr char kStatus[] = "Статус:";
inline constexpr char kNoSession[] = "Отсутствовало";
inline constexpr char kConnect[] = "Подключить";
inline constexpr char kExit[] = "Выход";
inline constexpr char kArrowOpen[] = ">";
inline constexpr char kArrowClosed[] = "<";
inline constexpr char kKeyMismatch[] =
    "Текущий ключ удаленного контроллера не совпадает с ключом в списке контроллеров. Заменить ключ в "
    "списке контроллеров?";

// Progress window "Передача".
inline constexpr char kProgressCaption[] = "Передача";
inline constexpr char kOk[] = "OK";

// Menu items and the main window's remote controls.
inline constexpr char kControllerListItem[] = "Список контроллеров...";
inline constexpr char kRemoteConfigItem[] = "Удаленное конфигурирование...";
inline constexpr char kReboot[] = "Перезагрузить";
inline constexpr char kDisconnect[] = "Отключить";
inline constexpr char kRemoteLabel[] = "Удаленное конфигурирование";

// Remote mode.
inline constexpr char kRebootWarning[] = "Внимание! Удаленный модем перезагрузится через 5 секунд.";
inline constexpr char kProfileInvalid[] = "Профиль заполнен неверно!";
inline constexpr char kWrongPassword[] = "Неверный пароль!";
// %1..%4: the four version bytes, two digits each.
inline constexpr char kVersionFormat[] = "\"Тавик-Л2\". Версия ПО: mcv%1.%2 prf%3.%4";
// A remote session that failed: the local modem's report, shown once the progress window has gone.
inline constexpr char kSessionNoLink[] = "Нет связи";
inline constexpr char kSessionWrongPassword[] = "Ошибка пароля";
// The write that may cut the link (%1: one changed field a line).
inline constexpr char kLinkCutQuestionFormat[] =
    "Запись изменит параметры, от которых зависит связь с удаленным радиомодемом:\n\n%1\n\nПосле записи "
    "удаленный радиомодем может перестать отвечать. Записать профиль?";
// The read after a remote write (%1: the ID it was read under).
inline constexpr char kReadBackFailedFormat[] =
    "Профиль записан, но считать его с удаленного радиомодема (ID=%1) после записи не удалось.";
// %1: the fields that differ, one a line.
inline constexpr char kReadBackDiffersFormat[] =
    "Профиль, считанный с удаленного радиомодема после записи, отличается от записанного:\n\n%1";

}  // namespace tavik::gui::remote_text
