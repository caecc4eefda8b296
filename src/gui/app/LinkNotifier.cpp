/*
 * Turns each link observer call into one Qt signal with the same data in Qt types; only an arrived
 * answer reads the shared context, for the local modem's version bytes.
 */
#include "gui/app/LinkNotifier.h"

namespace tavik::gui {

LinkNotifier::LinkNotifier(const ProtocolContext& context, QObject* parent)
    : QObject(parent), context_(context) {}

void LinkNotifier::OnPortState(bool opened) {
    emit portState(opened);
}

void LinkNotifier::OnAnswerState(AnswerState state) {
    // Every state other than Arrived is reported as failed authorisation.
    if (state == AnswerState::Arrived) {
        // Copied now, on the transaction's thread, while nothing else writes the context.
        const std::array<uint8_t, 4> v = context_.local_answer.fw_ver;
        emit answerArrived(v[0], v[1], v[2], v[3]);
    } else {
        emit authorisationFailed();
    }
}

void LinkNotifier::OnPasswordChanged(PasswordSource source, std::string_view password) {
    // UTF-8 decoded by explicit length, so the view need not end in a null.
    emit passwordChanged(int(source), QString::fromUtf8(password.data(), qsizetype(password.size())));
}

void LinkNotifier::OnRemoteProgress(const RemoteProgress& progress) {
    emit remoteProgress(progress.peer_id, progress.count, progress.state);
}

}  // namespace tavik::gui
