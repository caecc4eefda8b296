#pragma once
// One row of the Filters dialog: the fourteen controls of one filter slot and the rules that show and
// hide them by the slot's kind and logic. The dialog repeats every operation for its sixteen rows.

#include <QCheckBox>
#include <QComboBox>
#include <QObject>
#include <array>

#include "core/profile/Profile.h"
#include "gui/controls/CAutoEdit.h"

namespace tavik::gui {

// Control identifiers of one row; the mask boxes from bit 7 down to bit 0.
struct FilterRowIds {
    int kind;
    int id;
    int role;
    std::array<int, 8> maskBit7To0;
    int logic;
    int rx;
    int retrMask0;
};

inline constexpr std::array<FilterRowIds, kFilterSlots> kFilterRowIds = {{
    {1062, 1046, 1065, {1051, 1052, 1054, 1055, 1056, 1057, 1058, 1060}, 1044, 1063, 1064},
    {1092, 1069, 1071, {1074, 1076, 1078, 1081, 1083, 1086, 1088, 1090}, 1067, 1094, 1096},
    {1116, 1102, 1104, {1106, 1109, 1110, 1111, 1112, 1113, 1114, 1115}, 1100, 1117, 1118},
    {1133, 1121, 1122, {1123, 1125, 1126, 1127, 1128, 1130, 1131, 1132}, 1120, 1134, 1135},
    {1155, 1138, 1139, {1140, 1142, 1144, 1146, 1148, 1150, 1151, 1153}, 1137, 1157, 1160},
    {1174, 1163, 1165, {1166, 1167, 1168, 1169, 1170, 1171, 1172, 1173}, 1162, 1175, 1176},
    {1189, 1179, 1180, {1181, 1182, 1183, 1184, 1185, 1186, 1187, 1188}, 1178, 1319, 1320},
    {1194, 1323, 1324, {1325, 1326, 1327, 1328, 1190, 1191, 1192, 1193}, 1322, 1195, 1196},
    {1209, 1199, 1200, {1201, 1202, 1203, 1204, 1205, 1206, 1207, 1208}, 1198, 1210, 1211},
    {1224, 1214, 1215, {1216, 1217, 1218, 1219, 1220, 1221, 1222, 1223}, 1213, 1225, 1226},
    {1241, 1231, 1232, {1233, 1234, 1235, 1236, 1237, 1238, 1239, 1240}, 1228, 1242, 1243},
    {1256, 1246, 1247, {1248, 1249, 1250, 1251, 1252, 1253, 1254, 1255}, 1245, 1257, 1258},
    {1271, 1261, 1262, {1263, 1264, 1265, 1266, 1267, 1268, 1269, 1270}, 1260, 1272, 1273},
    {1286, 1276, 1277, {1278, 1279, 1280, 1281, 1282, 1283, 1284, 1285}, 1275, 1287, 1288},
    {1301, 1291, 1292, {1293, 1294, 1295, 1296, 1297, 1298, 1299, 1300}, 1290, 1302, 1303},
    {1316, 1306, 1307, {1308, 1309, 1310, 1311, 1312, 1313, 1314, 1315}, 1305, 1317, 1318},
}};

class FilterRowWidgets : public QObject {
    Q_OBJECT
  public:
    // The controls are made as children of parent; the dialog places them.
    FilterRowWidgets(int slot, QWidget* parent);

    int Slot() const { return slot_; }
    QComboBox* KindList() const { return kind_; }
    CAutoEdit* IdEdit() const { return id_; }
    QComboBox* RoleList() const { return role_; }
    // The mask box of bit k (0 to 7).
    QCheckBox* MaskBox(int bit) const { return mask_[std::size_t(bit)]; }
    QComboBox* LogicList() const { return logic_; }
    QCheckBox* RxBox() const { return rx_; }
    QCheckBox* RetrMask0Box() const { return retrMask0_; }

    // When the dialog opens: the ID edit's limits and the three logic items (a selection stays).
    void Prepare();
    // Shows the slot; the visibility rules are the caller's next step.
    void Fill(const FilterRow& row);
    // The slot as the controls hold it, hidden ones included, over what base holds.
    FilterRow Read(FilterRow base) const;

    // Which controls the kind shows; for kinds 2 and 3 the logic items are rebuilt and the mask rule
    // follows.
    void ApplyRowVisibility();
    // Kinds 2 and 3: the mask boxes go while the logic is "Игнор". Other kinds leave them as they are.
    void ApplyMaskVisibility();
    // Kinds 2 and 3 get "Или", "И" and, for a repeater only, "Игнор"; the selection is kept where it can.
    void RebuildLogicItems();

  private:
    int slot_;
    QComboBox* kind_;
    CAutoEdit* id_;
    QComboBox* role_;
    std::array<QCheckBox*, 8> mask_{};
    QComboBox* logic_;
    QCheckBox* rx_;
    QCheckBox* retrMask0_;
};

}  // namespace tavik::gui
