#pragma once
// "Ошибка связи": shown when no modem answered at start. While it is open a search thread asks the
// modem for its profile every 200 ms on the chosen port; the dialog closes by itself when a modem
// answers (1), or when the operator decides to work without one (2). It closes only when the search
// thread has ended, so nothing else talks to the port while it is open.

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <atomic>
#include <functional>
#include <thread>

#include "core/transport/CSerialPort.h"
#include "core/transport/WakeEvent.h"

namespace tavik::gui {

class CStartDialog : public QDialog {
    Q_OBJECT
  public:
    enum Id { kPortListId = 1061, kTextId = 1066, kContinueId = 2 };
    enum Result { kNone = 0, kFound = 1, kGaveUp = 2 };

    // portState tells the main window what became of a port the operator picked (on the search thread).
    // person shows the box when that port cannot be opened.
    CStartDialog(CSerialPort& port, Operator& person, std::function<void(bool)> portState,
                 QWidget* parent = nullptr);
    ~CStartDialog() override;

    // Starts the search and shows the dialog, modal to its parent; finished() follows its end.
    void Start();
    int SearchResult() const { return result_.load(); }
    // True when the search ended on a GetProfile answer. A modem that answered but refused the login is
    // found too, yet it sent no profile.
    bool ProfileArrived() const { return profileArrived_.load(); }

    void accept() override { GiveUp(); }
    void reject() override { GiveUp(); }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void GiveUp();
    void Search();
    void OnSearchDone(int result);

    CSerialPort& port_;
    Operator& person_;
    std::function<void(bool)> portState_;
    QComboBox* list_;
    WakeEvent wake_;
    std::atomic<bool> portChanged_{false};
    std::atomic<int> chosenPort_{1};
    std::atomic<int> result_{kNone};
    std::atomic<bool> profileArrived_{false};
    std::thread search_;
};

}  // namespace tavik::gui
