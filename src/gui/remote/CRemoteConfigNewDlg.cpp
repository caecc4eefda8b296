/*
 * A dialog that picks a remote modem by hex ID, password, attempt count and answer timeout, and
 * connects to it through the link worker. Start posts a first job that asks the local modem for
 * its hardware answers and shows the last remote session they report; Connect posts a second that
 * connects with the entered values and returns the remote profile. While looking_ or connecting_
 * is set, Connect is ignored and closing only cancels and sets closeWhenDone_, so the dialog ends
 * from the job's handler. Handlers reach the dialog through a QPointer and do nothing once it is
 * gone.
 */
#include "gui/remote/CRemoteConfigNewDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/protocol/Auth.h"
#include "core/protocol/Commands.h"
#include "core/protocol/Cp1251.h"
#include "gui/access/ControllerSave.h"
#include "gui/access/PasswordEdit.h"
#include "gui/controls/CAutoEdit.h"
#include "gui/controls/ControlTag.h"
#include "gui/controls/UiText.h"
#include "gui/link/LinkWorker.h"
#include "gui/pages/SpinButton.h"
#include "gui/remote/RemoteTexts.h"

namespace tavik::gui {

namespace t = remote_text;

// Carries a job's result back to its completion handler; profile and hardware are filled only when
// the exchange succeeded.
struct CRemoteConfigNewDlg::Outcome {
    LinkResult result;
    std::optional<Profile> profile;
    AnswerSet hardware{};
};

namespace {

// Same wrap as WrapAround over the dialog's timeout range: a value below the minimum lands on the
// maximum, and one above the maximum lands on the minimum.
int WrapTenths(int tenths) {
    if (tenths < CRemoteConfigNewDlg::kMinTimeoutTenths)
        return CRemoteConfigNewDlg::kMaxTimeoutTenths;
    if (tenths > CRemoteConfigNewDlg::kMaxTimeoutTenths)
        return CRemoteConfigNewDlg::kMinTimeoutTenths;
    return tenths;
}

}  // namespace

// The value is wrapped before formatting, so the text always lies in range; 23 tenths in range
// reads "2.30".
QString CRemoteConfigNewDlg::TimeoutText(int tenths) {
    return QString::asprintf("%.02f", WrapTenths(tenths) / 10.0);
}

int CRemoteConfigNewDlg::TimeoutTenths(const QString& text) {
    bool ok = false;
    // A comma is taken as the decimal point, so "2,5" gives 25 tenths.
    const double seconds = QString(text).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    // Rounded, not cut: "2.30" is 23 tenths, though 2.30 x 10 lies a hair below 23 in binary. Text that is
    // no number counts as 0 and comes round to the top of the range.
    const bool number = ok && std::isfinite(seconds) && std::fabs(seconds) < 1e6;
    // The 1e6 bound keeps seconds x 10 within int before lround.
    return WrapTenths(number ? int(std::lround(seconds * 10)) : 0);
}

CRemoteConfigNewDlg::CRemoteConfigNewDlg(Context context, const RemoteTarget& initial, QWidget* parent)
    : QDialog(parent), c_(std::move(context)), target_(initial) {
    Tag(this, "remoteConfigDialog", 159);
    setWindowTitle(T(t::kConnectCaption));
    BuildControls();

    // Initial values.
    idEdit_->setText(QStringLiteral("%1").arg(initial.id, 4, 16, QLatin1Char('0')).toUpper());
    if (!initial.password.empty()) {
        password_->setText(QString::fromStdString(initial.password));
        noPassword_->setChecked(false);
    } else {
        noPassword_->setChecked(true);
    }
    // Retries outside the range are clamped, then turned into a list position: kMinRetries is
    // position 0.
    retries_->setCurrentIndex(std::clamp(int(initial.retries), kMinRetries, kMaxRetries) - kMinRetries);
    timeout_->setText(TimeoutText(int(initial.timeoutTenths)));
    password_->setEnabled(!noPassword_->isChecked());

    // The controller list's names, when there are any and the list may be used.
    if (c_.controllers && c_.listOpen) {
        for (int i = 0; i < c_.controllers->count(); ++i)
            names_->addItem(U(Cp1251ToUtf8(c_.controllers->Name(i))));
    }
    const bool withNames = names_->count() > 0;
    names_->setVisible(withNames);
    nameLabel_->setVisible(withNames);
    // No name is picked until the ID matches an entry; OnIdChanged is called here because the ID
    // text was set before its textChanged connection existed.
    names_->setCurrentIndex(-1);
    OnIdChanged();

    connect(idEdit_, &QLineEdit::textChanged, this, &CRemoteConfigNewDlg::OnIdChanged);
    connect(names_, &QComboBox::activated, this, &CRemoteConfigNewDlg::OnNameActivated);
    connect(noPassword_, &QCheckBox::clicked, this, &CRemoteConfigNewDlg::OnNoPasswordClicked);
    connect(spin_, &SpinButton::stepped, this, &CRemoteConfigNewDlg::OnSpin);
    connect(arrow_, &QPushButton::clicked, this, &CRemoteConfigNewDlg::OnArrow);
    connect(connect_, &QPushButton::clicked, this, &CRemoteConfigNewDlg::OnConnect);
    connect(exit_, &QPushButton::clicked, this, &CRemoteConfigNewDlg::reject);
    connect(c_.worker, &LinkWorker::remoteProgress, this, [this](quint16 peer, quint8 count, quint8 state) {
        // The live report of our own attempt; a look at the last session is shown by its job.
        if (connecting_)
            ShowLastSession(peer, count, state);
    });
}

// Creates and lays out every control; the three session rows start hidden, and the disabled "no
// session" text stands in until ShowLastSession decides.
void CRemoteConfigNewDlg::BuildControls() {
    newGroup_ = new QGroupBox(T(t::kNewConnection), this);
    idEdit_ = Tag(new CAutoEdit(newGroup_), "idEdit", kIdEditId);
    idEdit_->SetAllowedChars(QStringLiteral("0123456789ABCDEFabcdef"));
    idEdit_->SetUpperCase(true);
    idEdit_->setMaxLength(4);
    nameLabel_ = Tag(new QLabel(T(t::kName), newGroup_), "nameLabel", kNameLabelId);
    names_ = Tag(new QComboBox(newGroup_), "nameCombo", kNameComboId);
    names_->setMinimumWidth(140);
    password_ = Tag(new PasswordEdit(newGroup_), "passwordEdit", kPasswordEditId);
    noPassword_ = Tag(new QCheckBox(T(t::kNoPassword), newGroup_), "noPasswordCheck", kNoPasswordId);
    retries_ = Tag(new QComboBox(newGroup_), "retriesCombo", kRetriesId);
    for (int n = kMinRetries; n <= kMaxRetries; ++n)
        retries_->addItem(QString::number(n));
    timeout_ = Tag(new QLineEdit(newGroup_), "timeoutEdit", kTimeoutEditId);
    timeout_->setMaxLength(8);
    timeout_->setMaximumWidth(60);
    spin_ = Tag(new SpinButton(newGroup_), "timeoutSpin", kTimeoutSpinId);

    auto* grid = new QGridLayout(newGroup_);
    grid->addWidget(new QLabel(T(t::kId), newGroup_), 0, 0);
    grid->addWidget(idEdit_, 0, 1);
    grid->addWidget(nameLabel_, 0, 2);
    grid->addWidget(names_, 0, 3, 1, 2);
    grid->addWidget(new QLabel(T(t::kPassword), newGroup_), 1, 0);
    grid->addWidget(password_, 1, 1, 1, 2);
    grid->addWidget(noPassword_, 1, 3, 1, 2);
    grid->addWidget(new QLabel(T(t::kAttempts), newGroup_), 2, 0, 1, 2);
    grid->addWidget(retries_, 2, 2);
    grid->addWidget(new QLabel(T(t::kAnswerTimeout), newGroup_), 3, 0, 1, 2);
    auto* timeoutRow = new QHBoxLayout;
    timeoutRow->addWidget(timeout_);
    timeoutRow->addWidget(spin_);
    timeoutRow->addWidget(new QLabel(T(t::kSeconds), newGroup_));
    timeoutRow->addStretch();
    grid->addLayout(timeoutRow, 3, 2, 1, 3);

    sessionGroup_ = Tag(new QGroupBox(T(t::kLastConnection), this), "sessionGroup", kSessionGroupId);
    const char* labels[3] = {t::kId, t::kAttemptsLeft, t::kStatus};
    const char* labelNames[3] = {"peerLabel", "countLabel", "stateLabel"};
    const char* valueNames[3] = {"peerValue", "countValue", "stateValue"};
    const int labelIds[3] = {kPeerLabelId, kCountLabelId, kStateLabelId};
    const int valueIds[3] = {kPeerValueId, kCountValueId, kStateValueId};
    auto* session = new QGridLayout(sessionGroup_);
    for (int i = 0; i < 3; ++i) {
        sessionLabels_[i] = Tag(new QLabel(T(labels[i]), sessionGroup_), labelNames[i], labelIds[i]);
        sessionValues_[i] = Tag(new QLabel(sessionGroup_), valueNames[i], valueIds[i]);
        sessionValues_[i]->setMinimumWidth(100);
        session->addWidget(sessionLabels_[i], i, 0);
        session->addWidget(sessionValues_[i], i, 1);
        sessionLabels_[i]->hide();
        sessionValues_[i]->hide();
    }
    noSession_ = Tag(new QLabel(T(t::kNoSession), sessionGroup_), "noSessionText", kNoSessionId);
    noSession_->setEnabled(false);
    session->addWidget(noSession_, 3, 0, 1, 2);

    arrow_ = Tag(new QPushButton(T(t::kArrowOpen), this), "arrowButton", kArrowId);
    // The arrow button starts hidden; OnArrow only flips its caption and arrowOpen_.
    arrow_->hide();
    connect_ = Tag(new QPushButton(T(t::kConnect), this), "connectButton", kConnectId);
    exit_ = Tag(new QPushButton(T(t::kExit), this), "exitButton", kExitId);
    // Enter connects, from any field.
    connect_->setDefault(true);
    exit_->setAutoDefault(false);
    arrow_->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(arrow_);
    buttons->addStretch();
    buttons->addWidget(connect_);
    buttons->addWidget(exit_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(newGroup_);
    layout->addWidget(sessionGroup_);
    layout->addLayout(buttons);
    // The fixed size constraint makes the dialog shrink and grow as the session rows are shown and
    // hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CRemoteConfigNewDlg::Start() {
    // looking_ is set before posting, so until the first look has ended a Connect press is ignored
    // and closing only cancels.
    looking_ = true;
    QPointer<CRemoteConfigNewDlg> self(this);
    c_.worker->Post(
        [](ModemSession& session) {
            Outcome o;
            o.result = session.ExchangeLocal(flag::GetHwInfo, {kFirstLookMs, true, false});
            if (o.result.ok())
                o.hardware = session.LocalAnswer();
            return o;
        },
        [self](const Outcome& o) {
            if (!self)
                return;
            // When closing was asked for meanwhile, nothing is shown and the dialog is rejected
            // after jobEnded.
            self->looking_ = false;
            if (o.result.ok() && !self->closeWhenDone_)
                self->ShowLastSession(o.hardware.rc_peer_id, o.hardware.rc_count, o.hardware.rc_state);
            emit self->jobEnded();
            // A silent local modem has no remote session to offer.
            if (!o.result.ok() || self->closeWhenDone_)
                self->QDialog::reject();
        });
}

// A None state shows only the "no session" text; the values are written either way, with the peer
// as four upper-case hex digits.
void CRemoteConfigNewDlg::ShowLastSession(quint16 peer, quint8 count, quint8 state) {
    const RemoteState session = RemoteStateOf(state);
    const bool none = session == RemoteState::None;
    noSession_->setVisible(none);
    for (int i = 0; i < 3; ++i) {
        sessionLabels_[i]->setVisible(!none);
        sessionValues_[i]->setVisible(!none);
    }
    sessionValues_[0]->setText(QStringLiteral("%1").arg(peer, 4, 16, QLatin1Char('0')).toUpper());
    sessionValues_[1]->setText(QString::number(count));
    sessionValues_[2]->setText(T(RemoteStateText(session, RemoteStateView::Connection)));
}

// The ID is read as hex; empty or unparsable text, or an ID with no entry, clears the name
// selection, and a match also loads that entry's stored password.
void CRemoteConfigNewDlg::OnIdChanged() {
    if (!c_.listOpen || !c_.controllers)
        return;
    bool ok = false;
    const uint32_t id = idEdit_->text().toUInt(&ok, 16);
    const int index = ok ? c_.controllers->FindById(int32_t(id)) : -1;
    names_->setCurrentIndex(index);
    if (index >= 0)
        ApplyStoredPassword(index);
}

void CRemoteConfigNewDlg::OnNameActivated(int index) {
    if (!c_.controllers || index < 0)
        return;
    // Setting the ID text also runs OnIdChanged through textChanged when the text differs, which
    // finds the entry again.
    idEdit_->setText(U(c_.controllers->IdText(index)));
    ApplyStoredPassword(index);
}

// The stored password is converted from CP1251; an empty one checks "no password", and the field
// stays disabled while connecting.
void CRemoteConfigNewDlg::ApplyStoredPassword(int index) {
    const QString stored = U(Cp1251ToUtf8(c_.controllers->Password(index)));
    password_->setText(stored);
    noPassword_->setChecked(stored.isEmpty());
    password_->setEnabled(!noPassword_->isChecked() && !connecting_);
}

void CRemoteConfigNewDlg::OnNoPasswordClicked() {
    password_->setEnabled(!noPassword_->isChecked());
}

void CRemoteConfigNewDlg::OnSpin(int direction) {
    timeout_->setText(TimeoutText(TimeoutTenths(timeout_->text()) + direction));
}

void CRemoteConfigNewDlg::OnArrow() {
    arrowOpen_ = !arrowOpen_;
    arrow_->setText(T(arrowOpen_ ? t::kArrowClosed : t::kArrowOpen));
}

// An unparsable ID becomes 0; the timeout is wrapped into range, and retries come from the
// selected list text.
RemoteTarget CRemoteConfigNewDlg::TakeValues() const {
    RemoteTarget target;
    target.id = uint16_t(idEdit_->text().toUInt(nullptr, 16));
    target.password = noPassword_->isChecked() ? std::string() : password_->text().toStdString();
    target.retries = uint32_t(retries_->currentText().toInt());
    target.timeoutTenths = uint32_t(TimeoutTenths(timeout_->text()));
    return target;
}

// When locked, the session values are enabled because they show the live attempt, and the group's
// title says so; when unlocked, they are disabled as the last session.
void CRemoteConfigNewDlg::LockFields(bool locked) {
    // "Выход" stays: while connecting it gives the attempt up, as Escape does, and the dialog goes once
    // the job has ended.
    for (QWidget* w : std::initializer_list<QWidget*>{connect_, idEdit_, noPassword_, retries_, timeout_, spin_,
                                                      arrow_, names_})
        w->setEnabled(!locked);
    password_->setEnabled(!locked && !noPassword_->isChecked());
    for (QLabel* value : sessionValues_)
        value->setEnabled(locked);
    sessionGroup_->setTitle(T(locked ? t::kCurrentConnection : t::kLastConnection));
}

// Ignored while either job runs. The entered values become target_ and are written to the
// settings, saved when a save callback is given, and the fields lock before the job is posted.
void CRemoteConfigNewDlg::OnConnect() {
    if (connecting_ || looking_)
        return;
    target_ = TakeValues();
    // Writes the timeout back in its normalised form, so text like "2,5" shows as "2.50".
    timeout_->setText(TimeoutText(int(target_.timeoutTenths)));
    if (c_.settings) {
        c_.settings->remoteId = target_.id;
        c_.settings->txRetry = int(target_.retries);
        c_.settings->txTimeout = int(target_.timeoutTenths);
        if (c_.saveSettings)
            c_.saveSettings();
    }
    connecting_ = true;
    LockFields(true);
    QPointer<CRemoteConfigNewDlg> self(this);
    // The job gets its own copy of the target.
    const RemoteTarget target = target_;
    const bool posted = c_.worker->Post(
        [target](ModemSession& session) {
            // The target is the session's for this job only: the window enters remote mode itself.
            const std::optional<RemoteTarget> previous = session.Target();
            session.SetTarget(target);
            Outcome o;
            Profile profile{};
            o.result = session.ConnectRemote(&profile);
            if (o.result.ok()) {
                o.profile = profile;
                o.hardware = session.Answer();
            }
            // Restoring the previous target leaves the session as it was for later jobs, success
            // or not.
            session.SetTarget(previous);
            return o;
        },
        [self](const Outcome& o) {
            if (self)
                self->OnConnectDone(o);
        });
    // A job that could not be posted unlocks the fields at once, since no completion will.
    if (!posted) {
        connecting_ = false;
        LockFields(false);
    }
}

// jobEnded is emitted on every path before the dialog closes or unlocks. A pending close wins over
// the result; success keeps the profile and hardware answers for the caller and may offer to
// update the stored password before accepting.
void CRemoteConfigNewDlg::OnConnectDone(const Outcome& o) {
    connecting_ = false;
    lastResult_ = o.result;
    if (closeWhenDone_) {
        emit jobEnded();
        QDialog::reject();
        return;
    }
    if (o.result.ok()) {
        profile_ = o.profile;
        hardware_ = o.hardware;
        OfferKeyUpdate();
        emit jobEnded();
        QDialog::accept();
        return;
    }
    // A local modem that went silent (or a port that failed) ends the dialog; anything the remote side
    // or the operator decided leaves it open for another try.
    if (o.result.status == LinkStatus::NoAnswer || o.result.status == LinkStatus::PortFailed) {
        emit jobEnded();
        QDialog::reject();
        return;
    }
    LockFields(false);
    emit jobEnded();
}

// Runs only when a list entry is selected. Keys are derived from the stored and the used password,
// and the operator is asked only when they differ; a used password that does not convert to CP1251
// ends it. A yes that the list accepts saves the whole list.
void CRemoteConfigNewDlg::OfferKeyUpdate() {
    const int index = names_->currentIndex();
    if (index < 0 || !c_.controllers || !c_.listOpen)
        return;
    const std::string stored = c_.controllers->Password(index);
    const auto used = Utf8ToCp1251(target_.password);
    if (!used || KeyFromPassword(stored) == KeyFromPassword(*used))
        return;
    if (!c_.person || !c_.person->AskYesNo(t::kKeyMismatch, "", MessageIcon::Question))
        return;
    if (c_.controllers->SetEntryPassword(index, *used))
        SaveControllerList(*c_.controllers, *c_.person);
}

// Escape and "Выход" both end here; without a running job the dialog closes at once.
void CRemoteConfigNewDlg::reject() {
    if (connecting_ || looking_) {
        // The job ends at its next poll; the dialog goes when it has.
        closeWhenDone_ = true;
        c_.worker->CancelJob();
        return;
    }
    QDialog::reject();
}

}  // namespace tavik::gui
