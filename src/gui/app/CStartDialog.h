#pragma once
// "Ошибка связи": shown when no modem answered at start. While it is open a search runs as a job of the
// link worker: it asks the modem for its profile every 200 ms on the chosen port, and the dialog closes
// by itself when a modem answers (1), or when the operator decides to work without one (2). It closes
// only when the search has ended, so nothing else talks to the port while it is open.

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <memory>
#include <optional>

#include "core/profile/Profile.h"
#include "core/session/ModemSession.h"
#include "core/transport/Operator.h"
#include "core/transport/PortNames.h"

namespace tavik::gui {

class LinkWorker;

class CStartDialog : public QDialog {
    Q_OBJECT
  public:
    enum Id { kPortListId = 1061, kTextId = 1066, kContinueId = 2 };
    enum Result { kNone = 0, kFound = 1, kGaveUp = 2 };

    // names and currentPort: the port lists' entries and the one in use. person shows the box when a
    // port the operator picked cannot be opened. The dialog must go only after the search has ended (its
    // finished() signal) or the worker has stopped.
    CStartDialog(LinkWorker& worker, const PortNames& names, int currentPort, Operator& person,
                 QWidget* parent = nullptr);
    ~CStartDialog() override;

    // Starts the search and shows the dialog, modal to its parent; finished() follows its end.
    void Start();
    // Why the port could not be opened, under the dialog's text (empty: nothing shown).
    void ShowPortFailure(const QString& text);
    int SearchResult() const;
    // The profile of the GetProfile answer the search ended on. A modem that answered but refused the
    // login is found too, yet it sent no profile.
    const std::optional<Profile>& FoundProfile() const { return found_; }

    void accept() override { GiveUp(); }
    void reject() override { GiveUp(); }
    // Stops the search at its next pause (the dialog closes once it has ended).
    void GiveUp();

  signals:
    // The search opened a port the operator picked: its number and whether it opened.
    void portOpened(int port, bool opened);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    struct Search;
    struct Outcome {
        int result = kNone;
        std::optional<Profile> profile;
    };
    static Outcome RunSearch(const std::shared_ptr<Search>& search, ModemSession& session,
                             CStartDialog* dialog);
    void OnSearchDone(const Outcome& outcome);

    LinkWorker& worker_;
    Operator& person_;
    int currentPort_;
    QComboBox* list_;
    QLabel* failure_ = nullptr;
    QLabel* notDetected_ = nullptr;
    std::shared_ptr<Search> search_;
    std::optional<Profile> found_;
    bool searching_ = false;
};

}  // namespace tavik::gui
