#pragma once
// A page of the main window's tab control that edits part of the profile record. The main window shows
// a record on every page with LoadProfile and collects the pages' values with StoreProfile, which
// changes only the page's own fields and reports whether they were valid.

#include <QWidget>

#include "core/profile/Profile.h"

namespace tavik::gui {

class ProfilePage : public QWidget {
    Q_OBJECT
  public:
    explicit ProfilePage(QWidget* parent = nullptr) : QWidget(parent) {}
    virtual void LoadProfile(const Profile& profile) = 0;
    // False when a value on the page is invalid; the record may then hold part of the page's values.
    virtual bool StoreProfile(Profile& profile) = 0;
    // A page whose fields go to the modem only while its tab is the selected one (the calibration
    // values are written on purpose, never along with the rest).
    virtual bool StoresOnlyWhileSelected() const { return false; }
};

// Turns the "\r\n" line breaks of the parameter descriptions into the tooltip's own.
QString DescriptionText(const char* description);

}  // namespace tavik::gui
