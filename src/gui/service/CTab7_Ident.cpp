/*
 * Builds the identification page from two groups: one holds the serial, tuner-code and date fields
 * with a read button, the other a note selector, a read button and the note text. The page turns
 * the two button clicks into request signals. Texts arrive through ShowIdentification, the Set
 * methods and ShowNotes or SetNote. The notes are kept in a seven-slot array, and ShowNote copies
 * the one picked in the selector into the text box. ClearIdentification empties the array and the
 * fields and disables the inputs; the constructor calls it last, once every widget exists.
 */
#include "gui/service/CTab7_Ident.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/controls/ControlTag.h"
#include "gui/controls/UiText.h"
#include "gui/service/ServiceTexts.h"

namespace tavik::gui {

namespace t = service_text;

namespace {

constexpr char kDateShown[] = "dd.MM.yyyy";

// The stored date as the page that wrote it showed it; other common spellings are taken too.
QDate ReadDate(const QString& text) {
    // The formats are tried in order and the first that yields a valid date wins; surrounding
    // whitespace is ignored, and text matching none of them gives an invalid date.
    for (const char* format : {kDateShown, "d.M.yyyy", "dd.MM.yy", "yyyy-MM-dd", "dd/MM/yyyy"}) {
        const QDate date = QDate::fromString(text.trimmed(), QLatin1String(format));
        if (date.isValid())
            return date;
    }
    return {};
}

}  // namespace

CTab7_Ident::CTab7_Ident(QWidget* parent) : QWidget(parent) {
    Tag(this, "identificationPage", kDialogId);
    auto* identGroup = new QGroupBox(T(t::kIdentGroup), this);
    auto* identGrid = new QGridLayout(identGroup);
    serial_ = Tag(new QLineEdit(identGroup), "serialEdit", kSerialId);
    tunerCode_ = Tag(new QLineEdit(identGroup), "tunerCodeEdit", kTunerCodeId);
    dateText_ = Tag(new QLineEdit(identGroup), "dateTextEdit", kDateTextId);
    date_ = Tag(new QDateEdit(identGroup), "datePicker", kDateId);
    date_->setDisplayFormat(QLatin1String(kDateShown));
    // Kept hidden: it holds the last date that was read, while dateText_ shows that date as text.
    date_->hide();
    readIdent_ = Tag(new QPushButton(T(t::kRead), identGroup), "readIdentButton", kReadIdentId);
    readIdent_->setAutoDefault(false);
    int row = 0;
    for (auto [caption, edit] : {std::pair{t::kSerial, serial_}, std::pair{t::kTunerCode, tunerCode_},
                                 std::pair{t::kDate, dateText_}}) {
        edit->setFixedWidth(110);
        identGrid->addWidget(new QLabel(T(caption), identGroup), row, 0, Qt::AlignRight);
        identGrid->addWidget(edit, row++, 1);
    }
    identGrid->addWidget(readIdent_, row, 1);

    auto* notesGroup = new QGroupBox(T(t::kNotesGroup), this);
    auto* notesRow = new QHBoxLayout(notesGroup);
    auto* left = new QVBoxLayout;
    noteChoice_ = Tag(new QComboBox(notesGroup), "noteChoice", kNoteChoiceId);
    // The items read 1 to 7, so selector index i stands for note i + 1 and notes_[i].
    for (int i = 1; i <= kNotes; ++i)
        noteChoice_->addItem(QString::number(i));
    readNotes_ = Tag(new QPushButton(T(t::kRead), notesGroup), "readNotesButton", kReadNotesId);
    readNotes_->setAutoDefault(false);
    left->addWidget(noteChoice_);
    left->addWidget(readNotes_);
    left->addStretch();
    noteText_ = Tag(new QPlainTextEdit(notesGroup), "noteText", kNoteTextId);
    noteText_->setFixedHeight(90);
    notesRow->addLayout(left);
    notesRow->addWidget(noteText_, 1);

    auto* top = new QHBoxLayout;
    top->addWidget(identGroup);
    top->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(notesGroup);
    layout->addStretch(1);

    connect(readIdent_, &QPushButton::clicked, this, &CTab7_Ident::readIdentificationRequested);
    connect(readNotes_, &QPushButton::clicked, this, &CTab7_Ident::readNotesRequested);
    // Picking another note shows the cached copy; nothing is read from the modem.
    connect(noteChoice_, &QComboBox::currentIndexChanged, this, [this] { ShowNote(); });
    ClearIdentification();
}

void CTab7_Ident::ShowIdentification(const QString& text) {
    // The fields are separated and ended by "|"; a field is taken only when its bar is there.
    QLineEdit* const edits[] = {serial_, tunerCode_};
    qsizetype start = 0;
    // E.g. "A|B|" sets the serial to A and the tuner code to B, then finds no third bar and
    // returns with the date fields untouched; a text with no bar at all changes nothing.
    for (int field = 0; field < 3; ++field) {
        const qsizetype bar = text.indexOf(QLatin1Char('|'), start);
        if (bar < 0)
            return;
        const QString value = text.mid(start, bar - start);
        start = bar + 1;
        // The first two fields go straight into their edits, without any check.
        if (field < 2) {
            edits[field]->setText(value);
            continue;
        }
        const QDate date = ReadDate(value);
        if (date.isValid()) {
            date_->setDate(date);
            dateText_->setText(date.toString(QLatin1String(kDateShown)));
        } else {
            // Not a date this page can read: shown as the modem holds it, so nothing is hidden.
            dateText_->setText(value);
        }
    }
}

void CTab7_Ident::SetSerial(const QString& text) {
    serial_->setText(text);
}

void CTab7_Ident::SetTunerCode(const QString& text) {
    tunerCode_->setText(text);
}

void CTab7_Ident::SetDate(const QDate& date) {
    // An invalid date leaves both the picker and the text as they were.
    if (!date.isValid())
        return;
    date_->setDate(date);
    dateText_->setText(date.toString(QLatin1String(kDateShown)));
}

void CTab7_Ident::ShowNotes(const std::array<QString, kNotes>& notes) {
    notes_ = notes;
    noteChoice_->setEnabled(true);
    ShowNote();
}

void CTab7_Ident::SetNote(int group, const QString& text) {
    // Groups outside 1 to 7 are ignored; group 3 lands in notes_[2], which is shown under item
    // "3".
    if (group < 1 || group > kNotes)
        return;
    notes_[std::size_t(group - 1)] = text;
    ShowNote();
}

void CTab7_Ident::ShowNote() {
    const int index = noteChoice_->currentIndex();
    // An index of -1, as with an empty selector, shows an empty note.
    noteText_->setPlainText(index >= 0 && index < kNotes ? notes_[std::size_t(index)] : QString());
}

void CTab7_Ident::ClearIdentification() {
    notes_ = {};
    for (QWidget* w :
         std::initializer_list<QWidget*>{noteText_, noteChoice_, serial_, tunerCode_, date_, dateText_})
        w->setEnabled(false);
    // Signals are blocked so that resetting to the first note does not run ShowNote; the note text
    // is cleared directly below instead.
    noteChoice_->blockSignals(true);
    noteChoice_->setCurrentIndex(0);
    noteChoice_->blockSignals(false);
    // The fields of the modem shown before (a remote one, say) must not stay as if they were this one's.
    for (QLineEdit* edit : {serial_, tunerCode_, dateText_})
        edit->clear();
    noteText_->clear();
}

}  // namespace tavik::gui
