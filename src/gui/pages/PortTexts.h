/*
 * The Port page's labels, group titles and tooltip descriptions as inline constexpr character
 * arrays, one definition shared by every includer; the tooltips' "\r\n" breaks become "\n" through
 * DescriptionText.
 */
#pragma once
// Texts of the Port page, as the operators know them.
// The fields' list texts, labels and units come from the profile's field table (FieldTexts.h).

namespace tavik::gui::port_text {

inline constexpr char kCaption[] = "Порт";

inline constexpr char kBaud[] = "Скорость:";
inline constexpr char kParity[] = "Четность:";
inline constexpr char kDataBits[] = "Слово:";
inline constexpr char kStopBits[] = "Стоп бит:";
inline constexpr char kTerminator[] = "Терминатор";
inline constexpr char kDcd[] = "DCD";
// Turnaround group: an enable switch and the two delays toward and from the modem.
inline constexpr char kTurnGroup[] = "Время разворота";
inline constexpr char kTurnActive[] = "Активно";
inline constexpr char kToModem[] = "В модем:";
inline constexpr char kFromModem[] = "Из модема:";
inline constexpr char kTxBuf[] = "Размер передающего буфера:";
inline constexpr char kTimeout[] = "Тайм - аут";
// The packet-forming conditions: by last or first character, enough data for one packet, a full
// buffer, or a given character that is either dropped or sent on.
inline constexpr char kByLast[] = "По последнему символу";
inline constexpr char kByFirst[] = "По первому символу";
inline constexpr char kOnePacket[] = "При наличии данных на 1 пакет";
inline constexpr char kBufferFull[] = "При полном заполнении буфера";
inline constexpr char kByChar[] = "По символу";
inline constexpr char kCharNotSent[] = "Символ не передается";
inline constexpr char kCharSent[] = "Символ передается";
inline constexpr char kPortGroup[] = "Параметры порта";
inline constexpr char kModeGroup[] = "Режим порта";
inline constexpr char kPacketGroup[] = "Условие формирования пакета для передачи в эфир";

// Parameter descriptions of the string table, shown as tooltips.
inline constexpr char kTip1003[] = "Активация интерфейса RS485";
inline constexpr char kTip1005[] = "Включение терминатора в интерфейсе RS485";
inline constexpr char kTip1007[] = "Признак пакетного режима в сторону внешнего оборудования (DTE)";
inline constexpr char kTip1011[] = "Размер передающего буфера, байт";
// Partial-packet hold time in 5 ms steps: 20 means 100 ms.
inline constexpr char kTip1012[] = "Время удержания в буфере модема пакета неполной длинны в 5 мс интервалах";
inline constexpr char kTip1013[] = "Скорость передачи по последовательному порту";
inline constexpr char kTip1015[] =
    "Тип контрольной суммы слова, передаваемого по последовательному интерфейсу";
inline constexpr char kTip1017[] = "Признак включения контрольной суммы слова";
// Stop bits: the value 2 means 1.5 stop bits for a 5-bit word.
inline constexpr char kTip1019[] = "Число стоп бит\r\n2-Stop Bit (1.5-Stop Bit для 5-ти битного слова)";
inline constexpr char kTip1021[] = "Размер слова, бит";
// RS485 turnaround: the time from switching the transceiver to transmit until the first word, and
// from the last word until it switches off.
inline constexpr char kTip1023[] =
    "Время между включением трансивера RS485 на передачу\r\nи передачей первого информационного слова";
inline constexpr char kTip1028[] =
    "Время между передачей последнего информационного слова и выключением трансивера RS485";

}  // namespace tavik::gui::port_text
