#pragma once
// A profile page shown and active, with short ways to reach its controls by their identifiers.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "gui/controls/ControlTag.h"
#include "gui/pages/SpinButton.h"

namespace tavik::gui {

template <class Page>
class PageFixture : public ::testing::Test {
  public:  // the case tables call the helpers
    PageFixture() {
        page.show();
        QApplication::setActiveWindow(&page);
    }
    template <class W = QWidget>
    W* C(int id) {
        W* w = FindControlAs<W>(&page, id);
        EXPECT_NE(w, nullptr) << id;
        return w;
    }
    QString Text(int id) { return C<QLineEdit>(id)->text(); }
    QString Combo(int id) { return C<QComboBox>(id)->currentText(); }
    bool Checked(int id) { return C<QAbstractButton>(id)->isChecked(); }
    bool Enabled(int id) { return C(id)->isEnabled(); }
    void Spin(int id, int direction) {
        auto* spin = C<SpinButton>(id);
        QTest::mouseClick(direction > 0 ? spin->UpArrow() : spin->DownArrow(), Qt::LeftButton);
    }

    Page page;
};

}  // namespace tavik::gui
