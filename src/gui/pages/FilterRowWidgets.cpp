/*
 * Creates one filter row's controls as children of the dialog's widget, naming each with the slot
 * and giving it the control id that kFilterRowIds holds for that slot. The dialog calls Prepare,
 * then Fill with a stored row followed by ApplyRowVisibility; Read folds the controls back into a
 * FilterRow. Operator choices in the kind and logic lists rerun the visibility rules.
 */
#include "gui/pages/FilterRowWidgets.h"

#include <array>
#include <string_view>

#include "core/profile/ProfileFields.h"
#include "core/profile/ProfileUnits.h"
#include "gui/controls/ControlTag.h"
#include "gui/controls/UiText.h"

namespace tavik::gui {

namespace {

// Object names carry the slot ("kindList3") so that a test can name any control of any row.
template <class W>
W* RowTag(W* widget, const char* name, int slot, int controlId) {
    widget->setObjectName(QLatin1String(name) + QString::number(slot));
    widget->setProperty(kControlIdProperty, controlId);
    // A hidden control keeps its cell, so that the rows and columns stay where the operator expects.
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
    return widget;
}

template <std::size_t N>
void AddItems(QComboBox* box, const std::array<std::string_view, N>& items) {
    for (std::string_view item : items)
        box->addItem(T(item));
}

}  // namespace

FilterRowWidgets::FilterRowWidgets(int slot, QWidget* parent) : QObject(parent), slot_(slot) {
    // The slot indexes the table unchecked, so it must lie in 0 to kFilterSlots - 1.
    const FilterRowIds& ids = kFilterRowIds[std::size_t(slot)];
    kind_ = RowTag(new QComboBox(parent), "kindList", slot, ids.kind);
    AddItems(kind_, kFilterKindLabels);
    id_ = RowTag(new CAutoEdit(parent), "idEdit", slot, ids.id);
    id_->SetUpperCase(true);
    // Room for four hex digits: five widths of "W" plus 8 pixels of margin.
    id_->setFixedWidth(id_->fontMetrics().horizontalAdvance(QStringLiteral("WWWWW")) + 8);
    role_ = RowTag(new QComboBox(parent), "roleList", slot, ids.role);
    AddItems(role_, kFilterRoleLabels);
    // The table lists ids from bit 7 down, so bit k takes element 7 - k: bit 0 gets the last id,
    // and its box in slot 3 is named "maskBit0Box3".
    for (int bit = 0; bit < 8; ++bit) {
        mask_[std::size_t(bit)] =
            RowTag(new QCheckBox(parent), ("maskBit" + std::to_string(bit) + "Box").c_str(), slot,
                   ids.maskBit7To0[std::size_t(7 - bit)]);
    }
    logic_ = RowTag(new QComboBox(parent), "logicList", slot, ids.logic);
    rx_ = RowTag(new QCheckBox(parent), "rxBox", slot, ids.rx);
    retrMask0_ = RowTag(new QCheckBox(parent), "retrMask0Box", slot, ids.retrMask0);

    // Only the operator's choices run the rules; the lists the rules rebuild do not call them again.
    connect(kind_, &QComboBox::activated, this, &FilterRowWidgets::ApplyRowVisibility);
    connect(logic_, &QComboBox::activated, this, &FilterRowWidgets::ApplyMaskVisibility);
}

void FilterRowWidgets::Prepare() {
    id_->SetAllowedChars(QStringLiteral("0123456789ABCDEFabcdef"));
    id_->setMaxLength(4);
    // The selection is read before the items are added and put back after, since filling an empty
    // list would otherwise select its first item.
    const int selected = logic_->currentIndex();
    AddItems(logic_, kFilterLogicLabels);
    logic_->setCurrentIndex(selected);
}

void FilterRowWidgets::Fill(const FilterRow& row) {
    kind_->setCurrentIndex(row.Kind);
    id_->setText(QString::fromStdString(IdToText(row.Id)));
    // A position the list does not have (after a rebuild for extended reception) leaves no selection.
    logic_->setCurrentIndex(row.Logic < logic_->count() ? row.Logic : -1);
    role_->setCurrentIndex(row.IdIsRcv);
    retrMask0_->setChecked(row.RetrMask0 != 0);
    rx_->setChecked(row.Rx != 0);
    // Bit k of Mask checks box k: Mask 0x05 checks bits 0 and 2.
    for (int bit = 0; bit < 8; ++bit)
        mask_[std::size_t(bit)]->setChecked((row.Mask >> bit) & 1);
}

FilterRow FilterRowWidgets::Read(FilterRow row) const {
    // A list without a selection reads as all ones in its field, as the position -1 would.
    const auto position = [](const QComboBox* box, uint8_t bits) {
        // Masking -1 gives the top value: a kind list without a selection reads as 3, a role list
        // as 1.
        return uint8_t(box->currentIndex() & bits);
    };
    row.Kind = position(kind_, 0x3);
    row.Id = IdFromText(id_->text().toStdString()).value_or(0);
    row.Logic = position(logic_, 0x3);
    row.IdIsRcv = position(role_, 0x1);
    row.RetrMask0 = retrMask0_->isChecked() ? 1 : 0;
    row.Rx = rx_->isChecked() ? 1 : 0;
    uint8_t mask = 0;
    for (int bit = 0; bit < 8; ++bit) {
        if (mask_[std::size_t(bit)]->isChecked())
            mask = uint8_t(mask | (1u << bit));
    }
    row.Mask = mask;
    return row;
}

void FilterRowWidgets::RebuildLogicItems() {
    const int kind = kind_->currentIndex();
    if (kind != 2 && kind != 3)
        return;
    // Saved before clear(), which drops the selection; kind 3 has no third item, so a selection of
    // 2 falls back to 1, and -1 stays none.
    int selected = logic_->currentIndex();
    logic_->clear();
    logic_->insertItem(0, T(kFilterLogicLabels[0]));
    logic_->insertItem(1, T(kFilterLogicLabels[1]));
    if (kind == 2)
        logic_->insertItem(2, T(kFilterLogicLabels[2]));
    if (kind == 3 && selected == 2)
        selected = 1;
    logic_->setCurrentIndex(selected);
}

void FilterRowWidgets::ApplyMaskVisibility() {
    const int kind = kind_->currentIndex();
    if (kind != 2 && kind != 3)
        return;
    // No selection (-1) counts as not "Игнор" and shows the boxes.
    const bool shown = logic_->currentIndex() != 2;
    for (QCheckBox* box : mask_)
        box->setVisible(shown);
}

// Kind 1 shows only the ID; kind 2 shows everything; kind 3 shows all but the role list and the
// mask-0 box; kind 0 or any other index leaves only the kind list.
void FilterRowWidgets::ApplyRowVisibility() {
    const int kind = kind_->currentIndex();
    const bool repeater = kind == 2;
    const bool masked = kind == 2 || kind == 3;
    id_->setVisible(kind >= 1 && kind <= 3);
    role_->setVisible(repeater);
    for (QCheckBox* box : mask_)
        box->setVisible(masked);
    logic_->setVisible(masked);
    rx_->setVisible(masked);
    retrMask0_->setVisible(repeater);
    if (masked) {
        // The rebuild comes first because the mask rule reads the logic selection, which the
        // rebuild may have moved from 2 to 1.
        RebuildLogicItems();
        ApplyMaskVisibility();
    }
}

}  // namespace tavik::gui
