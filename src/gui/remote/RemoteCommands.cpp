#include "gui/remote/RemoteCommands.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QStringList>

#include "core/access/ControllerList.h"
#include "core/data/Settings.h"
#include "core/profile/ProfileFields.h"
#include "core/protocol/Auth.h"
#include "gui/access/ControllerSave.h"
#include "gui/access/PasswordEdit.h"
#include "gui/controls/ControlTag.h"
#include "gui/controls/UiText.h"
#include "gui/link/LinkWorker.h"
#include "gui/link/WriteCheck.h"
#include "gui/remote/CRemoteConfigNewDlg.h"
#include "gui/remote/CRemoteInfoDlg.h"
#include "gui/remote/ControllerCommands.h"
#include "gui/remote/LinkCutCheck.h"
#include "gui/remote/RemoteTexts.h"

namespace tavik::gui {

namespace t = remote_text;

namespace {

// The status bar's part that tells which modem answers.

// A remote exchange of the window: the transport's boxes shown and, but for the read, a login allowed.
// (The remote time-out is the session's own; the progress window shows the session meanwhile.)
constexpr ExchangeOptions kRemoteRead{kRemoteTimeoutMs, true, false};
constexpr ExchangeOptions kRemoteWork{kRemoteTimeoutMs, true, true};

QString IdText(uint16_t id) {
    return QStringLiteral("%1").arg(id, 4, 16, QLatin1Char('0')).toUpper();
}

QString Lines(const std::vector<std::string>& lines) {
    QStringList list;
    for (const std::string& line : lines)
        list << QString::fromStdString(line);
    return list.join(QLatin1Char('\n'));
}

}  // namespace

struct RemoteCommands::Outcome {
    LinkResult result;
    std::optional<Profile> profile;
    RemoteState state = RemoteState::None;  // the local modem's last report on the session
};

RemoteCommands::RemoteCommands(WindowHost& host, ControllerCommands& controllers, QObject* parent)
    : QObject(parent), host_(host), controllers_(controllers) {
    action_ = host_.AddCommand(WindowHost::Menu::Settings, t::kRemoteConfigItem, kRemoteCommand,
                               "remoteAction", true);
    connect(action_, &QAction::triggered, this, [this] { OpenConnection(); });

    QWidget* window = host_.Window();
    reboot_ = Tag(new QPushButton(T(t::kReboot), window), "rebootButton", kRebootId);
    disconnect_ = Tag(new QPushButton(T(t::kDisconnect), window), "disconnectButton", kDisconnectId);
    for (QPushButton* b : {reboot_, disconnect_}) {
        b->setAutoDefault(false);
        b->hide();
        host_.AddButton(b, WindowHost::Side::Left, true);
    }
    connect(reboot_, &QPushButton::clicked, this, [this] { Reboot(); });
    connect(disconnect_, &QPushButton::clicked, this, &RemoteCommands::Disconnect);
    label_ = Tag(new QLabel(T(t::kRemoteLabel), window), "remoteLabel", kRemoteLabelId);
    QFont labelFont = label_->font();
    labelFont.setBold(true);
    labelFont.setPixelSize(16);
    label_->setFont(labelFont);
    label_->hide();
    host_.AddButton(label_, WindowHost::Side::Left, false);
    host_.WatchHardwareInfo(this, [this](const AnswerSet& hardware) { ShowRemoteVersion(hardware); });

    const Settings& settings = host_.WindowSettings();
    target_.id = uint16_t(settings.remoteId);
    target_.retries = uint32_t(settings.txRetry);
    target_.timeoutTenths = uint32_t(settings.txTimeout);
}

bool RemoteCommands::OpenConnection(std::optional<uint16_t> id) {
    LinkWorker& worker = host_.Worker();
    if (dialog_ || worker.Busy())
        return false;
    // A wrong or cancelled list password still lets the operator connect by typed ID and password.
    const bool listOpen = controllers_.EnsureOpen() == ControllerCommands::Unlock::Open;
    worker.StopMonitor();

    // The ID, attempts and time-out of the last connection are the settings'; the password is memory's.
    const Settings& settings = host_.WindowSettings();
    RemoteTarget initial = target_;
    initial.id = id ? *id : uint16_t(settings.remoteId);
    initial.retries = uint32_t(settings.txRetry);
    initial.timeoutTenths = uint32_t(settings.txTimeout);

    CRemoteConfigNewDlg::Context context;
    context.worker = &worker;
    context.controllers = &controllers_.List();
    context.listOpen = listOpen;
    context.person = &host_.Person();
    context.settings = &host_.WindowSettings();
    context.saveSettings = [this] { host_.SaveSettings(); };
    auto* dialog = new CRemoteConfigNewDlg(std::move(context), initial, host_.Window());
    dialog_ = dialog;
    connect(dialog, &QDialog::finished, this, &RemoteCommands::OnDialogFinished);
    dialog->open();
    dialog->Start();
    emit connectDialogOpened(dialog);
    return true;
}

void RemoteCommands::OpenConnectionWhenFree(uint16_t id) {
    LinkWorker& worker = host_.Worker();
    if (!worker.Busy()) {
        OpenConnection(id);
        return;
    }
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = connect(&worker, &LinkWorker::busyChanged, this, [this, id, once](bool busy) {
        if (busy)
            return;
        disconnect(*once);
        OpenConnection(id);
    });
}

void RemoteCommands::OnDialogFinished(int result) {
    CRemoteConfigNewDlg* dialog = dialog_.data();
    dialog_.clear();
    if (dialog) {
        if (result == QDialog::Accepted && dialog->RemoteProfile())
            Enter(dialog->Target(), *dialog->RemoteProfile(), dialog->RemoteHardware());
        dialog->deleteLater();
    }
    host_.Worker().StartMonitor();
}

void RemoteCommands::Enter(const RemoteTarget& target, const Profile& profile, const AnswerSet& hardware) {
    target_ = target;
    // From this job on everything the worker does goes to the remote modem, and the monitor rests.
    host_.Worker().Post([target](ModemSession& session) { session.SetTarget(target); }, [] {},
                        JobKind::Background);
    active_ = true;
    ShowRemoteControls(true);
    host_.ShowProfile(profile);
    // The pages that show hardware information follow, and so does the status bar's version.
    host_.ShowHardwareInfo(hardware);
    emit passwordState(QString::fromStdString(target_.password));
    host_.SetRemoteMode(true);
    emit modeChanged(true);
}

void RemoteCommands::ShowRemoteVersion(const AnswerSet& hardware) {
    if (!active_)
        return;
    const auto two = [](uint8_t v) { return QStringLiteral("%1").arg(int(v), 2, 10, QLatin1Char('0')); };
    const auto& v = hardware.fw_ver;
    host_.SetStatus(WindowHost::Status::Link, T(t::kVersionFormat).arg(two(v[0]), two(v[1]), two(v[2]), two(v[3])));
}

void RemoteCommands::Disconnect() {
    if (!active_ || host_.Worker().Busy())
        return;
    host_.Worker().Post([](ModemSession& session) { session.SetTarget(std::nullopt); }, [] {},
                        JobKind::Background);
    active_ = false;
    // The remote password lasts for the remote session only; the next connection asks for it again.
    target_.password.assign(target_.password.size(), '\0');
    target_.password.clear();
    ShowRemoteControls(false);
    host_.SetRemoteMode(false);
    emit modeChanged(false);
    emit localReadWanted();
}

void RemoteCommands::ShowRemoteControls(bool shown) {
    reboot_->setVisible(shown);
    disconnect_->setVisible(shown);
    label_->setVisible(shown);
}

void RemoteCommands::ReportFailure(const Outcome& o) {
    // The transport has said why when the local modem refused or fell silent; a session that the local
    // modem gave up is told here, since the progress window that showed it has gone.
    const char* text = nullptr;
    if (o.result.status == LinkStatus::RemoteFailed)
        text = o.state == RemoteState::WrongPassword ? t::kSessionWrongPassword : t::kSessionNoLink;
    else if (o.result.status == LinkStatus::RemoteNotOpened)
        text = t::kSessionWrongPassword;
    else if (o.result.status == LinkStatus::BadPassword)
        text = t::kSessionWrongPassword;
    if (text)
        host_.Person().ShowMessage(text, t::kProgressCaption, MessageIcon::Error);
}

bool RemoteCommands::Exchange(std::function<void(ModemSession&, Outcome&)> work,
                              std::function<void(const Outcome&)> done, bool followsJob) {
    LinkWorker& worker = host_.Worker();
    if (!active_ || (worker.Busy() && !followsJob))
        return false;
    worker.StopMonitor();
    PostWithProgress(
        worker, host_.Window(),
        [work = std::move(work)](ModemSession& session) {
            Outcome o;
            work(session, o);
            o.state = session.RemoteSessionState();
            return o;
        },
        [this, done = std::move(done)](const Outcome& o) {
            host_.Worker().StartMonitor();
            if (!o.result.ok())
                ReportFailure(o);
            if (done)
                done(o);
        });
    return true;
}

bool RemoteCommands::Read(std::function<void(const ProfileRead&)> done, bool followsJob) {
    return Exchange(
        [](ModemSession& session, Outcome& o) {
            Profile profile{};
            o.result = session.ReadProfile(profile, kRemoteRead);
            if (o.result.ok())
                o.profile = profile;
        },
        [this, done = std::move(done)](const Outcome& o) {
            if (o.profile)
                host_.ShowProfile(*o.profile);
            if (done)
                done(ProfileRead{o.result, o.profile, false});
        },
        followsJob);
}

bool RemoteCommands::AskAboutLinkCut(const Profile& held, const Profile& written) {
    const std::vector<std::string> changes = LinkCuttingChanges(held, written);
    if (changes.empty())
        return true;
    const QString question = T(t::kLinkCutQuestionFormat).arg(Lines(changes));
    return host_.Person().AskYesNo(question.toStdString(), "", MessageIcon::Warning);
}

bool RemoteCommands::Write(std::function<void(const ProfileWrite&)> done) {
    LinkWorker& worker = host_.Worker();
    if (!active_ || worker.Busy())
        return false;
    worker.StopMonitor();
    // Two exchanges (the modem's profile, then the write): the window stays until both are over.
    QPointer<CRemoteInfoDlg> info = CRemoteInfoDlg::Open(worker, host_.Window(), false);
    auto declined = std::make_shared<bool>(false);
    auto state = std::make_shared<RemoteState>(RemoteState::None);
    auto tracking = std::make_shared<QMetaObject::Connection>(
        connect(&worker, &LinkWorker::remoteProgress, this,
                [state](quint16, quint8, quint8 s) { *state = RemoteStateOf(s); }));
    worker.WriteProfile(
        [this, declined](Profile& record) {
            // record holds what the remote modem has now; the pages lay their values over it.
            const Profile held = record;
            if (!host_.CollectProfile(record))
                return false;
            if (CheckProfileWrite(host_.Person(), held, record) != WriteCheck::Go ||
                !AskAboutLinkCut(held, record)) {
                *declined = true;
                return false;
            }
            return true;
        },
        [this, info, declined, state, tracking, done = std::move(done)](const ProfileWrite& write) {
            disconnect(*tracking);
            CRemoteInfoDlg::Finish(info);
            switch (write.outcome) {
                case ProfileWrite::Outcome::Invalid:
                    // The operator who said no to a write that may cut the link, or heard its fields
                    // refused, has heard enough.
                    if (!*declined)
                        host_.Person().ShowMessage(t::kProfileInvalid, "", MessageIcon::Error);
                    break;
                case ProfileWrite::Outcome::ReadFailed:
                case ProfileWrite::Outcome::WriteFailed:
                    ReportFailure({write.result, std::nullopt, *state});
                    break;
                case ProfileWrite::Outcome::Written:
                    CheckWrite(*write.record);
                    break;
                case ProfileWrite::Outcome::Cancelled:
                    break;
            }
            host_.Worker().StartMonitor();
            if (done)
                done(write);
        });
    return true;
}

void RemoteCommands::CheckWrite(const Profile& written) {
    // The modem answers to the ID it was just given from now on.
    RemoteTarget next = target_;
    next.id = written.MYID;
    // It follows the write's job, whose result is being delivered.
    Exchange(
        [next](ModemSession& session, Outcome& o) {
            session.SetTarget(next);
            Profile back{};
            o.result = session.ReadProfile(back, kRemoteRead);
            if (o.result.ok())
                o.profile = back;
        },
        [this, next, written](const Outcome& o) {
            if (next.id != target_.id) {
                target_.id = next.id;
                host_.WindowSettings().remoteId = next.id;
                host_.SaveSettings();
            }
            if (!o.profile) {
                host_.Person().ShowMessage(T(t::kReadBackFailedFormat).arg(IdText(next.id)).toStdString(), "",
                                           MessageIcon::Error);
                emit writeChecked(false);
                return;
            }
            const std::vector<std::string> differ = DifferentFields(written, *o.profile);
            if (!differ.empty()) {
                host_.Person().ShowMessage(T(t::kReadBackDiffersFormat).arg(Lines(differ)).toStdString(), "",
                                           MessageIcon::Error);
            }
            emit writeChecked(differ.empty());
        },
        true);
}

bool RemoteCommands::ChangePassword(const QString& password) {
    const std::optional<std::string> cp1251 = PasswordForModem(password, host_.Person());
    if (!cp1251)
        return false;
    const Key newKey = KeyFromPassword(*cp1251);
    RemoteTarget next = target_;
    next.password = password.toStdString();
    return Exchange(
        [newKey, next](ModemSession& session, Outcome& o) {
            o.result = session.SetKey(newKey, kRemoteWork);
            // The remote modem opens the next job with its new key only.
            if (o.result.ok())
                session.SetTarget(next);
        },
        [this, next, password, stored = *cp1251](const Outcome& o) {
            if (!o.result.ok())
                return;
            // Kept as typed: a password that really ends in the key's padding character stays whole.
            target_.password = next.password;
            ControllerList& list = controllers_.List();
            const int entry = list.FindById(target_.id);
            if (entry >= 0 && list.SetEntryPassword(entry, stored))
                SaveControllerList(list, host_.Person());
            emit passwordState(password);
        });
}

bool RemoteCommands::Reboot(std::function<void(bool)> done) {
    return Exchange([](ModemSession& session, Outcome& o) { o.result = session.Reboot(kRemoteWork); },
                    [this, done = std::move(done)](const Outcome& o) {
                        // The warning only when the modem took the request: a failure is no restart.
                        if (o.result.ok())
                            host_.Person().ShowMessage(t::kRebootWarning, "", MessageIcon::Warning);
                        if (done)
                            done(o.result.ok());
                    });
}

}  // namespace tavik::gui
