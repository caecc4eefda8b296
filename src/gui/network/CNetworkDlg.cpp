/*
 * Builds the network dialog and runs its two jobs, the journal survey and the link test, on the
 * link worker. Each job stops the link monitor, marks the dialog busy, opens a progress window
 * whose Stop cancels it, and posts a task that returns a closure for the UI thread. The survey's
 * closure merges what was read into history_ and saves it. It then calls Refresh, which rebuilds
 * the table, map and chart from history_. The local id confirmed by a survey names the local
 * station afterwards.
 */
#include "gui/network/CNetworkDlg.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <ctime>

#include "core/access/ControllerList.h"
#include "core/data/AtomicFile.h"
#include "core/data/Settings.h"
#include "core/protocol/Cp1251.h"
#include "core/session/ModemSession.h"
#include "core/transport/Operator.h"
#include "gui/controls/UiText.h"
#include "gui/link/LinkWorker.h"
#include "gui/network/NetworkTexts.h"
#include "gui/network/NetworkViews.h"

namespace tavik::gui {
namespace t = network_text;
namespace {

// UserRole value of the entry for this modem; book stations store their id as a non-negative int,
// so it cannot match one.
constexpr int kLocalEntry = -1;

// Four upper-case hex digits, zero-padded: id 0x2a gives "002A".
QString IdText(uint16_t id) {
    return QStringLiteral("%1").arg(id, 4, 16, QLatin1Char('0')).toUpper();
}

// A number the table sorts as a number.
QTableWidgetItem* Number(long long value) {
    // Stored as a number rather than text, so sorting puts 9 before 10.
    auto* item = new QTableWidgetItem;
    item->setData(Qt::DisplayRole, value);
    return item;
}

QTableWidgetItem* OptionalNumber(const std::optional<int>& value) {
    return value ? Number(*value) : new QTableWidgetItem;
}

// The modem's calendar begins on 28 July 2001; its clock is shown as it stands, without a time zone.
QString ModemTimeText(int64_t stampMs) {
    // stampMs counts milliseconds from this origin: 86 400 000 gives "29.07.2001 00:00:00". Origin
    // and output are both UTC, so no local offset is added.
    const QDateTime origin(QDate(2001, 7, 28), QTime(0, 0), Qt::UTC);
    return origin.addMSecs(stampMs).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

}  // namespace

std::vector<CNetworkDlg::Station> CNetworkDlg::BookStations(const ControllerList& list) {
    // Names and passwords are converted from CP1251 to UTF-8; the id is cut to 16 bits.
    std::vector<Station> out;
    for (int i = 0; i < list.count(); ++i)
        out.push_back({uint16_t(list.Id(i)), QString::fromStdString(Cp1251ToUtf8(list.Name(i))),
                       Cp1251ToUtf8(list.Password(i))});
    return out;
}

CNetworkDlg::CNetworkDlg(WindowHost& host, std::vector<Station> book, QWidget* parent)
    : QDialog(parent), host_(host), book_(std::move(book)) {
    setObjectName(QStringLiteral("networkDialog"));
    setWindowTitle(T(t::kCaption));
    setAttribute(Qt::WA_DeleteOnClose);

    // Read before the table exists; the Refresh at the end of the constructor shows it.
    history_ = LoadSurveyHistory(HistoryPath());

    observers_ = new QListWidget(this);
    observers_->setObjectName(QStringLiteral("observers"));
    auto* local = new QListWidgetItem(T(t::kThisModem), observers_);
    // Only the local modem starts checked, so a first survey reads just the local journal.
    local->setData(Qt::UserRole, kLocalEntry);
    local->setCheckState(Qt::Checked);
    for (const Station& s : book_) {
        auto* item = new QListWidgetItem(IdText(s.id) + QStringLiteral("  ") + s.name, observers_);
        item->setData(Qt::UserRole, int(s.id));
        item->setCheckState(Qt::Unchecked);
    }
    observers_->setCurrentRow(0);

    // Both thresholds range over -128..0, and any change redraws everything through Refresh.
    const auto level = [this](int value, const char* name) {
        auto* box = new QSpinBox(this);
        box->setObjectName(QLatin1String(name));
        box->setRange(-128, 0);
        box->setValue(value);
        connect(box, &QSpinBox::valueChanged, this, &CNetworkDlg::Refresh);
        return box;
    };
    low_ = level(-95, "lowLevel");
    good_ = level(-80, "goodLevel");
    requests_ = new QSpinBox(this);
    requests_->setObjectName(QStringLiteral("requests"));
    requests_->setRange(1, 100);
    requests_->setValue(10);
    survey_ = new QPushButton(T(t::kSurvey), this);
    survey_->setObjectName(QStringLiteral("survey"));
    test_ = new QPushButton(T(t::kLinkTest), this);
    test_->setObjectName(QStringLiteral("linkTest"));
    connect(survey_, &QPushButton::clicked, this, [this] { Survey(); });
    connect(test_, &QPushButton::clicked, this, [this] { TestLink(); });

    // Ten columns, in the order of the headers below and of the items Refresh puts in each row.
    table_ = new QTableWidget(0, 10, this);
    table_->setObjectName(QStringLiteral("stations"));
    QStringList headers;
    for (const char* h : {t::kStation, t::kName, t::kReceived, t::kSent, t::kAtt, t::kLevelMin,
                          t::kLevelMedian, t::kLevelMax, t::kLastHeard, t::kLow})
        headers << T(h);
    table_->setHorizontalHeaderLabels(headers);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    connect(table_, &QTableWidget::itemSelectionChanged, this, &CNetworkDlg::ShowChart);
    map_ = new CNetworkMap(this);
    chart_ = new CLevelChart(this);
    tabs_ = new QTabWidget(this);
    tabs_->addTab(table_, T(t::kStationsTab));
    tabs_->addTab(map_, T(t::kMapTab));
    tabs_->addTab(chart_, T(t::kChartTab));
    result_ = new QLabel(this);
    result_->setObjectName(QStringLiteral("result"));
    result_->setWordWrap(true);

    auto* side = new QVBoxLayout;
    side->addWidget(new QLabel(T(t::kObservers), this));
    side->addWidget(observers_, 1);
    const auto row = [&](const char* text, QWidget* w) {
        auto* r = new QHBoxLayout;
        r->addWidget(new QLabel(T(text), this), 1);
        r->addWidget(w);
        side->addLayout(r);
    };
    row(t::kLowLevel, low_);
    row(t::kGoodLevel, good_);
    side->addWidget(survey_);
    row(t::kRequests, requests_);
    side->addWidget(test_);
    auto* close = new QPushButton(T(t::kClose), this);
    close->setObjectName(QStringLiteral("close"));
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    side->addStretch();
    side->addWidget(close);

    auto* main = new QHBoxLayout;
    main->addLayout(side);
    auto* right = new QVBoxLayout;
    right->addWidget(tabs_, 1);
    right->addWidget(result_);
    main->addLayout(right, 1);
    setLayout(main);
    resize(900, 520);
    Refresh();
}

CNetworkDlg::~CNetworkDlg() {
    // A survey still running is given up; its result finds no window and is dropped.
    if (busy_)
        host_.Worker().CancelJob();
}

std::string CNetworkDlg::HistoryPath() const {
    return host_.DataFolder() + "/" + kSurveyHistoryFileName;
}

QString CNetworkDlg::Result() const {
    return result_->text();
}

QString CNetworkDlg::NameOf(uint16_t id) const {
    // Until a survey has confirmed the local id, the local station gets its book name or none.
    if (localId_ && id == *localId_)
        return T(t::kThisModem);
    for (const Station& s : book_)
        if (s.id == id)
            return s.name;
    return {};
}

RemoteTarget CNetworkDlg::TargetOf(const Station& s) const {
    const Settings& settings = host_.WindowSettings();
    // Retry count and timeout come from the window settings as they stand when the job is set up.
    return RemoteTarget{s.id, s.password, uint32_t(settings.txRetry), uint32_t(settings.txTimeout)};
}

void CNetworkDlg::ChooseStations(const std::vector<uint16_t>& ids, bool local) {
    for (int i = 0; i < observers_->count(); ++i) {
        QListWidgetItem* item = observers_->item(i);
        const int id = item->data(Qt::UserRole).toInt();
        const bool chosen =
            id == kLocalEntry ? local : std::find(ids.begin(), ids.end(), uint16_t(id)) != ids.end();
        item->setCheckState(chosen ? Qt::Checked : Qt::Unchecked);
        // The last chosen book station becomes the current row, the one TestLink tests.
        if (chosen && id != kLocalEntry)
            observers_->setCurrentItem(item);
    }
}

void CNetworkDlg::EndJob(bool restartMonitor) {
    // progress_ is a QPointer, so it is null once the window has closed and deleted itself.
    if (progress_)
        progress_->close();
    SetBusy(false);
    // Restarted only if the job found the monitor running.
    if (restartMonitor)
        host_.Worker().StartMonitor();
}

void CNetworkDlg::SetBusy(bool busy) {
    busy_ = busy;
    survey_->setEnabled(!busy);
    test_->setEnabled(!busy);
    observers_->setEnabled(!busy);
}

QProgressDialog* CNetworkDlg::OpenProgress(const char* text, int steps) {
    auto* progress = new QProgressDialog(T(text), T(t::kStop), 0, steps, this);
    progress->setObjectName(QStringLiteral("networkProgress"));
    progress->setWindowTitle(T(t::kCaption));
    progress->setAttribute(Qt::WA_DeleteOnClose);
    // Shown at once and neither closed nor reset at the maximum, so only EndJob closes it.
    progress->setMinimumDuration(0);
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    progress->setValue(0);
    LinkWorker& worker = host_.Worker();
    // Stop only asks the worker to cancel; the buttons stay disabled until the job's closure calls
    // EndJob.
    connect(progress, &QProgressDialog::canceled, this, [&worker] { worker.CancelJob(); });
    progress_ = progress;
    progress->show();
    return progress;
}

bool CNetworkDlg::Survey() {
    LinkWorker& worker = host_.Worker();
    // Refused while this dialog is busy or the worker reports a job of its own.
    if (busy_ || worker.Busy())
        return false;
    bool local = false;
    std::vector<Station> chosen;
    for (int i = 0; i < observers_->count(); ++i) {
        const QListWidgetItem* item = observers_->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        const int id = item->data(Qt::UserRole).toInt();
        // The local entry matches no book id, so it only sets the flag.
        if (id == kLocalEntry)
            local = true;
        for (const Station& s : book_)
            if (int(s.id) == id)
                chosen.push_back(s);
    }
    std::vector<RemoteTarget> targets;
    for (const Station& s : chosen)
        targets.push_back(TargetOf(s));
    const bool monitor = worker.MonitorRunning();
    worker.StopMonitor();
    SetBusy(true);
    // One step per remote station plus one for the local journal: three stations and the local
    // modem give a range of 0..4.
    OpenProgress(t::kSurveying, int(targets.size()) + (local ? 1 : 0));
    // The dialog deletes itself on close, so the task and its closures reach it through a QPointer
    // and do nothing once it is gone.
    QPointer<CNetworkDlg> self(this);
    const int64_t now = int64_t(std::time(nullptr));
    const bool posted = worker.PostTask([self, local, targets, now, monitor, &worker](ModemSession& session) {
        const std::optional<RemoteTarget> previous = session.Target();
        std::vector<ObserverReading> readings;
        std::vector<uint16_t> failed;
        // The target is cleared so the local modem itself is asked for its id, even in remote
        // mode. The previous target is put back after the reads.
        session.SetTarget(std::nullopt);
        const std::optional<uint16_t> localId = session.ConfirmLocalId({300, false, false});
        int step = 0;
        const auto report = [&] {
            ++step;
            worker.Report([self, step] {
                if (self && self->progress_)
                    self->progress_->setValue(step);
            });
        };
        // The local journal is read only when its id was confirmed and the job is not yet stopped.
        // Otherwise a requested local read is listed as failed under id 0, which the result shows
        // as this modem.
        if (local && localId && !session.Cancelled()) {
            readings.push_back(ReadObserver(session, *localId, now));
            report();
        } else if (local) {
            failed.push_back(0);
        }
        for (const RemoteTarget& target : targets) {
            // A stop ends the loop between stations, so readings hold only the stations read
            // before it.
            if (session.Cancelled())
                break;
            session.SetTarget(target);
            readings.push_back(ReadObserver(session, target.id, now));
            report();
        }
        session.SetTarget(previous);
        const bool stopped = session.Cancelled();
        return std::function<void()>([self, readings, failed, localId, stopped, monitor] {
            if (!self)
                return;
            CNetworkDlg& d = *self;
            d.EndJob(monitor);
            if (localId)
                d.localId_ = localId;
            std::vector<HeardRecord> records;
            QStringList lines;
            for (const ObserverReading& r : readings) {
                records.insert(records.end(), r.records.begin(), r.records.end());
                // A failed reading still adds whatever records it carries and names its observer
                // in the result.
                if (!r.ok)
                    lines << T(t::kReadFailedFormat).arg(IdText(r.observer));
            }
            for (uint16_t id : failed)
                lines << T(t::kReadFailedFormat).arg(id ? IdText(id) : T(t::kThisModem));
            // Merge returns how many records were new, and the file is written only then. A failed
            // write is reported while the merged history stays in memory.
            const std::size_t added = d.history_.Merge(records);
            std::string error;
            if (added > 0 && !SaveSurveyHistory(d.HistoryPath(), d.history_, error))
                d.host_.Person().ShowMessage(error, "", MessageIcon::Warning);
            if (stopped)
                lines << T(t::kSurveyStopped);
            // Last line: records read this time, how many were new, and the history's total, e.g.
            // 40, 12 and 312.
            lines << T(t::kSurveyDoneFormat).arg(records.size()).arg(added).arg(d.history_.Records().size());
            d.result_->setText(lines.join(QLatin1Char('\n')));
            d.Refresh();
            emit d.surveyDone();
        });
    });
    if (!posted)
        EndJob(false);
    return posted;
}

bool CNetworkDlg::TestLink() {
    LinkWorker& worker = host_.Worker();
    if (busy_ || worker.Busy())
        return false;
    const QListWidgetItem* item = observers_->currentItem();
    // With no current row the local entry is assumed. It matches no book station, so the test is
    // refused.
    const int id = item ? item->data(Qt::UserRole).toInt() : kLocalEntry;
    const Station* station = nullptr;
    for (const Station& s : book_)
        if (int(s.id) == id)
            station = &s;
    if (!station) {
        result_->setText(T(t::kNoTarget));
        return false;
    }
    const RemoteTarget target = TargetOf(*station);
    // requests_ ranges over 1..100, and the progress window has one step per request.
    const unsigned count = unsigned(requests_->value());
    const bool monitor = worker.MonitorRunning();
    worker.StopMonitor();
    SetBusy(true);
    OpenProgress(t::kTesting, int(count));
    QPointer<CNetworkDlg> self(this);
    const bool posted = worker.PostTask([self, target, count, monitor, &worker](ModemSession& session) {
        const std::optional<RemoteTarget> previous = session.Target();
        session.SetTarget(std::nullopt);
        // Asked with the target cleared, as in Survey; an unconfirmed id is passed on as 0.
        const uint16_t localId = session.ConfirmLocalId({300, false, false}).value_or(0);
        session.SetTarget(target);
        // The count of finished requests drives the progress bar; the second argument is ignored.
        const LinkTestResult result = RunLinkTest(session, count, localId, [&](unsigned done, bool) {
            worker.Report([self, done] {
                if (self && self->progress_)
                    self->progress_->setValue(int(done));
            });
        });
        session.SetTarget(previous);
        return std::function<void()>([self, result, monitor] {
            if (!self)
                return;
            CNetworkDlg& d = *self;
            d.EndJob(monitor);
            QString text;
            // With no success there are no round-trip times, so only the id and request count are
            // shown.
            if (result.successes == 0) {
                text = T(t::kLinkTestNoneFormat).arg(IdText(result.id)).arg(result.count);
            } else {
                // The round-trip minimum, median and maximum are read only here, where at least
                // one request succeeded.
                text = T(t::kLinkTestFormat)
                           .arg(IdText(result.id))
                           .arg(result.successes)
                           .arg(result.count)
                           .arg(*result.rttMin)
                           .arg(*result.rttMedian)
                           .arg(*result.rttMax);
                // The remote side's view, when present, adds its received count and median level,
                // or a note that it has no level.
                if (result.remoteView && result.remoteView->levelMedian)
                    text += QLatin1Char('\n') + T(t::kRemoteViewFormat)
                                                    .arg(result.remoteView->received)
                                                    .arg(*result.remoteView->levelMedian);
                else if (result.remoteView)
                    text += QLatin1Char('\n') + T(t::kRemoteViewNone);
            }
            d.result_->setText(text);
            emit d.linkTestDone();
        });
    });
    if (!posted)
        EndJob(false);
    return posted;
}

void CNetworkDlg::Refresh() {
    const int low = low_->value(), good = good_->value();
    const SurveySummary summary =
        Summarize(history_.Records(), low, [this](uint16_t id) { return NameOf(id).toStdString(); });
    // Sorting is off while rows are filled; with it on, each setItem could move the row being
    // filled and scatter its cells.
    table_->setSortingEnabled(false);
    table_->setRowCount(int(summary.stations.size()));
    for (int r = 0; r < int(summary.stations.size()); ++r) {
        const StationSummary& s = summary.stations[std::size_t(r)];
        auto* id = new QTableWidgetItem(IdText(s.id));
        // The id rides on column 0 so ShowChart finds the station after the user re-sorts the
        // table.
        id->setData(Qt::UserRole, int(s.id));
        QTableWidgetItem* items[] = {
            id,
            new QTableWidgetItem(QString::fromStdString(s.name)),
            Number(s.received),
            Number(s.sent),
            Number(s.att),
            OptionalNumber(s.levelMin),
            OptionalNumber(s.levelMedian),
            OptionalNumber(s.levelMax),
            new QTableWidgetItem(s.lastHeardMs ? ModemTimeText(*s.lastHeardMs) : QString()),
            Number(s.low)};
        for (int c = 0; c < 10; ++c) {
            // A row is coloured by its median level against both thresholds; one without a level
            // keeps the default background.
            if (s.levelMedian)
                items[c]->setBackground(RowColour(ClassOf(*s.levelMedian, low, good)));
            table_->setItem(r, c, items[c]);
        }
    }
    table_->setSortingEnabled(true);
    table_->resizeColumnsToContents();
    // Without a confirmed local id the map is given 0 as the local station.
    map_->Show(
        localId_.value_or(0), summary.links, [this](uint16_t id) { return NameOf(id); }, low, good);
    ShowChart();
}

void CNetworkDlg::ShowChart() {
    const QList<QTableWidgetItem*> selected = table_->selectedItems();
    if (selected.isEmpty()) {
        chart_->Show({}, {}, low_->value(), good_->value());
        return;
    }
    // The id comes from column 0 of the selected row, whichever cell was clicked.
    const QTableWidgetItem* idItem = table_->item(selected.first()->row(), 0);
    const uint16_t id = uint16_t(idItem->data(Qt::UserRole).toInt());
    // As the local modem hears the station when it does; otherwise as whoever hears it.
    const auto heard = [&](const HeardRecord& r) {
        // Only received records about the station count, not those it logs about itself.
        return r.way == HeardRecord::Way::Received && r.Station() == id && r.observer != id;
    };
    // If the local modem ever heard the station, only its records are plotted. A station heard by
    // the local modem and by 0012 shows only the local modem's points.
    const bool byLocal =
        localId_ && std::any_of(history_.Records().begin(), history_.Records().end(),
                                [&](const HeardRecord& r) { return heard(r) && r.observer == *localId_; });
    std::vector<CLevelChart::Point> points;
    for (const HeardRecord& r : history_.Records())
        if (heard(r) && (!byLocal || r.observer == *localId_))
            points.push_back({r.stampMs, r.level});
    QString title = IdText(id);
    if (!NameOf(id).isEmpty())
        title += QStringLiteral(" ") + NameOf(id);
    chart_->Show(title, std::move(points), low_->value(), good_->value());
}

}  // namespace tavik::gui
