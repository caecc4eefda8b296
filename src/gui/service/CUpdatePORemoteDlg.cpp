/*
 * Runs the firmware update of the remote modem. The constructor builds the controls and wires the
 * buttons. Start loads the image through a worker job, and "Обновить" posts one background job
 * that runs the whole remote transfer and sends percentages back through the worker. Each posted
 * job raises jobs_ and its result handler lowers it. A close request during a job sets the shared
 * wake event and cancels the worker job, and the dialog closes only when that job's result
 * arrives. Both jobs hold a QPointer to the dialog, so a result that comes after destruction is
 * dropped.
 */
#include "gui/service/CUpdatePORemoteDlg.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/session/ModemSession.h"
#include "core/transport/Operator.h"
#include "gui/controls/ControlTag.h"
#include "gui/controls/UiText.h"
#include "gui/link/LinkWorker.h"
#include "gui/service/ServiceTexts.h"
#include "gui/service/UpdateParts.h"

namespace tavik::gui {

namespace t = service_text;

CUpdatePORemoteDlg::CUpdatePORemoteDlg(LinkWorker& worker, Operator& person, const QString& filePath,
                                       QWidget* parent, Options options)
    : QDialog(parent), worker_(worker), person_(person), filePath_(filePath), options_(std::move(options)) {
    Tag(this, "remoteUpdateDialog", kDialogId);
    setWindowTitle(T(t::kRemoteUpdateCaption));
    QFont bold = font();
    bold.setBold(true);
    bold.setPixelSize(14);
    // A value label starts with the "unknown" text, which the load result replaces. It uses a bold
    // 14-pixel font and is at least 200 pixels wide.
    const auto value = [&](const char* name, int id) {
        auto* label = Tag(new QLabel(T(t::kUnknown), this), name, id);
        label->setFont(bold);
        label->setMinimumWidth(200);
        return label;
    };
    // A caption is tagged only when it is given a non-zero id, so the three plain captions of the
    // file rows stay untagged.
    const auto caption = [this](const char* text, const char* name = "", int id = 0) {
        auto* label = new QLabel(T(text), this);
        if (id != 0)
            Tag(label, name, id);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };
    modemVersion_ = value("modemVersionLabel", kModemVersionId);
    file_ = value("fileLabel", kFileId);
    fileVersion_ = value("fileVersionLabel", kFileVersionId);
    choose_ = Tag(new QPushButton(T(t::kChoose), this), "chooseButton", kChooseId);
    update_ = Tag(new QPushButton(T(t::kUpdateButton), this), "updateButton", kUpdateId);
    progress_ = Tag(new QProgressBar(this), "progressBar", kProgressId);
    progress_->setRange(0, 100);
    progress_->setValue(0);
    progress_->setTextVisible(false);
    percent_ = Tag(new QLabel(this), "percentLabel", kPercentId);
    percent_->setMinimumWidth(40);
    // Never shown here: a remote modem's restart is not waited for.
    updating_ = Tag(new QLabel(T(t::kUpdatingRemote), this), "updatingLabel", kUpdatingId);
    updating_->hide();
    idValue_ = Tag(new QLabel(this), "idValue", kIdValueId);
    triesValue_ = Tag(new QLabel(this), "triesValue", kTriesValueId);
    stateValue_ = Tag(new QLabel(this), "stateValue", kStateValueId);
    close_ = Tag(new QPushButton(T(t::kClose), this), "closeButton", kCloseId);
    close_->setDefault(true);
    // Clearing auto-default on these buttons keeps focus from making them default, so Enter always
    // goes to Close.
    for (QPushButton* b : {choose_, update_})
        b->setAutoDefault(false);
    // Update stays disabled until a loaded image passes its check in ShowLoadedImage.
    update_->setEnabled(false);

    auto* grid = new QGridLayout;
    grid->addWidget(caption(t::kControllerVersion), 0, 0);
    grid->addWidget(modemVersion_, 0, 1, 1, 2);
    grid->addWidget(caption(t::kFileLabel), 1, 0);
    grid->addWidget(file_, 1, 1);
    grid->addWidget(choose_, 1, 2);
    grid->addWidget(caption(t::kFileVersion), 2, 0);
    grid->addWidget(fileVersion_, 2, 1, 1, 2);
    auto* updateRow = new QHBoxLayout;
    updateRow->addStretch();
    updateRow->addWidget(update_);
    updateRow->addStretch();
    auto* barRow = new QHBoxLayout;
    barRow->addWidget(progress_, 1);
    barRow->addWidget(percent_);
    auto* statusGrid = new QGridLayout;
    QLabel* captions[] = {caption(t::kStatusId, "idCaption", kIdCaptionId),
                          caption(t::kStatusTries, "triesCaption", kTriesCaptionId),
                          caption(t::kStatusState, "stateCaption", kStateCaptionId)};
    QLabel* values[] = {idValue_, triesValue_, stateValue_};
    // Captions and values go into status_ in pairs, so EnableStatus greys or enables the whole
    // report block together. The block is off until a transfer starts.
    for (int i = 0; i < 3; ++i) {
        captions[i]->setMinimumWidth(120);
        values[i]->setMinimumWidth(130);
        statusGrid->addWidget(captions[i], i, 0);
        statusGrid->addWidget(values[i], i, 1);
        status_.push_back(captions[i]);
        status_.push_back(values[i]);
    }
    statusGrid->setColumnStretch(2, 1);
    // Close sits in the last status row, pushed to the right by the stretched column 2.
    statusGrid->addWidget(close_, 2, 3, Qt::AlignBottom);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(updateRow);
    layout->addLayout(barRow);
    layout->addLayout(statusGrid);
    EnableStatus(false);

    connect(&worker_, &LinkWorker::remoteProgress, this, &CUpdatePORemoteDlg::ShowProgress);
    connect(choose_, &QPushButton::clicked, this, [this] {
        // Choosing is ignored during a transfer or after a close request. An injected chooseFile
        // is used instead of the standard dialog, and an empty path (cancel) changes nothing.
        if (state_ == State::Transferring || closeRequested_)
            return;
        const QString path =
            options_.chooseFile ? options_.chooseFile(this, filePath_) : ChooseImageFile(this, filePath_);
        if (!path.isEmpty())
            ChooseFile(path);
    });
    connect(update_, &QPushButton::clicked, this, [this] {
        if (state_ != State::Transferring && !closeRequested_ && imageValid_ && !JobInFlight())
            StartUpdate();
    });
    connect(close_, &QPushButton::clicked, this, &CUpdatePORemoteDlg::RequestClose);
}

CUpdatePORemoteDlg::~CUpdatePORemoteDlg() {
    // The running job keeps its own shared_ptr to the wake event, so setting it here still tells
    // that job to stop after the dialog is gone.
    wake_->Set();
}

void CUpdatePORemoteDlg::Start() {
    LoadFile();
}

void CUpdatePORemoteDlg::LoadFile() {
    // Nothing is sent from an image until its check has been seen.
    imageValid_ = false;
    update_->setEnabled(false);
    ++jobs_;
    QPointer<CUpdatePORemoteDlg> self(this);
    // The path is copied into the callback, so the result is shown against the file that was
    // actually loaded, even if filePath_ changes meanwhile.
    const QString path = filePath_;
    PostImageLoad(worker_, path, [self, path](const LoadedImage& loaded) {
        if (!self)
            return;
        --self->jobs_;
        // The remote modem's version as the connection read it.
        self->modemVersion_->setText(VersionLabel(loaded.modemVersion));
        self->imageValid_ = ShowLoadedImage(loaded, path, self->file_, self->fileVersion_, self->update_);
        emit self->imageShown();
        // A close requested while the load was running is completed here, once no job remains.
        if (self->closeRequested_ && !self->JobInFlight())
            self->Finish();
    });
}

void CUpdatePORemoteDlg::ChooseFile(const QString& path) {
    // Unlike the choose button, this path does not check closeRequested_.
    if (state_ == State::Transferring)
        return;
    filePath_ = path;
    LoadFile();
}

void CUpdatePORemoteDlg::StartUpdate() {
    // The job treats a set wake event as a cancel, so it is cleared before posting.
    wake_->Reset();
    SetState(State::Transferring);
    EnableStatus(true);
    update_->setEnabled(false);
    choose_->setEnabled(false);
    ++jobs_;
    QPointer<CUpdatePORemoteDlg> self(this);
    // The job captures the worker pointer and its own copy of the wake pointer, never this.
    LinkWorker* worker = &worker_;
    auto wake = wake_;
    struct Ended {
        UpdateOutcome outcome = UpdateOutcome::Failed;
        AnswerSet answers{};  // the remote modem's report after its restart (Done, SameVersion)
    };
    worker_.Post(
        [self, worker, wake](ModemSession& session) {
            Ended ended;
            // A cancel that comes before the job runs ends it as Cancelled without any exchange.
            if (wake->IsSet()) {
                ended.outcome = UpdateOutcome::Cancelled;
                return ended;
            }
            // Each percentage is handed to Report and applied on the dialog's side, and only if
            // the dialog still exists.
            const auto progress = [self, worker](int percent) {
                worker->Report([self, percent] {
                    if (!self)
                        return;
                    self->progress_->setValue(percent);
                    self->percent_->setText(T(service_text::kPercentFormat).arg(percent));
                });
            };
            // Each request waits for its answer over the air; none waits in between.
            ended.outcome = RunRemoteUpdate(session, *wake, progress, 0);
            // The answers are read after every run but are passed on only for Done and
            // SameVersion.
            ended.answers = session.Answer();
            return ended;
        },
        [self](const Ended& ended) {
            if (!self)
                return;
            --self->jobs_;
            // modemRestarted is emitted before OnUpdateEnd, so listeners get it before the dialog
            // closes.
            if (ended.outcome == UpdateOutcome::Done || ended.outcome == UpdateOutcome::SameVersion)
                emit self->modemRestarted(ended.answers);
            self->OnUpdateEnd(int(ended.outcome));
        },
        JobKind::Background);
}

void CUpdatePORemoteDlg::OnUpdateEnd(int outcome) {
    // Once a close has been requested, every outcome simply closes, with no message.
    if (closeRequested_) {
        Finish();
        return;
    }
    switch (UpdateOutcome(outcome)) {
        case UpdateOutcome::Done:
            person_.ShowMessage(t::kUpdateDone, "", MessageIcon::None);
            // Setting closeRequested_ makes the button handlers ignore any later clicks.
            closeRequested_ = true;
            Finish();
            return;
        case UpdateOutcome::SameVersion:
            person_.ShowMessage(t::kSameVersion, "", MessageIcon::Warning);
            closeRequested_ = true;
            Finish();
            return;
        case UpdateOutcome::Cancelled:
            closeRequested_ = true;
            Finish();
            return;
        case UpdateOutcome::NotConfirmed:
            // The image went over (or was there), but the modem never reported its restart.
            person_.ShowMessage(t::kNotConfirmed, "", MessageIcon::Error);
            [[fallthrough]];
        // The dialog leaves Transferring, so the update button can start the transfer again. That
        // button is enabled only if the image check passed, and it now reads "Повторить".
        case UpdateOutcome::Failed:
            SetState(State::Failed);
            update_->setEnabled(imageValid_);
            choose_->setEnabled(true);
            update_->setText(T(t::kRetry));
            EnableStatus(false);
            return;
    }
}

void CUpdatePORemoteDlg::ShowProgress(quint16 peerId, quint8 count, quint8 state) {
    // The peer id is shown as four upper-case hex digits; for example 0x1a2 becomes "01A2".
    idValue_->setText(QStringLiteral("%1").arg(peerId, 4, 16, QLatin1Char('0')).toUpper());
    triesValue_->setText(QString::number(count));
    stateValue_->setText(T(RemoteStateText(state)));
}

void CUpdatePORemoteDlg::EnableStatus(bool enabled) {
    for (QWidget* w : status_)
        w->setEnabled(enabled);
}

// With a job in flight, the dialog stays open until that job's result handler sees closeRequested_
// and calls Finish.
void CUpdatePORemoteDlg::RequestClose() {
    closeRequested_ = true;
    if (JobInFlight()) {
        // The remote exchange under way gives up at its next look at the local modem.
        wake_->Set();
        worker_.CancelJob();
        return;
    }
    Finish();
}

void CUpdatePORemoteDlg::Finish() {
    // Finish can run more than once. The state becomes Closed before done(), so closeEvent accepts
    // the close from then on.
    if (state_ == State::Closed)
        return;
    SetState(State::Closed);
    QDialog::done(QDialog::Rejected);
}

void CUpdatePORemoteDlg::SetState(State state) {
    if (state_ == state)
        return;
    state_ = state;
    emit stateChanged(state);
}

// Escape also goes through RequestClose, so it waits for a running job just like the Close button.
void CUpdatePORemoteDlg::reject() {
    RequestClose();
}

// Closing the window is refused until Finish has set Closed. It counts as a close request instead.
void CUpdatePORemoteDlg::closeEvent(QCloseEvent* event) {
    if (state_ == State::Closed) {
        event->accept();
        return;
    }
    event->ignore();
    RequestClose();
}

}  // namespace tavik::gui
