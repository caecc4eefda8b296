#include "gui/service/CUpdatePODlg.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "core/protocol/Firmware.h"
#include "core/session/ModemSession.h"
#include "core/transport/Operator.h"
#include "gui/controls/ControlTag.h"
#include "gui/controls/UiText.h"
#include "gui/link/LinkWorker.h"
#include "gui/service/ServiceTexts.h"

namespace tavik::gui {

namespace t = service_text;

namespace {

// The image file loaded into the session's image buffer (a job, since the buffer is the worker's), with
// the version of the modem the session talks to (the remote one when it has a target).
struct LoadedImage {
    ImageFile image;
    std::array<uint8_t, 4> modemVersion{};
};

void PostImageLoad(LinkWorker& worker, const QString& path, std::function<void(const LoadedImage&)> done) {
    worker.Post(
        [path = path.toStdString()](ModemSession& session) {
            LoadedImage loaded;
            loaded.image = LoadImageFile(path, session.Update());
            loaded.modemVersion = session.FirmwareVersion();
            return loaded;
        },
        std::move(done), JobKind::Background);
}

// The file and version labels and the update button after a load; true when the image is valid.
bool ShowLoadedImage(const LoadedImage& loaded, const QString& path, QLabel* file, QLabel* fileVersion,
                     QPushButton* update) {
    switch (loaded.image.status) {
        case ImageLoad::NotFound:
            file->setText(T(t::kFileNotFound));
            fileVersion->setText(T(t::kUnknown));
            update->setEnabled(false);
            return false;
        case ImageLoad::FileError:
            file->setText(T(t::kFileError));
            fileVersion->setText(T(t::kUnknown));
            update->setEnabled(false);
            return false;
        case ImageLoad::Ok:
            break;
    }
    fileVersion->setText(U(loaded.image.version));
    file->setText(U(ShortPathText(path.toStdString())));
    file->setToolTip(path);
    update->setEnabled(true);
    return true;
}

QString VersionLabel(const std::array<uint8_t, 4>& version) {
    return U(VersionText(version));
}

// The standard open-file dialog for images; empty when cancelled.
QString ChooseImageFile(QWidget* parent, const QString& current) {
    const QString folder = current.isEmpty() ? QString() : QFileInfo(current).absolutePath();
    return QFileDialog::getOpenFileName(parent, QString(), folder, T(t::kImageFilter));
}

QFont BoldFont(const QFont& base) {
    QFont bold = base;
    bold.setBold(true);
    bold.setPixelSize(14);
    return bold;
}

}  // namespace

CUpdatePODlg::CUpdatePODlg(Way way, LinkWorker& worker, Operator& person, const QString& filePath,
                           QWidget* parent, Options options)
    : QDialog(parent),
      way_(way),
      worker_(worker),
      person_(person),
      filePath_(filePath),
      options_(std::move(options)) {
    const bool remote = way_ == Way::Remote;
    if (remote)
        Tag(this, "remoteUpdateDialog", kRemoteDialogId);
    else
        Tag(this, "updateDialog", kDialogId);
    setWindowTitle(T(remote ? t::kRemoteUpdateCaption : t::kUpdateCaption));
    const QFont bold = BoldFont(font());
    const auto value = [&](const char* name, int id) {
        auto* label = Tag(new QLabel(T(t::kUnknown), this), name, id);
        label->setFont(bold);
        label->setMinimumWidth(200);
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
    updating_ =
        Tag(new QLabel(T(remote ? t::kUpdatingRemote : t::kUpdating), this), "updatingLabel", kUpdatingId);
    close_ = Tag(new QPushButton(T(t::kClose), this), "closeButton", kCloseId);
    close_->setDefault(true);
    for (QPushButton* b : {choose_, update_})
        b->setAutoDefault(false);
    update_->setEnabled(false);

    if (remote)
        BuildRemoteLayout();
    else
        BuildLocalLayout();

    pollTimer_ = new QTimer(this);
    pollTimer_->setSingleShot(true);
    connect(pollTimer_, &QTimer::timeout, this, &CUpdatePODlg::Poll);
    connect(choose_, &QPushButton::clicked, this, &CUpdatePODlg::OnChoose);
    connect(update_, &QPushButton::clicked, this, [this] {
        if (!CanStartOrChoose() || !imageValid_)
            return;
        // A poll in flight finishes first; the update follows it.
        updateRequested_ = true;
        if (!pollInFlight_)
            StartUpdate();
    });
    connect(close_, &QPushButton::clicked, this, &CUpdatePODlg::RequestClose);
}

CUpdatePODlg::~CUpdatePODlg() {
    // A window going away with a transfer running (the program ends) stops it between two requests.
    wake_->Set();
}

void CUpdatePODlg::AddFileRows(QGridLayout& grid, QLabel* version, QLabel* file, QLabel* fileVersion) {
    grid.addWidget(version, 0, 0);
    grid.addWidget(modemVersion_, 0, 1, 1, 2);
    grid.addWidget(file, 1, 0);
    grid.addWidget(file_, 1, 1);
    grid.addWidget(choose_, 1, 2);
    grid.addWidget(fileVersion, 2, 0);
    grid.addWidget(fileVersion_, 2, 1, 1, 2);
}

QHBoxLayout* CUpdatePODlg::UpdateRow() {
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(update_);
    row->addStretch();
    return row;
}

void CUpdatePODlg::BuildLocalLayout() {
    const QFont bold = BoldFont(font());
    updating_->setAlignment(Qt::AlignCenter);
    updating_->setFont(bold);
    auto* grid = new QGridLayout;
    const auto caption = [this](const char* text) {
        auto* label = new QLabel(T(text), this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };
    AddFileRows(*grid, caption(t::kModemVersion), caption(t::kFileLabel), caption(t::kFileVersion));
    QHBoxLayout* updateRow = UpdateRow();
    // The label stands where the progress bar stood while the modem restarts.
    // Switched by the layout only: a widget of a stacked layout shown by hand keeps no place of its own
    // and is drawn at the dialog's top-left corner, over the version.
    barPlace_ = new QStackedLayout;
    barPlace_->addWidget(progress_);
    barPlace_->addWidget(updating_);
    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch();
    closeRow->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(updateRow);
    layout->addLayout(barPlace_);
    layout->addLayout(closeRow);
    barPlace_->setCurrentWidget(progress_);
}

void CUpdatePODlg::BuildRemoteLayout() {
    const auto caption = [this](const char* text, const char* name = "", int id = 0) {
        auto* label = new QLabel(T(text), this);
        if (id != 0)
            Tag(label, name, id);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };
    percent_ = Tag(new QLabel(this), "percentLabel", kPercentId);
    percent_->setMinimumWidth(40);
    // Never shown here: a remote modem's restart is not waited for.
    updating_->hide();
    idValue_ = Tag(new QLabel(this), "idValue", kIdValueId);
    triesValue_ = Tag(new QLabel(this), "triesValue", kTriesValueId);
    stateValue_ = Tag(new QLabel(this), "stateValue", kStateValueId);

    auto* grid = new QGridLayout;
    AddFileRows(*grid, caption(t::kControllerVersion), caption(t::kFileLabel), caption(t::kFileVersion));
    QHBoxLayout* updateRow = UpdateRow();
    auto* barRow = new QHBoxLayout;
    barRow->addWidget(progress_, 1);
    barRow->addWidget(percent_);
    auto* statusGrid = new QGridLayout;
    QLabel* captions[] = {caption(t::kStatusId, "idCaption", kIdCaptionId),
                          caption(t::kStatusTries, "triesCaption", kTriesCaptionId),
                          caption(t::kStatusState, "stateCaption", kStateCaptionId)};
    QLabel* values[] = {idValue_, triesValue_, stateValue_};
    for (int i = 0; i < 3; ++i) {
        captions[i]->setMinimumWidth(120);
        values[i]->setMinimumWidth(130);
        statusGrid->addWidget(captions[i], i, 0);
        statusGrid->addWidget(values[i], i, 1);
        status_.push_back(captions[i]);
        status_.push_back(values[i]);
    }
    statusGrid->setColumnStretch(2, 1);
    statusGrid->addWidget(close_, 2, 3, Qt::AlignBottom);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(updateRow);
    layout->addLayout(barRow);
    layout->addLayout(statusGrid);
    EnableStatus(false);
    connect(&worker_, &LinkWorker::remoteProgress, this, &CUpdatePODlg::ShowProgress);
}

void CUpdatePODlg::Start() {
    LoadFile();
    if (way_ == Way::Local)
        Poll();
}

bool CUpdatePODlg::CanStartOrChoose() const {
    // Idle, or (remotely) after a failure; never once the operator has asked to close.
    return (state_ == State::Idle || state_ == State::Failed) && !closeRequested_;
}

void CUpdatePODlg::LoadFile() {
    // Nothing is sent from an image until its check has been seen.
    imageValid_ = false;
    update_->setEnabled(false);
    ++jobs_;
    QPointer<CUpdatePODlg> self(this);
    const QString path = filePath_;
    PostImageLoad(worker_, path, [self, path](const LoadedImage& loaded) {
        if (!self)
            return;
        --self->jobs_;
        // The version of the modem the session talks to (remotely, as the connection read it).
        self->modemVersion_->setText(VersionLabel(loaded.modemVersion));
        self->imageValid_ = ShowLoadedImage(loaded, path, self->file_, self->fileVersion_, self->update_);
        if (self->state_ != State::Idle && self->state_ != State::Failed)
            self->update_->setEnabled(false);
        emit self->imageShown();
        if (self->closeRequested_ && !self->JobInFlight())
            self->Finish();
    });
}

void CUpdatePODlg::Poll() {
    if (way_ != Way::Local || state_ != State::Idle || closeRequested_ || pollInFlight_)
        return;
    pollInFlight_ = true;
    ++jobs_;
    ++polls_;
    QPointer<CUpdatePODlg> self(this);
    // The answer tells the transfer where the modem stands before any block goes.
    worker_.Post([](ModemSession& session) { session.PollUpdateContext(); },
                 [self] {
                     if (!self)
                         return;
                     self->pollInFlight_ = false;
                     --self->jobs_;
                     if (self->closeRequested_) {
                         if (!self->JobInFlight())
                             self->Finish();
                     } else if (self->updateRequested_) {
                         self->StartUpdate();
                     } else {
                         self->pollTimer_->start(int(self->options_.idlePollMs));
                     }
                 },
                 JobKind::Background);
}

void CUpdatePODlg::StartUpdate() {
    updateRequested_ = false;
    pollTimer_->stop();
    wake_->Reset();
    SetState(State::Transferring);
    EnableStatus(true);
    update_->setEnabled(false);
    choose_->setEnabled(false);
    ++jobs_;
    QPointer<CUpdatePODlg> self(this);
    worker_.Post(
        way_ == Way::Local ? LocalSending() : RemoteSending(),
        [self](const UpdateEnd& end) {
            if (!self)
                return;
            --self->jobs_;
            self->OnUpdateEnd(end);
        },
        JobKind::Background);
}

CUpdatePODlg::Sending CUpdatePODlg::LocalSending() {
    QPointer<CUpdatePODlg> self(this);
    LinkWorker* worker = &worker_;
    auto wake = wake_;
    return [self, worker, wake](ModemSession& session) {
        // Where the modem stands, by its last answer: the block a cut transfer goes on from.
        const UpdateState& update = session.Update();
        auto stand = std::make_shared<uint32_t>(update.upd_block);
        const auto progress = [self, worker, stand, &update](int percent) {
            *stand = update.upd_block;
            worker->Report([self, percent] {
                if (self)
                    self->progress_->setValue(percent);
            });
        };
        const auto confirming = [self, worker](int64_t) {
            worker->Report([self] {
                if (!self)
                    return;
                self->barPlace_->setCurrentWidget(self->updating_);
                self->SetState(State::Confirming);
            });
        };
        // No pause between the blocks: "Закрыть" sets the event, which is looked at after each one.
        const UpdateOutcome outcome = RunLocalUpdate(session, *wake, progress, 0, confirming);
        UpdateEnd end;
        end.outcome = outcome;
        end.held = *stand;
        end.total = ImageBlockCount(update);
        return end;
    };
}

CUpdatePODlg::Sending CUpdatePODlg::RemoteSending() {
    QPointer<CUpdatePODlg> self(this);
    LinkWorker* worker = &worker_;
    auto wake = wake_;
    return [self, worker, wake](ModemSession& session) {
        UpdateEnd end;
        if (wake->IsSet()) {
            end.outcome = UpdateOutcome::Cancelled;
            return end;
        }
        const auto progress = [self, worker](int percent) {
            worker->Report([self, percent] {
                if (!self)
                    return;
                self->progress_->setValue(percent);
                self->percent_->setText(T(service_text::kPercentFormat).arg(percent));
            });
        };
        // Each request waits for its answer over the air; none waits in between.
        end.outcome = RunRemoteUpdate(session, *wake, progress, 0);
        end.answers = session.Answer();
        return end;
    };
}

void CUpdatePODlg::OnUpdateEnd(const UpdateEnd& end) {
    const bool remote = way_ == Way::Remote;
    if (remote && (end.outcome == UpdateOutcome::Done || end.outcome == UpdateOutcome::SameVersion))
        emit modemRestarted(end.answers);
    // A remote transfer that "Закрыть" gave up has nothing more to say.
    if (remote && closeRequested_) {
        Finish();
        return;
    }
    switch (end.outcome) {
        case UpdateOutcome::Done:
            person_.ShowMessage(t::kUpdateDone, "", MessageIcon::None);
            remote ? CloseNow() : BackToIdle();
            return;
        case UpdateOutcome::SameVersion:
            person_.ShowMessage(t::kSameVersion, "", MessageIcon::Warning);
            remote ? CloseNow() : BackToIdle();
            return;
        case UpdateOutcome::NotConfirmed:
            // The image went over (or was there), but the modem never reported its restart: a local one
            // may still be writing its flash, a remote one may be tried again.
            person_.ShowMessage(t::kNotConfirmed, "", MessageIcon::Error);
            remote ? ShowFailed() : CloseNow();
            return;
        case UpdateOutcome::Cancelled:
            CloseNow();
            return;
        case UpdateOutcome::Failed:
            if (remote) {
                ShowFailed();
                return;
            }
            // The status bar or the transport says why; the operator must also know that the modem holds
            // part of the image and that the same button goes on from there.
            if (end.total > 0)
                person_.ShowMessage(T(t::kUpdateStoppedFormat)
                                        .arg(qulonglong(end.held) + 1)
                                        .arg(qulonglong(end.total))
                                        .toStdString(),
                                    "", MessageIcon::Warning);
            BackToIdle();
            return;
    }
}

void CUpdatePODlg::BackToIdle() {
    SetState(State::Idle);
    barPlace_->setCurrentWidget(progress_);
    progress_->setValue(0);
    update_->setEnabled(imageValid_);
    choose_->setEnabled(true);
    if (closeRequested_) {
        Finish();
        return;
    }
    wake_->Reset();
    Poll();
}

void CUpdatePODlg::ShowFailed() {
    SetState(State::Failed);
    update_->setEnabled(imageValid_);
    choose_->setEnabled(true);
    update_->setText(T(t::kRetry));
    EnableStatus(false);
}

void CUpdatePODlg::ShowProgress(quint16 peerId, quint8 count, quint8 state) {
    idValue_->setText(QStringLiteral("%1").arg(peerId, 4, 16, QLatin1Char('0')).toUpper());
    triesValue_->setText(QString::number(count));
    stateValue_->setText(T(RemoteStateText(RemoteStateOf(state), RemoteStateView::Update)));
}

void CUpdatePODlg::EnableStatus(bool enabled) {
    for (QWidget* w : status_)
        w->setEnabled(enabled);
}

void CUpdatePODlg::OnChoose() {
    if (!CanStartOrChoose())
        return;
    const QString path =
        options_.chooseFile ? options_.chooseFile(this, filePath_) : ChooseImageFile(this, filePath_);
    if (path.isEmpty())
        return;
    ChooseFile(path);
}

void CUpdatePODlg::ChooseFile(const QString& path) {
    if (state_ != State::Idle && state_ != State::Failed)
        return;
    filePath_ = path;
    LoadFile();
}

void CUpdatePODlg::RequestClose() {
    closeRequested_ = true;
    pollTimer_->stop();
    if (JobInFlight()) {
        // Locally a transfer ends after the request in flight, a poll or a load when it has been answered,
        // and the wait for the restarted modem runs to its end (the modem is writing its flash meanwhile).
        // Remotely the exchange under way gives up at its next look at the local modem.
        if (state_ == State::Transferring || way_ == Way::Remote)
            wake_->Set();
        if (way_ == Way::Remote)
            worker_.CancelJob();
        return;
    }
    Finish();
}

void CUpdatePODlg::CloseNow() {
    closeRequested_ = true;
    Finish();
}

void CUpdatePODlg::Finish() {
    if (state_ == State::Closed)
        return;
    pollTimer_->stop();
    SetState(State::Closed);
    QDialog::done(QDialog::Rejected);
}

void CUpdatePODlg::SetState(State state) {
    if (state_ == state)
        return;
    state_ = state;
    emit stateChanged(state);
}

void CUpdatePODlg::reject() {
    RequestClose();
}

void CUpdatePODlg::closeEvent(QCloseEvent* event) {
    if (state_ == State::Closed) {
        event->accept();
        return;
    }
    event->ignore();
    RequestClose();
}

}  // namespace tavik::gui
