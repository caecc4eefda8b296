#include "gui/link/LinkEvents.h"

#include <array>
#include <string>

#include "gui/link/LinkWorker.h"

namespace tavik::gui {

void LinkEvents::OnPortState(bool opened) {
    LinkWorker* w = &worker_;
    w->ToUi([w, opened] { emit w->portState(opened); });
}

void LinkEvents::OnAnswerState(AnswerState state) {
    LinkWorker* w = &worker_;
    if (state == AnswerState::Arrived) {
        // The local modem's version, as the status bar has always shown it; taken now, while the
        // transaction that brought it still holds the session.
        const std::array<uint8_t, 4> v = session_.LocalAnswer().fw_ver;
        w->ToUi([w, v] { emit w->answerArrived(v[0], v[1], v[2], v[3]); });
    } else {
        w->ToUi([w] { emit w->authorisationFailed(); });
    }
}

void LinkEvents::OnPasswordChanged(PasswordSource source, std::string_view password) {
    LinkWorker* w = &worker_;
    const QString text = QString::fromUtf8(password.data(), qsizetype(password.size()));
    w->ToUi([w, source, text] { emit w->passwordChanged(int(source), text); });
}

void LinkEvents::OnRemoteProgress(const RemoteProgress& progress) {
    LinkWorker* w = &worker_;
    w->ToUi([w, progress] { emit w->remoteProgress(progress.peer_id, progress.count, progress.state); });
}

}  // namespace tavik::gui
