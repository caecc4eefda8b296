#pragma once
// "Передача": the small progress window over the main window while a remote job runs. It shows the local
// modem's report on the remote session (the remote ID, the attempts, the state) as the link worker
// relays it, refreshes every 500 ms, and closes itself when the state turns to "OK" (auto-close). It is
// never left without a way out: the job that opened it closes it when it ends, whatever the result, and
// on a failed state it shows its "OK" button. Escape and the close box do nothing while the job runs.
//
// Around a remote job posted to the link worker, from any room (UI thread):
//
//     PostWithProgress(host.Worker(), host.Window(),
//                      [](ModemSession& session) { return session.ReadJournal(options); },
//                      [](LinkResult result) { ... });
//
// or by hand, when the job is posted elsewhere:
//
//     QPointer<CRemoteInfoDlg> info = CRemoteInfoDlg::Open(worker, window);
//     worker.Post(work, [info](auto result) { CRemoteInfoDlg::Finish(info); ... });
//
// The window does not block: the UI thread keeps running while it is shown (it is window-modal over the
// main window, which is busy with the job anyway).

#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <utility>

#include "gui/link/LinkWorker.h"

class QLabel;
class QPushButton;

namespace tavik::gui {

class CRemoteInfoDlg : public QDialog {
    Q_OBJECT
  public:
    enum Id { kPeerId = 1196, kCountId = 1197, kStateId = 1194, kOkId = 1 };
    static constexpr int kRefreshMs = 500;
    // The pause between the job's end and the window's close.
    static constexpr int kDonePauseMs = 10;

    // Shows the window over parent, following worker's remote progress; it deletes itself on closing.
    static QPointer<CRemoteInfoDlg> Open(LinkWorker& worker, QWidget* parent, bool autoClose = true);
    // The job is over: the window closes after kDonePauseMs. Nothing happens when it has gone already.
    static void Finish(const QPointer<CRemoteInfoDlg>& dialog);

    CRemoteInfoDlg(LinkWorker& worker, QWidget* parent = nullptr, bool autoClose = true);

    // One report of the local modem on the remote session.
    void ShowProgress(quint16 peerId, quint8 count, quint8 state);
    bool AutoClose() const { return autoClose_; }

    // Escape and the close box.
    void reject() override;

  signals:
    void closedByItself();

  private:
    void Refresh();
    void CloseNow();

    bool autoClose_;
    bool haveReport_ = false;
    bool closing_ = false;
    quint16 peer_ = 0;
    quint8 count_ = 0;
    RemoteState state_ = RemoteState::None;
    QLabel* peerValue_;
    QLabel* countValue_;
    QLabel* stateValue_;
    QPushButton* ok_;
    QTimer refresh_;
};

// Posts a job (as LinkWorker::Post does) with the progress window shown over parent until the job's
// result arrives; the window is closed before done runs, whatever the result. False, and no window,
// when the worker takes no more jobs.
template <class Work, class Done>
bool PostWithProgress(LinkWorker& worker, QWidget* parent, Work work, Done done) {
    QPointer<CRemoteInfoDlg> info = CRemoteInfoDlg::Open(worker, parent);
    const bool posted =
        worker.Post(std::move(work), [info, done = std::move(done)](auto&&... result) mutable {
            CRemoteInfoDlg::Finish(info);
            done(std::forward<decltype(result)>(result)...);
        });
    if (!posted)
        CRemoteInfoDlg::Finish(info);
    return posted;
}

// Runs a task (a job of one or more remote exchanges) with the progress window over owner until the
// task's result arrives. The window does not close itself at the first "OK": a reading of up to 28 blocks
// reports "OK" after each of them.
inline void RunWithProgress(LinkWorker& worker, QWidget* owner, LinkWorker::Task task) {
    QPointer<CRemoteInfoDlg> info = CRemoteInfoDlg::Open(worker, owner, false);
    const bool posted = worker.PostTask([info, task = std::move(task)](ModemSession& session) -> std::function<void()> {
        std::function<void()> deliver = task(session);
        return [info, deliver] {
            CRemoteInfoDlg::Finish(info);
            if (deliver)
                deliver();
        };
    });
    if (!posted)
        CRemoteInfoDlg::Finish(info);
}

}  // namespace tavik::gui
