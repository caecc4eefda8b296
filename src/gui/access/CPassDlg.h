#pragma once
// "Ошибка авторизации": asks for a password, for the modem's login or to unlock the controller list.
// It checks nothing itself: whoever asked tries the password.

#include <QDialog>
#include <QLabel>
#include <QString>

namespace tavik::gui {

class PasswordEdit;

class CPassDlg : public QDialog {
    Q_OBJECT
  public:
    enum Id { kPasswordId = 1129 };

    explicit CPassDlg(QWidget* parent = nullptr);
    // The entered text once the dialog ended with OK.
    QString Password() const { return password_; }
    void SetCaption(const QString& caption) { setWindowTitle(caption); }
    // Says above the edit that the password typed before did not open the modem.
    void SayRefused();

    void accept() override;

  private:
    QLabel* prompt_ = nullptr;
    PasswordEdit* edit_;
    QString password_;
};

}  // namespace tavik::gui
