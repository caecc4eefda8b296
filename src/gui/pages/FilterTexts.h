#pragma once
// Texts of the Filters dialog, as the operators know them.

namespace tavik::gui::filter_text {

inline constexpr char kCaption[] = "Фильтры";

inline constexpr char kFilterColumn[] = "Фильтр";
inline constexpr char kIdColumn[] = "ID";
inline constexpr char kMaskColumn[] = "Маска";
inline constexpr char kRxColumn[] = "Прием";
inline constexpr char kRetrMask0Column[] = "Ретрансляция маски 0";
inline constexpr char kMaskHeader[] = " 7    6    5    4    3   2     1    0";

inline constexpr const char* kKindItems[] = {"Пусто", "Базовая станция", "Ретранслятор", "Расширенный прием"};
inline constexpr const char* kRoleItems[] = {"Отправитель", "Получатель"};
inline constexpr char kLogicOr[] = "Или";
inline constexpr char kLogicAnd[] = "И";
inline constexpr char kLogicIgnore[] = "Игнор";

inline constexpr char kOk[] = "OK";
inline constexpr char kCancel[] = "Cancel";
inline constexpr char kResetAll[] = "Сбросить все";

}  // namespace tavik::gui::filter_text
