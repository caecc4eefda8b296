#include "gui/app/ProfileCommands.h"

#include <QStringList>
#include <QTime>
#include <memory>

#include "core/profile/ProfileFields.h"
#include "core/protocol/Cp1251.h"
#include "core/protocol/LinkConstants.h"
#include "core/transport/Operator.h"
#include "gui/access/PasswordEdit.h"
#include "gui/app/AppTexts.h"
#include "gui/app/BackupTexts.h"
#include "gui/app/StatusBar.h"
#include "gui/controls/ControlTag.h"
#include "gui/controls/UiText.h"
#include "gui/link/LinkWorker.h"
#include "gui/link/WriteCheck.h"
#include "gui/remote/RemoteCommands.h"

namespace tavik::gui {

namespace {

// The time of day an event of the profile is told with.
QString NowText() {
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
}

}  // namespace

namespace t = app_text;

ProfileCommands::ProfileCommands(WindowHost& host, QObject* parent) : QObject(parent), host_(host) {
    QWidget* window = host_.Window();
    read_ = Tag(new QPushButton(T(t::kReadProfile), window), "readButton", kReadId);
    write_ = Tag(new QPushButton(T(t::kWriteProfile), window), "writeButton", kWriteId);
    for (QPushButton* b : {read_, write_}) {
        // Enter in a field must not press a button of the window behind the operator's back.
        b->setAutoDefault(false);
        host_.AddButton(b, WindowHost::Side::Right, true);
    }
    connect(read_, &QPushButton::clicked, this, [this] { Read(); });
    connect(write_, &QPushButton::clicked, this, [this] { Write(); });

    LinkWorker& worker = host_.Worker();
    connect(&worker, &LinkWorker::profileButtons, this, &ProfileCommands::SetButtonsAvailable);
    // The monitor's own read of a modem that answers again; the operator's reads are handled where
    // they were asked for.
    connect(&worker, &LinkWorker::profileRead, this, [this](const ProfileRead& read) {
        if (read.byMonitor && read.profile)
            AcceptReadProfile(*read.profile);
    });
    connect(&worker, &LinkWorker::passwordChanged, this, &ProfileCommands::OnPasswordChanged);
    // A refused login is the local modem's, whatever mode the window is in; in remote mode the page
    // shows it once the window is back on the local modem.
    connect(&worker, &LinkWorker::authorisationFailed, this, [this] {
        loginRefused_ = true;
        if (!RemoteActive())
            ShowPasswordState();
    });
}

void ProfileCommands::SetRemote(RemoteCommands* remote) {
    remote_ = remote;
    connect(remote_, &RemoteCommands::passwordState, this, &ProfileCommands::SetPasswordState);
    // Back on the local modem the page shows the local password again, whatever the read that follows
    // brings.
    connect(remote_, &RemoteCommands::modeChanged, this, [this](bool remote) {
        if (!remote)
            ShowPasswordState();
        else
            NoteRead();  // the connection read the remote modem's profile onto the pages
    });
    connect(remote_, &RemoteCommands::localReadWanted, this, [this] { Read(); });
}

bool ProfileCommands::RemoteActive() const {
    return remote_ && remote_->Active();
}

bool ProfileCommands::Read(std::function<void(const ProfileRead&)> done, bool followsJob) {
    if (RemoteActive()) {
        return remote_->Read(
            [this, done = std::move(done)](const ProfileRead& read) {
                if (read.profile)
                    NoteRead();
                if (done)
                    done(read);
            },
            followsJob);
    }
    LinkWorker& worker = host_.Worker();
    if (worker.Busy() && !followsJob)
        return false;
    // A stopped monitor starts again with nothing seen: the read is no "answers again".
    worker.StopMonitor();
    worker.ReadProfile([this, done = std::move(done)](const ProfileRead& read) {
        // Only an answer fills the pages; a failed read leaves them as they were.
        if (read.profile)
            AcceptReadProfile(*read.profile);
        host_.Worker().StartMonitor();
        if (done)
            done(read);
    });
    return true;
}

bool ProfileCommands::Write(std::function<void(const ProfileWrite&)> done) {
    if (!filled_) {
        host_.Person().ShowMessage(t::kNothingToWrite, "", MessageIcon::Warning);
        return false;
    }
    if (RemoteActive()) {
        return remote_->Write([this, done = std::move(done)](const ProfileWrite& write) {
            NoteWritten(write);
            if (done)
                done(write);
        });
    }
    LinkWorker& worker = host_.Worker();
    if (worker.Busy())
        return false;
    worker.StopMonitor();
    // Refused fields were named, a kept band needs no word: either way no "Профиль заполнен неверно!".
    auto checked = std::make_shared<bool>(false);
    worker.WriteProfile(
        [this, checked](Profile& record) {
            // record holds what the modem has now; the pages lay their values over it.
            const Profile held = record;
            if (!host_.CollectProfile(record))
                return false;
            if (CheckProfileWrite(host_.Person(), held, record) != WriteCheck::Go) {
                *checked = true;
                return false;
            }
            return true;
        },
        [this, checked, done = std::move(done)](const ProfileWrite& write) {
            if (write.outcome == ProfileWrite::Outcome::Invalid && !*checked)
                host_.Person().ShowMessage(t::kProfileInvalid, "", MessageIcon::Error);
            if (write.result.status == LinkStatus::BackupFailed)
                host_.Person().ShowMessage(backup_text::kBackupFailed, "", MessageIcon::Error);
            NoteWritten(write);
            host_.Worker().StartMonitor();
            if (done)
                done(write);
        });
    return true;
}

bool ProfileCommands::RequestPasswordChange(const QString& password) {
    if (RemoteActive())
        return remote_->ChangePassword(password);
    const std::optional<std::string> cp1251 = PasswordForModem(password, host_.Person());
    if (!cp1251)
        return false;
    LinkWorker& worker = host_.Worker();
    if (worker.Busy())
        return false;
    const Key newKey = KeyFromPassword(*cp1251);
    worker.StopMonitor();
    worker.SetKey(newKey, [this, newKey, password](LinkResult result) {
        host_.Worker().StartMonitor();
        // Without its backup the request never went out: the modem keeps its password.
        if (result.status == LinkStatus::BackupFailed) {
            host_.Person().ShowMessage(backup_text::kBackupFailed, "", MessageIcon::Error);
            return;
        }
        // Only the modem's answer makes the new password the modem's. Without it (the transport has said
        // why) the page keeps showing the password the modem had; should the modem have taken the new
        // one all the same, its next login asks for it and the page follows the password that opens it.
        if (!result.ok())
            return;
        key_ = newKey;
        loginRefused_ = false;
        SetPasswordState(password);
    });
    return true;
}

void ProfileCommands::AcceptReadProfile(const Profile& profile) {
    // A local modem's profile; in remote mode the pages and the password are the remote modem's.
    if (RemoteActive())
        return;
    host_.ShowProfile(profile);
    NoteRead();
    // The modem gave its profile: the key the window holds opens it.
    loginRefused_ = false;
    ShowPasswordState();
}

void ProfileCommands::NoteFile(const QString& fileName) {
    filled_ = true;
    host_.SetStatus(WindowHost::Status::Profile, T(t::kProfileFromFileFormat).arg(fileName));
}

void ProfileCommands::NoteDefault() {
    filled_ = false;
    host_.SetStatus(WindowHost::Status::Profile, T(t::kProfileDefault));
}

void ProfileCommands::NoteRead() {
    filled_ = true;
    host_.SetStatus(WindowHost::Status::Profile, T(t::kProfileReadFormat).arg(NowText()));
}

void ProfileCommands::NoteWritten(const ProfileWrite& write) {
    if (write.outcome != ProfileWrite::Outcome::Written || !write.record)
        return;
    // Every field the write changed in the modem, those the pages' rules changed with a typed one
    // included (a new PacLen brings its Fec and TxBufCode).
    QStringList changed;
    if (write.held) {
        for (const std::string& name : DifferentFields(*write.held, *write.record))
            changed << QString::fromStdString(name);
    }
    host_.SetStatus(WindowHost::Status::Profile,
                    changed.isEmpty()
                        ? T(t::kProfileWrittenFormat).arg(NowText())
                        : T(t::kProfileWrittenChangedFormat).arg(NowText(), changed.join(QStringLiteral(", "))));
}

void ProfileCommands::ShowPasswordState() {
    if (loginRefused_) {
        passwordText_.clear();
        locked_ = true;
        emit passwordLocked(true);
        TellPasswordChange();
        return;
    }
    std::string bytes(key_.begin(), key_.end());
    while (!bytes.empty() && uint8_t(bytes.back()) == kKeyPadChar)
        bytes.pop_back();
    SetPasswordState(QString::fromStdString(Cp1251ToUtf8(bytes)));
}

void ProfileCommands::SetPasswordState(const QString& password) {
    passwordText_ = password;
    locked_ = false;
    emit passwordLocked(false);
    TellPasswordChange();
    emit passwordStateChanged(password);
}

void ProfileCommands::OnPasswordChanged(int, const QString& password) {
    // The login found the password that opens the modem: it is the local password from now on.
    const auto cp1251 = Utf8ToCp1251(password.toStdString());
    if (!cp1251)
        return;
    key_ = KeyFromPassword(*cp1251);
    loginRefused_ = false;
    // In remote mode the page shows the remote modem's password; the local one waits for "Отключить".
    if (!RemoteActive())
        SetPasswordState(password);
}

void ProfileCommands::ShowButtons(bool shown) {
    read_->setVisible(shown);
    write_->setVisible(shown);
}

void ProfileCommands::SetButtonsAvailable(bool available) {
    host_.SetAvailable(read_, available);
    host_.SetAvailable(write_, available);
    modemAnswers_ = available;
    TellPasswordChange();
}

void ProfileCommands::TellPasswordChange() {
    emit passwordChangeAvailable(modemAnswers_ && !locked_);
}

}  // namespace tavik::gui
