#pragma once
// "Сеть": which stations the modems hear and how well, read from their air journals, kept as a history
// in the program folder between surveys; a station table, a map of who hears whom, a station's level over
// time, and the link test. Reading runs on the link worker with a progress window that can stop it.

#include <QDialog>
#include <QPointer>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/service/NetworkSurvey.h"
#include "core/session/RemoteTarget.h"
#include "gui/link/WindowHost.h"

class QLabel;
class QListWidget;
class QProgressDialog;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTabWidget;

namespace tavik {
class ControllerList;
}

namespace tavik::gui {

class CLevelChart;
class CNetworkMap;

class CNetworkDlg : public QDialog {
    Q_OBJECT
  public:
    // A remote modem the survey may read: from the address book.
    struct Station {
        uint16_t id = 0;
        QString name;
        std::string password;  // UTF-8
    };
    CNetworkDlg(WindowHost& host, std::vector<Station> book, QWidget* parent = nullptr);
    ~CNetworkDlg() override;

    // The address book's stations, as the dialog offers them.
    static std::vector<Station> BookStations(const ControllerList& list);

    // What the buttons do; false when the link is busy (or, for the link test, no station is chosen).
    bool Survey();
    bool TestLink();
    // The modems whose journals a survey reads: the local one and the chosen stations of the book.
    void ChooseStations(const std::vector<uint16_t>& ids, bool local = true);

    const SurveyHistory& History() const { return history_; }
    QTableWidget* Table() const { return table_; }
    CNetworkMap* Map() const { return map_; }
    CLevelChart* Chart() const { return chart_; }
    QString Result() const;
    // The history's file in the program folder.
    std::string HistoryPath() const;

  signals:
    void surveyDone();
    void linkTestDone();

  private:
    void Refresh();
    void ShowChart();
    void SetBusy(bool busy);
    // A job's end: its progress window closed, the buttons back, the link monitor as it was.
    void EndJob(bool restartMonitor);
    QProgressDialog* OpenProgress(const char* text, int steps);
    QString NameOf(uint16_t id) const;
    RemoteTarget TargetOf(const Station& s) const;

    WindowHost& host_;
    std::vector<Station> book_;
    SurveyHistory history_;
    std::optional<uint16_t> localId_;
    QListWidget* observers_;
    QSpinBox* low_;
    QSpinBox* good_;
    QSpinBox* requests_;
    QPushButton* survey_;
    QPushButton* test_;
    QTabWidget* tabs_;
    QTableWidget* table_;
    CNetworkMap* map_;
    CLevelChart* chart_;
    QLabel* result_;
    QPointer<QProgressDialog> progress_;
    bool busy_ = false;
};

}  // namespace tavik::gui
