#include "gui/service/CalibrationCommands.h"

#include "core/protocol/Cp1251.h"
#include "core/service/PhaseGainSearch.h"
#include "core/service/ServiceStrings.h"
#include "core/service/TestTransmit.h"
#include "gui/controls/UiText.h"
#include "gui/link/LinkWorker.h"
#include "gui/pages/CTab3_Air.h"
#include "gui/pages/SpinButton.h"
#include "gui/service/CalibrationTexts.h"
#include "gui/service/ServiceCommands.h"

namespace tavik::gui {

namespace t = calibration_text;

namespace {
constexpr ExchangeOptions kWindowExchange{1000, true, true};
}  // namespace

CalibrationCommands::CalibrationCommands(WindowHost& host, ServiceCommands& service, CTab3_Air* air,
                                         QObject* parent)
    : QObject(parent), host_(host), service_(service), air_(air) {
    page_ = new CTab5_Adv(host_.Window());
    CTab5_Adv::Hooks hooks;
    hooks.sendTestTx = [this](const CTab5_Adv::TestTxFields& f, std::function<void(bool)> done) {
        SendTestTx(f, std::move(done));
    };
    hooks.calibrate = [this] { Calibrate(); };
    // The page's "Считать" buttons are the Identification page's readings, which refresh both pages.
    hooks.readIdentification = [this] { service_.ReadIdentification(); };
    hooks.writeIdentification = [this](const QString& text) { WriteIdentification(text); };
    hooks.readNotes = [this] { service_.ReadNotes(); };
    hooks.writeNote = [this](int group, const QString& text) { WriteNote(group, text); };
    hooks.bandChosen = [this](int band) {
        if (air_)
            air_->SetBand(band);
    };
    hooks.powerChosen = [this](int level) {
        if (air_)
            air_->SelectPowerPosition(level);
    };
    hooks.showRange = [this](const QString& text) { host_.SetStatus(WindowHost::Status::Range, text); };
    for (QWidget* control : page_->ModemControls())
        host_.AddModemControl(control);
    hooks.setAvailable = [this](QWidget* control, bool available) { host_.SetAvailable(control, available); };
    hooks.clock = &host_.Worker().GetClock();
    page_->SetHooks(std::move(hooks));
    // The states of creation, now through the window's gates.
    host_.SetAvailable(page_->findChild<QWidget*>(QStringLiteral("calibrateButton")), false);
    page_->ResetEditing();
    host_.AddPage(WindowHost::Tab::Calibration, page_);
    host_.WatchServiceMode(this, [this](bool on) { OnServiceModeChanged(on); });
    FollowService();

    connect(host_.AddCommand(WindowHost::Menu::Service, t::kTestModeItem, kTestModeCommand, "testModeAction",
                             true),
            &QAction::triggered, this, &CalibrationCommands::OpenTestMode);
}

void CalibrationCommands::SendTestTx(const CTab5_Adv::TestTxFields& f, std::function<void(bool)> done) {
    host_.Worker().Post(
        [f](ModemSession& session) {
            return session.SetTestTx(f.duration, f.pattern, f.powerCode, f.offset, kTestTxExchange);
        },
        [done = std::move(done)](LinkResult r) {
            if (done)
                done(r.ok());
        });
}

void CalibrationCommands::Calibrate() {
    QPointer<CTab5_Adv> page(page_);
    host_.Worker().Post([](ModemSession& session) { return RunPhaseGainCalibration(session); },
                        [page](const PhaseGainResult& r) {
                            // A run that ended early leaves the page's values as they were.
                            if (page && r.completed)
                                page->ShowCalibration(r.phase, r.gain);
                        });
}

std::optional<std::string> CalibrationCommands::ForModem(const QString& text) {
    std::string bad;
    std::optional<std::string> converted = Utf8ToCp1251(text.toStdString(), &bad);
    if (!converted) {
        host_.Person().ShowMessage(T(t::kNotStorable).arg(QString::fromStdString(bad)).toStdString(), "",
                                   MessageIcon::Warning);
        return std::nullopt;
    }
    if (!FormatContainer(*converted)) {
        // The modem's container holds 499 characters; a longer text is never cut.
        host_.Person().ShowMessage(T(t::kTooLongFormat).arg(int(kMaxServiceText)).toStdString(), "",
                                   MessageIcon::Warning);
        return std::nullopt;
    }
    return converted;
}

void CalibrationCommands::WriteIdentification(const QString& text) {
    const std::optional<std::string> converted = ForModem(text);
    if (!converted)
        return;
    host_.Worker().Post(
        [text = *converted](ModemSession& session) { return WriteStringGroup(session, text, 0); },
        [](bool) {});
}

void CalibrationCommands::WriteNote(int group, const QString& text) {
    const std::optional<std::string> converted = ForModem(text);
    if (!converted)
        return;
    QPointer<CalibrationCommands> self(this);
    host_.Worker().Post(
        [group, text = *converted](ModemSession& session) {
            // A write that failed leaves the cache holding what the modem holds (or nothing).
            (void)WriteStringGroup(session, text, group);
            return QString::fromStdString(Cp1251ToUtf8(session.Strings().DecodeStringGroup(group)));
        },
        [self, group](const QString& cached) {
            if (!self)
                return;
            self->page_->SetNote(group, cached);
            emit self->noteStored(group, cached);
        });
}

void CalibrationCommands::FollowService() {
    // The two pages show one identification: what is typed on the Calibration page appears on the
    // Identification page, and what the Identification page reads appears on both (editable only when
    // read from the local modem).
    CTab7_Ident* identification = service_.IdentificationPage();
    connect(page_, &CTab5_Adv::serialChanged, identification, &CTab7_Ident::SetSerial);
    connect(page_, &CTab5_Adv::tunerCodeChanged, identification, &CTab7_Ident::SetTunerCode);
    connect(page_, &CTab5_Adv::dateChanged, identification, &CTab7_Ident::SetDate);
    connect(&service_, &ServiceCommands::identificationShown, this, [this](const QString& text) {
        page_->ShowIdentification(text);
        page_->SetIdentificationEditing(!host_.RemoteMode());
    });
    // A note written here is the Identification page's too.
    connect(&service_, &ServiceCommands::notesShown, this,
            [this](const ServiceCommands::Notes& notes) { page_->SetNotes(notes, !host_.RemoteMode()); });
    connect(this, &CalibrationCommands::noteStored, identification, &CTab7_Ident::SetNote);
    // The string cache was emptied (start, remote mode entered or left): the page's identification and
    // notes go, and they are read-only again.
    connect(&service_, &ServiceCommands::identificationCleared, page_, &CTab5_Adv::ClearIdentification);
}

void CalibrationCommands::OnServiceModeChanged(bool on) {
    if (on || !page_->TransmitterChecked())
        return;
    // The tab goes; a transmission nobody can see or stop there must not stay.
    page_->ToggleTransmitter();
}

void CalibrationCommands::OpenTestMode() {
    if (host_.RemoteMode()) {
        host_.Person().ShowMessage(t::kNoTestModeRemote, "", MessageIcon::Error);
        return;
    }
    if (testMode_)
        return;
    LinkWorker& worker = host_.Worker();
    const bool monitoring = worker.MonitorRunning();
    worker.StopMonitor();
    testMode_ = new CTestModeDlg(worker, *page_, host_.Person(), host_.Window());
    testMode_->setAttribute(Qt::WA_DeleteOnClose);
    connect(testMode_, &QDialog::finished, this, [&worker, monitoring] {
        if (monitoring)
            worker.StartMonitor();
    });
    testMode_->open();
}

}  // namespace tavik::gui
