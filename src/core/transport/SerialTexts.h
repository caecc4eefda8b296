#pragma once
// What the port tells the operator, word for word as the operators know it (typos included: the texts
// are the product's own and the manuals quote them).

namespace tavik::serial_text {

inline constexpr char kPortNotFound[] = "Выбранный COM-порт не найден или занят.";
inline constexpr char kNoAnswer[] = "Радиомодем не отвечает.";
inline constexpr char kLinkErrorCaption[] = "Ошибка связи";
inline constexpr char kNoFurtherWork[] = "Дальнейшая работа с радиомодемом невозможна!";
inline constexpr char kAuthCaption[] = "Ошибка авторизации";
// The password dialog's caption when the password typed before did not open the modem.
inline constexpr char kAuthRetryCaption[] = "Неверный пароль";
inline constexpr char kNoLinkToController[] = "Нет связи с контроллером.";
inline constexpr char kBusy[] = "Радиомодем занят. Поробуйте повторить попытку позже.";
// kBusy with how long to wait: the ID the local modem's session is with (four hexadecimal digits), and the
// seconds that session can still take at most (its attempts times its air time-out).
inline constexpr char kBusyForFormat[] =
    "Радиомодем занят. Поробуйте повторить попытку позже. Он ведёт сеанс с радиомодемом %s; сеанс "
    "закончится не позже чем через %s с.";
inline constexpr char kBroadcastTarget[] = "ID удаленного радиомодема не может быть широковещательным!";
// printf format: the ID in four upper-case hexadecimal digits, as text.
inline constexpr char kAlreadyLocalFormat[] = "Радиомодем с ID=%s уже подключен локально!";
inline constexpr char kConnectCaption[] = "Ошибка подключения";
// A typed password must be representable in the modem's 8-bit character set.
inline constexpr char kPasswordCharacterFormat[] =
    "Символ «%s» нельзя использовать в пароле. Допустимы буквы русского и латинского алфавита, цифры и "
    "знаки.";

}  // namespace tavik::serial_text
