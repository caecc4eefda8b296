/*
 * Constant UTF-8 strings for the Calibration page and the test mode dialog, declared inline
 * constexpr so every file that includes the header shares one definition of each. The arrays are
 * picked by index. The format texts carry %1 markers that QString::arg fills, as ForModem does
 * with the refused character and with kMaxServiceText.
 */
#pragma once
// Texts of the Calibration page and the test mode dialog, as the technicians know them.

namespace tavik::gui::calibration_text {

// Calibration page.
inline constexpr char kIdentGroup[] = "Идентификация";
// These are the same words as the service_text constants of the Identification page, but they are
// separate objects, so changing one leaves the other as it is.
inline constexpr char kSerial[] = "Серийный номер:";
inline constexpr char kTunerCode[] = "Код регулировщика:";
inline constexpr char kDate[] = "Дата:";
inline constexpr char kRead[] = "Считать";
inline constexpr char kWrite[] = "Записать";
inline constexpr char kRangeGroup[] = "Диапазон частот";
// Four ranges, in the same order as kRangeStatus, which writes them with spaces around the dash;
// one index names the same range in both arrays.
inline constexpr const char* kRanges[] = {"402-406 МГц", "412-427 МГц", "433-447 МГц", "450-469 МГц"};
inline constexpr const char* kRangeStatus[] = {"402 - 406 МГц", "412 - 427 МГц", "433 - 447 МГц",
                                               "450 - 469 МГц"};
inline constexpr char kTemperatureGroup[] = "Температура";
inline constexpr char kInitialTemperature[] = "-50";
inline constexpr char kDegree[] = "o";
inline constexpr char kCelsius[] = "C";
inline constexpr char kCalibrationGroup[] = "Калибровка";
inline constexpr char kTransmitterOn[] = "Включить передатчик";
inline constexpr char kPatternGroup[] = "Тестовая посылка";
inline constexpr const char* kPatterns[] = {"\"00000000...\"", "\"11111111...\"", "\"10101010...\""};
inline constexpr const char* kOwnPatternDefaults[] = {"00000000", "11111111", "00001111", "00110101"};
inline constexpr char kPowerGroup[] = "Мощность";
// Eight labels, at indexes 0 to 7.
inline constexpr const char* kPowerLabels[] = {
    "0.25 Вт:", "0.50 Вт:", "1.00 Вт:", "1.50 Вт:", "2.00 Вт:", "2.50 Вт:", "3.00 Вт:", "3.50 Вт:"};
inline constexpr char kFrequencyGroup[] = "Частота";
inline constexpr char kWorking[] = "Рабочая:";
inline constexpr char kKhz[] = "кГц";
inline constexpr char kOffset[] = "Смещение:";
inline constexpr char kCalibrate[] = "Калибровка";
// Labels for the phase and gain values that a completed search shows on the page.
inline constexpr char kPhase[] = "PHASE:";
inline constexpr char kGain[] = "GAIN:";
inline constexpr char kNotesGroup[] = "Отметки о ремонте";
// A character the modem's character set cannot hold, refused before anything is written.
inline constexpr char kNotStorable[] = "Символ «%1» нельзя записать в модем.";
// A text longer than the modem's container holds, refused before anything is written.
inline constexpr char kTooLongFormat[] = "Текст длиннее %1 символов: в модем он не поместится и не записан.";

// Test mode dialog.
inline constexpr char kTestCaption[] = "Тестовый режим";
inline constexpr char kWarning[] =
    "Внимание! Настройку антенн следует начинать при выходной мощности не более 1.5 Вт, в противном "
    "случае, возможен выход радиомодема из строя.";
inline constexpr char kOutputPower[] = "Выходная мощность:";
inline constexpr char kWatt[] = "Вт";
// Same text as kTransmitterOn, but kept as its own constant; kSwitchOff is the text for the
// opposite state.
inline constexpr char kSwitchOn[] = "Включить передатчик";
inline constexpr char kSwitchOff[] = "Выключить передатчик";
// %1 takes the number of seconds.
inline constexpr char kSecondsFormat[] = "%1 сек";
inline constexpr char kNoModem[] = "Модем не обнаружен";
// OpenTestMode shows this as an error when remote mode is on, passing it as it is without T.
inline constexpr char kNoTestModeRemote[] = "В данный момент невозможно использовать тестовый режим .";
// Title of the Service menu item that runs OpenTestMode under kTestModeCommand.
inline constexpr char kTestModeItem[] = "Тестовый режим...";

}  // namespace tavik::gui::calibration_text
