/*
 * Shows the modem's air journal in a table and runs its readings as jobs of the link worker. Sink
 * sends each entry from the worker to the UI thread, where Queue collects it and a zero-interval
 * timer lets Flush add the collected entries to the model in one batch, copying them to the log
 * file when that is open. The flags reading_, following_, readAllPending_ and closeRequested_ set
 * what each button may start. A request to close waits until the running job's end callback calls
 * Finish.
 */
#include "gui/service/CHistoryDlg.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "core/data/ProgramFolder.h"
#include "core/service/JournalReader.h"
#include "core/session/ModemSession.h"
#include "core/transport/Operator.h"
#include "gui/controls/ControlTag.h"
#include "gui/controls/UiText.h"
#include "gui/link/LinkWorker.h"
#include "gui/service/JournalModel.h"
#include "gui/service/ServiceTexts.h"

namespace tavik::gui {

namespace t = service_text;

namespace {

// Widths of the JournalModel columns in order; each gets 16 more when applied below. Any
// initializer left out becomes 0.
constexpr int kColumnWidths[JournalModel::kColumns] = {40, 90, 55, 45, 120, 80, 80, 45};

// Doubles every quote and wraps the field in quotes, so ab"c becomes "ab""c", in UTF-8.
QByteArray CsvField(const QString& text) {
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return "\"" + quoted.toUtf8() + "\"";
}

}  // namespace

CHistoryDlg::CHistoryDlg(LinkWorker& worker, Operator& person, bool remoteMode, const std::string& dataFolder,
                         WindowHost::RemoteJobRunner remoteJobs, QWidget* parent, Options options)
    : QDialog(parent),
      worker_(worker),
      person_(person),
      remoteMode_(remoteMode),
      logPath_(dataFolder + "/" + kAirLogFileName),
      remoteJobs_(std::move(remoteJobs)),
      options_(std::move(options)) {
    Tag(this, "journalDialog", kDialogId);
    setWindowTitle(T(t::kJournalCaption));
    resize(720, 480);
    model_ = new JournalModel(this);
    list_ = Tag(new QTableView(this), "journalList", kListId);
    list_->setModel(model_);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setShowGrid(true);
    list_->setSortingEnabled(false);
    list_->verticalHeader()->hide();
    // Fixed row heights: the view never measures the rows as the list grows.
    list_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 4);
    list_->horizontalHeader()->setSectionsClickable(false);
    list_->horizontalHeader()->setHighlightSections(false);
    list_->horizontalHeader()->setStretchLastSection(true);
    QFont mono(QStringLiteral("Courier"));
    mono.setStyleHint(QFont::TypeWriter);
    mono.setPointSize(9);
    list_->setFont(mono);
    for (int c = 0; c < JournalModel::kColumns; ++c)
        list_->setColumnWidth(c, kColumnWidths[c] + 16);

    readAll_ = Tag(new QPushButton(T(t::kReadAll), this), "readAllButton", kReadAllId);
    follow_ = Tag(new QCheckBox(T(t::kFollow), this), "followCheck", kFollowId);
    toFile_ = Tag(new QCheckBox(T(t::kToFile), this), "toFileCheck", kToFileId);
    saveCsv_ = Tag(new QPushButton(T(t::kSaveCsv), this), "saveCsvButton", kSaveCsvId);
    counts_ = Tag(new QLabel(this), "countsLabel", kCountsId);
    close_ = Tag(new QPushButton(T(t::kClose), this), "closeButton", kCloseId);
    close_->setDefault(true);
    close_->setMinimumWidth(90);
    for (QPushButton* b : {readAll_, saveCsv_})
        b->setAutoDefault(false);
    // Following reads only the local modem, so the box stays disabled for the whole life of a
    // remote-mode window.
    if (remoteMode_)
        follow_->setEnabled(false);

    auto* checks = new QVBoxLayout;
    checks->addWidget(follow_);
    checks->addWidget(toFile_);
    auto* left = new QVBoxLayout;
    left->addWidget(readAll_);
    left->addWidget(saveCsv_);
    auto* right = new QVBoxLayout;
    right->addWidget(close_, 0, Qt::AlignRight);
    right->addWidget(counts_);
    auto* row = new QHBoxLayout;
    row->addLayout(left);
    row->addLayout(checks);
    row->addStretch();
    row->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 6, 6);
    layout->addWidget(list_, 1);
    layout->addLayout(row);

    flushTimer_ = new QTimer(this);
    flushTimer_->setSingleShot(true);
    flushTimer_->setInterval(0);
    connect(flushTimer_, &QTimer::timeout, this, &CHistoryDlg::Flush);
    connect(readAll_, &QPushButton::clicked, this, &CHistoryDlg::ReadAll);
    connect(follow_, &QCheckBox::toggled, this, &CHistoryDlg::OnFollowToggled);
    connect(toFile_, &QCheckBox::toggled, this, &CHistoryDlg::OnToFileToggled);
    connect(saveCsv_, &QPushButton::clicked, this, [this] {
        const QString path = options_.chooseCsvFile
                                 ? options_.chooseCsvFile(this)
                                 : QFileDialog::getSaveFileName(this, QString(), QString(), T(t::kCsvFilter));
        if (!path.isEmpty())
            SaveCsv(path);
    });
    connect(close_, &QPushButton::clicked, this, &CHistoryDlg::RequestClose);
    ShowCounts();
}

// Setting wake_ ends a following loop still running on the worker. wake_ is a shared_ptr copied
// into that task, so the worker's copy outlives the window. The jobs' QPointer makes their UI
// callbacks skip a destroyed window.
CHistoryDlg::~CHistoryDlg() {
    wake_->Set();
    CloseLog();
}

std::function<void(const JournalEntry&)> CHistoryDlg::Sink(QPointer<CHistoryDlg> self, LinkWorker* worker,
                                                           ModemSession& session) {
    // The journal state is chosen once, for the session's current target. Each entry then reads
    // ring_used at the moment it arrives on the worker.
    const JournalState* state = &session.Journal(session.IsRemote());
    return [self, worker, state](const JournalEntry& entry) {
        const int used = state->ring_used;
        worker->Report([self, entry, used] {
            if (self)
                self->Queue(entry, used);
        });
    };
}

// Ignored while a read runs or the window is closing. While following, the read is only marked
// pending.
void CHistoryDlg::ReadAll() {
    if (reading_ || closeRequested_)
        return;
    if (following_) {
        // Following stops first; the reading starts when it has.
        readAllPending_ = true;
        follow_->setChecked(false);
        return;
    }
    StartReadAll();
}

// The list and unflushed entries are cleared, but ringUsed_ keeps its last value until new entries
// or the result replace it.
void CHistoryDlg::StartReadAll() {
    readAllPending_ = false;
    reading_ = true;
    readAll_->setEnabled(false);
    follow_->setEnabled(false);
    model_->Clear();
    pending_.clear();
    ShowCounts();
    QPointer<CHistoryDlg> self(this);
    LinkWorker* worker = &worker_;
    LinkWorker::Task task = [self, worker](ModemSession& session) -> std::function<void()> {
        const JournalReadOutcome outcome = ReadWholeJournal(session, Sink(self, worker, session));
        const int used = session.Journal(session.IsRemote()).ring_used;
        return [self, outcome, used] {
            if (!self)
                return;
            // Entries reported before this callback are flushed first, so readingEnded fires with
            // every row already in the list.
            self->Flush();
            self->reading_ = false;
            self->readAll_->setEnabled(true);
            self->follow_->setEnabled(!self->remoteMode_);
            // After a failed read the count is left as the last entry delivered it.
            if (outcome != JournalReadOutcome::Failed)
                self->ringUsed_ = used;
            self->ShowCounts();
            if (outcome == JournalReadOutcome::Empty)
                self->person_.ShowMessage(t::kJournalEmpty, "", MessageIcon::Warning);
            emit self->readingEnded();
            if (self->closeRequested_)
                self->Finish();
        };
    };
    // A remote read goes through remoteJobs_, which puts the progress window around it. A local
    // read is posted to the worker directly.
    if (remoteMode_)
        remoteJobs_(this, std::move(task));
    else
        worker_.PostTask(std::move(task));
}

// On is accepted only when idle, local and not closing; otherwise the box is unchecked again. That
// unchecking re-enters this slot with on false and only sets wake_, which StartFollowing resets
// before its next run. Unchecking while following sets wake_ so FollowJournal returns on the
// worker.
void CHistoryDlg::OnFollowToggled(bool on) {
    if (on) {
        if (!following_ && !reading_ && !remoteMode_ && !closeRequested_)
            StartFollowing();
        else if (!following_)
            follow_->setChecked(false);
        return;
    }
    wake_->Set();
}

void CHistoryDlg::StartFollowing() {
    following_ = true;
    // Without this reset, a wake_ left set by an earlier unchecking or close request would end the
    // new follow at once.
    wake_->Reset();
    model_->Clear();
    pending_.clear();
    ShowCounts();
    QPointer<CHistoryDlg> self(this);
    LinkWorker* worker = &worker_;
    auto wake = wake_;
    worker_.PostTask(
        [self, worker, wake](ModemSession& session) -> std::function<void()> {
            FollowJournal(session, *wake, Sink(self, worker, session));
            return [self] {
                if (!self)
                    return;
                self->Flush();
                self->following_ = false;
                // Signals are blocked so that unchecking does not re-enter OnFollowToggled.
                self->follow_->blockSignals(true);
                self->follow_->setChecked(false);
                self->follow_->blockSignals(false);
                emit self->followingEnded();
                // Closing takes priority over a read-all that was waiting for the follow to stop.
                if (self->closeRequested_)
                    self->Finish();
                else if (self->readAllPending_)
                    self->StartReadAll();
            };
        },
        JobKind::Background);
}

void CHistoryDlg::Queue(const JournalEntry& entry, int ringUsed) {
    pending_.push_back(entry);
    // Only the latest count is kept.
    ringUsed_ = ringUsed;
    // Rows arriving together go into the list together.
    if (!flushTimer_->isActive())
        flushTimer_->start();
}

// A direct call also stops the timer so the same batch is not flushed twice.
void CHistoryDlg::Flush() {
    flushTimer_->stop();
    if (pending_.empty())
        return;
    std::vector<JournalEntry> entries;
    entries.swap(pending_);
    // Add returns one row for each entry, in order, and the log pairs them by index. The loop
    // rechecks log_ because a failed WriteLog closes it partway through.
    const std::vector<JournalRow> rows = model_->Add(entries);
    if (log_) {
        for (std::size_t i = 0; i < rows.size() && log_; ++i)
            WriteLog(JournalLogLine(rows[i], entries[i]));
    }
    if (following_)
        list_->scrollToBottom();
    ShowCounts();
}

void CHistoryDlg::OnToFileToggled(bool on) {
    if (!on) {
        CloseLog();
        return;
    }
    // Closing first drops any handle still open. "wb" empties an existing log_air.txt.
    CloseLog();
    // An existing log is emptied; a file that cannot be made leaves the box unchecked, without a word.
    log_ = std::fopen(logPath_.c_str(), "wb");
    if (!log_) {
        toFile_->blockSignals(true);
        toFile_->setChecked(false);
        toFile_->blockSignals(false);
    }
}

void CHistoryDlg::WriteLog(const std::string& line) {
    // Each line goes out at once, so that a reader following the file sees it, and a full disk is
    // noticed at the line that did not fit.
    const bool written =
        std::fwrite(line.data(), 1, line.size(), log_) == line.size() && std::fflush(log_) == 0;
    if (written)
        return;
    CloseLog();
    // The box is unchecked with signals blocked so OnToFileToggled does not run for it; the error
    // message is shown once.
    toFile_->blockSignals(true);
    toFile_->setChecked(false);
    toFile_->blockSignals(false);
    person_.ShowMessage(t::kLogWriteError, "", MessageIcon::Error);
}

void CHistoryDlg::CloseLog() {
    if (log_) {
        std::fclose(log_);
        log_ = nullptr;
    }
}

void CHistoryDlg::SaveCsv(const QString& path) {
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        person_.ShowMessage(t::kCsvSaveFailed, "", MessageIcon::Error);
        return;
    }
    QByteArray text;
    for (int c = 0; c < JournalModel::kColumns; ++c) {
        // The header row comes from the model's display headers, trimmed. Rows end with CRLF.
        text += CsvField(model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().trimmed());
        text += c + 1 < JournalModel::kColumns ? "," : "\r\n";
    }
    for (int r = 0; r < model_->rowCount(); ++r) {
        const JournalModel::Row& row = model_->RowTexts(r);
        for (int c = 0; c < JournalModel::kColumns; ++c) {
            text += CsvField(row[std::size_t(c)]);
            text += c + 1 < JournalModel::kColumns ? "," : "\r\n";
        }
    }
    if (file.write(text) != text.size() || !file.commit())
        person_.ShowMessage(t::kCsvSaveFailed, "", MessageIcon::Error);
}

void CHistoryDlg::ShowCounts() {
    const int rows = model_->rowCount();
    // ringUsed_ stays empty until a read or an entry has given a count; until then only the row
    // count is shown.
    counts_->setText(ringUsed_ ? T(t::kCountsFormat).arg(rows).arg(*ringUsed_)
                               : T(t::kCountsUnknown).arg(rows));
}

// Setting wake_ stops following. While a job runs, Finish is left to that job's end callback.
void CHistoryDlg::RequestClose() {
    closeRequested_ = true;
    wake_->Set();
    if (!following_ && !reading_)
        Finish();
}

void CHistoryDlg::Finish() {
    // Both a job's end callback and a direct call can reach here; closed_ makes the second do
    // nothing.
    if (closed_)
        return;
    closed_ = true;
    CloseLog();
    QDialog::done(QDialog::Rejected);
}

void CHistoryDlg::reject() {
    // Escape goes through reject, so it too waits for the running job instead of closing at once.
    RequestClose();
}

void CHistoryDlg::closeEvent(QCloseEvent* event) {
    // Close events are ignored until Finish has run; after that they are accepted.
    if (closed_) {
        event->accept();
        return;
    }
    event->ignore();
    RequestClose();
}

}  // namespace tavik::gui
