/*
 * Shows the remote session's progress and closes when told to. Each report from the link worker is
 * stored by ShowProgress and painted at once. The 500 ms timer repaints the same stored values and
 * hides nothing new. Finish marks the window as closing and calls CloseNow after a short pause.
 * CloseNow stops the timer and accepts, and WA_DeleteOnClose then deletes the window. From the
 * moment closing_ is set, Refresh paints nothing and cannot auto-close a second time.
 */
#include "gui/remote/CRemoteInfoDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/controls/ControlTag.h"
#include "gui/controls/UiText.h"
#include "gui/remote/RemoteTexts.h"

namespace tavik::gui {

namespace t = remote_text;

// The returned QPointer turns null once the window deletes itself on closing, which is how Finish
// can tell that the window has already gone.
QPointer<CRemoteInfoDlg> CRemoteInfoDlg::Open(LinkWorker& worker, QWidget* parent, bool autoClose) {
    auto* dialog = new CRemoteInfoDlg(worker, parent, autoClose);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

void CRemoteInfoDlg::Finish(const QPointer<CRemoteInfoDlg>& dialog) {
    if (!dialog)
        return;
    // Set at once rather than in the timer, so reports arriving during the pause neither repaint
    // the window nor trigger the auto-close.
    dialog->closing_ = true;
    // The dialog is the timer's context object, so the call is dropped if the window is deleted
    // first; d is checked again inside for the same reason.
    QTimer::singleShot(kDonePauseMs, dialog.data(), [d = dialog] {
        if (d)
            d->CloseNow();
    });
}

CRemoteInfoDlg::CRemoteInfoDlg(LinkWorker& worker, QWidget* parent, bool autoClose)
    : QDialog(parent), autoClose_(autoClose) {
    Tag(this, "remoteInfoDialog", 161);
    setWindowTitle(T(t::kProgressCaption));
    // No close box: only the job or the "OK" of a failed session close the window.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) &
                   ~(Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint));

    peerValue_ = Tag(new QLabel(this), "peerValue", kPeerId);
    countValue_ = Tag(new QLabel(this), "countValue", kCountId);
    stateValue_ = Tag(new QLabel(this), "stateValue", kStateId);
    for (QLabel* value : {peerValue_, countValue_, stateValue_})
        value->setMinimumWidth(110);
    ok_ = Tag(new QPushButton(T(t::kOk), this), "okButton", kOkId);
    ok_->hide();
    connect(ok_, &QPushButton::clicked, this, &CRemoteInfoDlg::CloseNow);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(T(t::kId), this), 0, 0);
    grid->addWidget(peerValue_, 0, 1);
    grid->addWidget(new QLabel(T(t::kAttemptsLeft), this), 1, 0);
    grid->addWidget(countValue_, 1, 1);
    grid->addWidget(new QLabel(T(t::kStatus), this), 2, 0);
    grid->addWidget(stateValue_, 2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(ok_, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(&worker, &LinkWorker::remoteProgress, this, &CRemoteInfoDlg::ShowProgress);
    refresh_.setInterval(kRefreshMs);
    connect(&refresh_, &QTimer::timeout, this, &CRemoteInfoDlg::Refresh);
    refresh_.start();
}

void CRemoteInfoDlg::ShowProgress(quint16 peerId, quint8 count, quint8 state) {
    peer_ = peerId;
    count_ = count;
    state_ = RemoteStateOf(state);
    haveReport_ = true;
    Refresh();
}

void CRemoteInfoDlg::Refresh() {
    // Until the local modem's first report the window shows nothing rather than a stale session.
    if (!haveReport_ || closing_)
        return;
    // The peer ID is shown as four upper-case hex digits, zero-padded, so 0x1a3 reads "01A3".
    peerValue_->setText(QStringLiteral("%1").arg(peer_, 4, 16, QLatin1Char('0')).toUpper());
    countValue_->setText(QString::number(count_));
    stateValue_->setText(T(RemoteStateText(state_, RemoteStateView::Progress)));
    // The button shows for every state except Connecting and Answered, so a failed session always
    // leaves the operator a way to close the window.
    ok_->setVisible(state_ != RemoteState::Connecting && state_ != RemoteState::Answered);
    // Only an auto-closing window ends itself at "OK". Without autoClose, the window waits for
    // Finish from the job that opened it.
    if (state_ == RemoteState::Answered && autoClose_) {
        emit closedByItself();
        CloseNow();
    }
}

void CRemoteInfoDlg::CloseNow() {
    closing_ = true;
    refresh_.stop();
    // Ends as OK whatever closed it.
    QDialog::accept();
}

void CRemoteInfoDlg::reject() {
    // Escape and the close box are ignored: the job decides when the window goes.
}

}  // namespace tavik::gui
