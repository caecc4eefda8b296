/*
 * Each text is an inline constexpr character array, so every file that includes the header shares
 * one definition. The labels carry their own trailing colon, and the group titles that quote a
 * mode name hold escaped quotes. The tooltip descriptions break lines with "\r\n", which
 * DescriptionText in ProfilePage.cpp turns into "\n".
 */
#pragma once
// Texts of the Modem page, as the operators know them.
// The fields' list texts, labels and units come from the profile's field table (FieldTexts.h).

namespace tavik::gui::modem_text {

inline constexpr char kCaption[] = "Модем";

// Address group: the modem's own ID (MYID) and the receiving modem's ID (TXID).
inline constexpr char kAddressGroup[] = "Адресация";
inline constexpr char kMyId[] = "MYID:";
inline constexpr char kTxId[] = "TXID:";

inline constexpr char kProtocolGroup[] = "Параметры протокола";
inline constexpr char kPacLen[] = "Длина пакета:";
// Titles of the point-to-point and broadcast mode groups.
inline constexpr char kPointGroup[] = "Режим \"Точка-точка\"";
inline constexpr char kAckTimeout[] = "Время ожидания подтверждения:";
inline constexpr char kAckDelay[] = "Время задержки отправки подтверждения:";
inline constexpr char kMaxUnacked[] = "Максимальное число пакетов без ожидания подтверждения:";
inline constexpr char kBroadcastGroup[] = "Режим \"Широковещательный\"";
inline constexpr char kBcastPause[] = "Пауза между передачей:";
inline constexpr char kBcastCopies[] = "Количество копий пакетов:";

// The relay group: an active switch, its number and hold time, and the FEC change and interleaving
// choices.
inline constexpr char kRelayGroup[] = "Ретранслятор";
inline constexpr char kRelayActive[] = "Активен";
inline constexpr char kRelayParamsGroup[] = "Параметры";
inline constexpr char kRelayNum[] = "Номер:";
inline constexpr char kRelayHold[] = "Задержка ретрансляции:";
inline constexpr char kFecGroup[] = "FEC";
inline constexpr char kRelayFecChange[] = "Изменить на:";
inline constexpr char kRelayInterleave[] = "Перемежение";

inline constexpr char kConcatGroup[] = "Конкатенация приемных данных";
inline constexpr char kConcatEnable[] = "Разрешить";
inline constexpr char kConcatTime[] = "Время ожидания:";
inline constexpr char kConcatAfter[] = "По истечению времени ожидания:";

inline constexpr char kFilters[] = "Фильтры";

inline constexpr char kAuthGroup[] = "Авторизация";
inline constexpr char kSetPassword[] = "Установить пароль";
inline constexpr char kChangePassword[] = "Изменить (удалить) пароль";
// The two states of the authorization group: no password set, password set.
inline constexpr char kPasswordAbsent[] = "Пароль отсутствует";
inline constexpr char kPasswordSet[] = "Пароль установлен";

// Parameter descriptions of the string table, shown as tooltips.
inline constexpr char kTip1004[] = "Собственный адрес модема";
inline constexpr char kTip1006[] = "Адрес принимающего модема";
// The value counts 100 ms steps: 5 means half a second.
inline constexpr char kTip1010[] = "Время ожидания подтверждения в 100 мс интервалах";
// Counts 5 ms steps: 10 means 50 ms.
inline constexpr char kTip1014[] =
    "Время задержки отправки подтверждения в режиме \"точка-точка\"\r\nс установлением соединения в 5 мс "
    "интервалах";
// Counts 10 ms steps: 20 means 200 ms between broadcast copies.
inline constexpr char kTip1016[] =
    "Время между последовательными передачами\r\nшироковещательных пакетов в 10 мс интервалах";
// Relay hold time in 100 ms steps: 30 means 3 s.
inline constexpr char kTip1018[] =
    "Время удержания пакета предназначенного для\r\nретрансляции в буфере радиомодема в 100 мс интервалах";
inline constexpr char kTip1025[] = "Число повторных передач одного и того же широковещательного пакета";
inline constexpr char kTip1033[] = "Номер ретранслятора для данного радиомодема.";
inline constexpr char kTip1035[] =
    "Число пакетов передаваемых без ожидания подтверждения\r\nв режиме “точка-точка” с  установлением "
    "соединения";
// Maximum over-the-air packet size, in bytes.
inline constexpr char kTip1036[] = "Максимальный размер пакета в эфире в байтах";
inline constexpr char kTip1037[] = "Значение помехоустойчивого кода при ретрансляции информационных пакетов";
// Concatenation hold time in whole seconds; 0 turns concatenation off.
inline constexpr char kTip1038[] =
    "Время удержания данных в приемном буфере при конкатенации (x1 сек).\r\nПри нулевом значении, "
    "конкатенация запрещена";
inline constexpr char kTip1043[] =
    "Запрещение перемежения при помехоуйстойчивом\r\nкодировании в ретранслируемом пакете";
inline constexpr char kTip1048[] =
    "Разрешение замены помехоустойчивого кода\r\nпри ретрансляции информационных пакетов";
// Describes the two codes of the after-timeout choice: 0 discards the buffered data, 1 sends it to
// the serial port.
inline constexpr char kTip1126[] =
    "Действие при истечении времени LinkBufferTOsec и отсутствия дополнительных признаков выдачи "
    "накопившейся информации в буфере в последовательный порт\r\n0-Удалить данные в буфере\r\n1-Выдать "
    "данные "
    "в последовательный порт";

}  // namespace tavik::gui::modem_text
