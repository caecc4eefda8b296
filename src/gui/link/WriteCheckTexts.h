#pragma once
// What the window says when it checks a profile before writing it, local or remote, "Записать профиль" or a
// restored backup alike (Qt arguments).

namespace tavik::gui::write_check_text {

// %1: one line per refused field.
inline constexpr char kRefusedFormat[] =
    "Профиль не записан: поля ниже не принимаются. Исправьте их и запишите снова.\n\n%1";
// The lines of kRefusedFormat: %1 the field's name, %2 its value as the pages show it.
inline constexpr char kOutOfRangeFormat[] = "%1: %2 — вне допустимых пределов";
inline constexpr char kNoBandFormat[] =
    "%1: %2 кГц — вне диапазонов частот (402–406, 412–427, 433–447, 450–469 МГц)";
inline constexpr char kBroadcastFormat[] = "%1: %2 — широковещательный адрес";
inline constexpr char kTxNotFollowingFormat[] = "%1: %2 кГц не совпадает с рабочей частотой (WorkFreq)";
// %1 the new working frequency, %2 and %3 its band, %4 the frequency the modem holds, %5 and %6 its band
// (MHz).
inline constexpr char kBandChangeFormat[] =
    "Частота %1 кГц лежит в диапазоне %2–%3 МГц, а радиомодем работает в диапазоне %4–%5 МГц (%6 кГц). "
    "Сменить диапазон и записать профиль?";

}  // namespace tavik::gui::write_check_text
