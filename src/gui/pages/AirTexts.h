#pragma once
// Texts of the Air page, as the operators know them.
// The fields' list texts, labels and units come from the profile's field table (FieldTexts.h).

namespace tavik::gui::air_text {

inline constexpr char kCaption[] = "Эфир";

inline constexpr char kAirGroup[] = "Параметры эфира";
inline constexpr char kFrequency[] = "Рабочая частота:";
// printf format of the band label: minimum and maximum in MHz.
inline constexpr char kBandFormat[] = "(%i - %i МГц)";
inline constexpr char kPower[] = "Выходная мощность:";
inline constexpr char kSpeed[] = "Скорость:";
inline constexpr char kTxDelay[] = "Задержка включения передатчика:";
inline constexpr char kGauss[] = "Фильтр Гаусса";

inline constexpr char kCodingGroup[] = "Параметры кодирования";
inline constexpr char kM2Code[] = "Код M2:";
inline constexpr char kRandomize[] = "Рандомизация:";
inline constexpr char kFec[] = "Помехоустойчивое кодирование:";
inline constexpr char kInterleave[] = "Перемежение";

inline constexpr char kRssiGroup[] = "Анализ RSSI";
inline constexpr char kRssiEnable[] = "Разрешить";

// Parameter descriptions of the string table, shown as tooltips.
inline constexpr char kTip1002[] = "Рабочая частота";
inline constexpr char kTip1008[] = "Мощность передачи";
inline constexpr char kTip1027[] = "Скорость по эфиру";
inline constexpr char kTip1029[] = "Число бит, передаваемые без инверсии последнего бита";
inline constexpr char kTip1034[] = "Помехоустойчивое кодирование пользовательских данных";
inline constexpr char kTip1040[] =
    "Запрещение перемежения при помехоуйстойчивом кодировании в пользовательском пакете";

}  // namespace tavik::gui::air_text
