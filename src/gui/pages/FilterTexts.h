#pragma once
// Texts of the Filters dialog, as the operators know them.
// The lists of a filter row are the core's (kFilterKindLabels, kFilterLogicLabels, kFilterRoleLabels).

namespace tavik::gui::filter_text {

inline constexpr char kCaption[] = "Фильтры";

inline constexpr char kFilterColumn[] = "Фильтр";
inline constexpr char kIdColumn[] = "ID";
inline constexpr char kMaskColumn[] = "Маска";
inline constexpr char kRxColumn[] = "Прием";
inline constexpr char kRetrMask0Column[] = "Ретрансляция маски 0";
inline constexpr char kMaskHeader[] = " 7    6    5    4    3   2     1    0";

inline constexpr char kOk[] = "OK";
inline constexpr char kCancel[] = "Cancel";
inline constexpr char kResetAll[] = "Сбросить все";

}  // namespace tavik::gui::filter_text
