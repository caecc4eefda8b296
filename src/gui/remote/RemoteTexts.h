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

// Remote mode.
inline constexpr char kRebootWarning[] = "Внимание! Удаленный модем перезагрузится через 5 секунд.";
inline constexpr char kProfileInvalid[] = "Профиль заполнен неверно!";
inline constexpr char kWrongPassword[] = "Неверный пароль!";

// What the connection dialog shows for the local modem's report of the last remote session (rc_state).
inline const char* ConnectStateText(uint8_t state) {
    switch (state) {
        case 1:
            return "Подключение...";
        case 2:
            return "OK";
        case 3:
            return "Нет связи";
        case 4:
            return "Ошибка пароля";
        default:
            return "Error";
    }
}

// What the progress window shows for it.
inline const char* ProgressStateText(uint8_t state) {
    switch (state) {
        case 1:
            return "Передача...";
        case 2:
            return "OK";
        case 3:
            return "Нет связи";
        case 4:
            return "Ошибка пароля";
        default:
            return "Ошибка";
    }
}

}  // namespace tavik::gui::remote_text
