#include "gui/service/CUpdatePODlg.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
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

namespace {

QFont BoldFont(const QFont& base) {
    QFont bold = base;
    bold.setBold(true);
    bold.setPixelSize(14);
    return bold;
}

}  // namespace

CUpdatePODlg::CUpdatePODlg(LinkWorker& worker, Operator& person, const QString& filePath, QWidget* parent,
                           Options options)
    : QDialog(parent), worker_(worker), person_(person), filePath_(filePath), options_(std::move(options)) {
    Tag(this, "updateDialog", kDialogId);
    setWindowTitle(T(t::kUpdateCaption));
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
    updating_ = Tag(new QLabel(T(t::kUpdating), this), "updatingLabel", kUpdatingId);
    updating_->setAlignment(Qt::AlignCenter);
    updating_->setFont(bold);
    close_ = Tag(new QPushButton(T(t::kClose), this), "closeButton", kCloseId);
    close_->setDefault(true);
    for (QPushButton* b : {choose_, update_})
        b->setAutoDefault(false);
    update_->setEnabled(false);

    auto* grid = new QGridLayout;
    const auto caption = [this](const char* text) {
        auto* label = new QLabel(T(text), this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };
    grid->addWidget(caption(t::kModemVersion), 0, 0);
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

    pollTimer_ = new QTimer(this);
    pollTimer_->setSingleShot(true);
    connect(pollTimer_, &QTimer::timeout, this, &CUpdatePODlg::Poll);
    connect(choose_, &QPushButton::clicked, this, &CUpdatePODlg::OnChoose);
    connect(update_, &QPushButton::clicked, this, [this] {
        if (state_ != State::Idle || closeRequested_ || !imageValid_)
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

void CUpdatePODlg::Start() {
    LoadFile();
    Poll();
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
        self->modemVersion_->setText(VersionLabel(loaded.modemVersion));
        self->imageValid_ = ShowLoadedImage(loaded, path, self->file_, self->fileVersion_, self->update_);
        if (self->state_ != State::Idle)
            self->update_->setEnabled(false);
        emit self->imageShown();
        if (self->closeRequested_ && !self->JobInFlight())
            self->Finish();
    });
}

void CUpdatePODlg::Poll() {
    if (state_ != State::Idle || closeRequested_ || pollInFlight_)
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

namespace {

// The image's blocks: the header block and the body's, as its header counts them.
uint32_t ImageBlocks(const UpdateState& u) {
    if (!u.image)
        return 0;
    return (uint32_t(u.image[0]) | uint32_t(u.image[1]) << 8 | uint32_t(u.image[2]) << 16 |
            uint32_t(u.image[3]) << 24) +
           1;
}

}  // namespace

void CUpdatePODlg::StartUpdate() {
    updateRequested_ = false;
    pollTimer_->stop();
    wake_->Reset();
    SetState(State::Transferring);
    update_->setEnabled(false);
    choose_->setEnabled(false);
    ++jobs_;
    QPointer<CUpdatePODlg> self(this);
    LinkWorker* worker = &worker_;
    auto wake = wake_;
    worker_.Post(
        [self, worker, wake](ModemSession& session) {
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
            return UpdateEnd{outcome, *stand, ImageBlocks(update)};
        },
        [self](UpdateEnd end) {
            if (!self)
                return;
            --self->jobs_;
            self->OnUpdateEnd(end);
        },
        JobKind::Background);
}

void CUpdatePODlg::OnUpdateEnd(const UpdateEnd& end) {
    switch (end.outcome) {
        case UpdateOutcome::Done:
            person_.ShowMessage(t::kUpdateDone, "", MessageIcon::None);
            BackToIdle();
            return;
        case UpdateOutcome::SameVersion:
            person_.ShowMessage(t::kSameVersion, "", MessageIcon::Warning);
            BackToIdle();
            return;
        case UpdateOutcome::NotConfirmed:
            person_.ShowMessage(t::kNotConfirmed, "", MessageIcon::Error);
            closeRequested_ = true;
            Finish();
            return;
        case UpdateOutcome::Cancelled:
            closeRequested_ = true;
            Finish();
            return;
        case UpdateOutcome::Failed:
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

void CUpdatePODlg::OnChoose() {
    if (state_ != State::Idle || closeRequested_)
        return;
    const QString path =
        options_.chooseFile ? options_.chooseFile(this, filePath_) : ChooseImageFile(this, filePath_);
    if (path.isEmpty())
        return;
    ChooseFile(path);
}

void CUpdatePODlg::ChooseFile(const QString& path) {
    if (state_ != State::Idle)
        return;
    filePath_ = path;
    LoadFile();
}

void CUpdatePODlg::RequestClose() {
    closeRequested_ = true;
    pollTimer_->stop();
    // A transfer ends after the request in flight; a poll or a load when it has been answered; the wait
    // for the restarted modem runs to its end (the modem is writing its flash meanwhile).
    if (state_ == State::Transferring)
        wake_->Set();
    if (!JobInFlight())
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
