#pragma once
// The port's notifications on the worker's thread, turned into the link worker's signals on the UI
// thread. Whatever a notification tells is copied at once, while the transaction that caused it holds
// the session; the window hears it in order with the jobs' results.

#include "core/session/ModemSession.h"
#include "core/transport/LinkObserver.h"

namespace tavik::gui {

class LinkWorker;

class LinkEvents final : public LinkObserver {
  public:
    LinkEvents(LinkWorker& worker, const ModemSession& session) : worker_(worker), session_(session) {}

    void OnPortState(bool opened) override;
    void OnAnswerState(AnswerState state) override;
    void OnPasswordChanged(PasswordSource source, std::string_view password) override;
    void OnRemoteProgress(const RemoteProgress& progress) override;

  private:
    LinkWorker& worker_;
    const ModemSession& session_;
};

}  // namespace tavik::gui
