#pragma once
// The port's notifications as queued Qt signals: the port calls on whatever thread runs the
// transaction, the main window hears them on the UI thread, and the transaction never waits for it.

#include <QObject>
#include <QString>
#include <array>

#include "core/protocol/ProtocolContext.h"
#include "core/transport/LinkObserver.h"

namespace tavik::gui {

class LinkNotifier : public QObject, public LinkObserver {
    Q_OBJECT
  public:
    // context: read at the moment an answer arrives, for the version bytes it carried.
    explicit LinkNotifier(const ProtocolContext& context, QObject* parent = nullptr);

    void OnPortState(bool opened) override;
    void OnAnswerState(AnswerState state) override;
    void OnPasswordChanged(PasswordSource source, std::string_view password) override;
    void OnRemoteProgress(const RemoteProgress& progress) override;

  signals:
    void portState(bool opened);
    // Arrived with the local modem's four version bytes, or authorisation failed.
    void answerArrived(quint8 major, quint8 minor, quint8 profileMajor, quint8 profileMinor);
    void authorisationFailed();
    void passwordChanged(int source, const QString& password);
    void remoteProgress(quint16 peerId, quint8 count, quint8 state);

  private:
    const ProtocolContext& context_;
};

}  // namespace tavik::gui
