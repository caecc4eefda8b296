#pragma once
// The Identification page: the modem's identification (serial number, tuner code, date) and its seven
// repair notes. It only shows them: the two "Считать" buttons ask the service room to read the strings
// from the modem, which hands back what the session's string cache then holds.

#include <QString>
#include <QWidget>
#include <array>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tavik::gui {

class CTab7_Ident : public QWidget {
    Q_OBJECT
  public:
    enum Id {
        kDialogId = 166,
        kSerialId = 1070,
        kTunerCodeId = 1071,
        kDateTextId = 1072,
        kDateId = 1073,
        kReadIdentId = 1165,
        kNoteChoiceId = 1160,
        kReadNotesId = 1162,
        kNoteTextId = 1106,
    };
    static constexpr int kNotes = 7;

    explicit CTab7_Ident(QWidget* parent = nullptr);

    // The fields of an identification text ("serial|code|date|"): each is shown once its "|" is reached;
    // an empty text changes nothing.
    void ShowIdentification(const QString& text);
    // The seven notes as decoded from the cache; the chosen one is shown and the choice enabled.
    void ShowNotes(const std::array<QString, kNotes>& notes);
    // One note (1 to 7) as the cache holds it after a write.
    void SetNote(int group, const QString& text);
    // The Calibration page's identification fields as they are edited there.
    void SetSerial(const QString& text);
    void SetTunerCode(const QString& text);
    void SetDate(const QDate& date);
    // Back to the state of a fresh page (the string cache has been emptied).
    void ClearIdentification();

    QPushButton* ReadIdentButton() const { return readIdent_; }
    QPushButton* ReadNotesButton() const { return readNotes_; }

  signals:
    void readIdentificationRequested();
    void readNotesRequested();

  private:
    void ShowNote();

    QLineEdit* serial_;
    QLineEdit* tunerCode_;
    QLineEdit* dateText_;
    QDateEdit* date_;
    QPushButton* readIdent_;
    QComboBox* noteChoice_;
    QPushButton* readNotes_;
    QPlainTextEdit* noteText_;
    std::array<QString, kNotes> notes_;
};

}  // namespace tavik::gui
