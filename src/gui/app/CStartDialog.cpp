#include "gui/app/CStartDialog.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <atomic>

#include "core/transport/WakeEvent.h"
#include "gui/app/AppTexts.h"
#include "gui/app/PortFailureText.h"
#include "gui/controls/ControlTag.h"
#include "gui/link/HandOver.h"
#include "gui/link/LinkWorker.h"
#include "gui/controls/UiText.h"

namespace tavik::gui {

namespace t = app_text;

namespace {
// The search asks quietly and often: no boxes, a short wait, a login if the modem wants one.
constexpr ExchangeOptions kSearchExchange{200, false, true};
constexpr int64_t kSearchPauseMs = 200;
}  // namespace

// What the dialog and its search share: the search's pause wakes on the operator's decisions.
struct CStartDialog::Search {
    WakeEvent wake;
    std::atomic<bool> portChanged{false};
    std::atomic<int> chosenPort{1};
    std::atomic<int> result{kNone};
};

CStartDialog::CStartDialog(LinkWorker& worker, const PortNames& names, int currentPort, Operator& person,
                           QWidget* parent)
    : QDialog(parent),
      worker_(worker),
      person_(person),
      currentPort_(currentPort),
      search_(std::make_shared<Search>()) {
    Tag(this, "startDialog", 130);
    setWindowTitle(T(t::kStartCaption));
    setWindowModality(Qt::WindowModal);

    auto* attention = new QLabel(T(t::kAttention), this);
    attention->setAlignment(Qt::AlignCenter);
    auto* text = Tag(new QLabel(T(t::kNotDetected), this), "notDetectedText", kTextId);
    text->setWordWrap(true);
    notDetected_ = text;
    list_ = Tag(new QComboBox(this), "portList", kPortListId);
    for (int n = 1; n <= PortNames::kMaxPort; ++n)
        list_->addItem(QString::fromStdString(names.DisplayName(n)));
    auto* button =
        Tag(new QPushButton(T(t::kContinueWithout), this), "continueButton", kContinueId);
    connect(button, &QPushButton::clicked, this, &CStartDialog::GiveUp);

    auto* grid = new QGridLayout(this);
    // The reason leads: a port that did not open takes the place of "no modem detected".
    failure_ = Tag(new QLabel(this), "portFailureText", 0);
    failure_->setWordWrap(true);
    failure_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    failure_->hide();
    grid->addWidget(attention, 0, 0, 1, 2);
    grid->addWidget(text, 1, 0, 1, 2);
    grid->addWidget(failure_, 2, 0, 1, 2);
    grid->addWidget(new QLabel(T(t::kPortNumber), this), 3, 0);
    grid->addWidget(list_, 3, 1);
    grid->addWidget(button, 4, 0, 1, 2, Qt::AlignCenter);
    setMinimumWidth(380);
}

void CStartDialog::ShowPortFailure(const QString& text) {
    failure_->setText(text);
    failure_->setVisible(!text.isEmpty());
    notDetected_->setVisible(text.isEmpty());
}

CStartDialog::~CStartDialog() {
    search_->wake.Set();
}

int CStartDialog::SearchResult() const {
    return search_->result.load();
}

void CStartDialog::Start() {
    if (currentPort_ >= 1 && currentPort_ <= PortNames::kMaxPort)
        list_->setCurrentIndex(currentPort_ - 1);
    search_->chosenPort = currentPort_;
    // The operator's pick, also of the entry already shown (the search then leaves the port alone);
    // preselecting the current port is no pick.
    connect(list_, &QComboBox::activated, this, [this](int index) {
        search_->chosenPort = index + 1;
        search_->portChanged = true;
    });
    connect(this, &CStartDialog::portOpened, this, [this](int, bool opened) {
        if (!opened)
            person_.ShowMessage(t::kPortOpenFailed, "", MessageIcon::Error);
    });
    search_->wake.Reset();
    searching_ = true;
    // A background job: the window is not busy with it, the dialog keeps the operator's hands off it.
    worker_.Post([search = search_, this](ModemSession& session) { return RunSearch(search, session, this); },
                 [this](const Outcome& outcome) { OnSearchDone(outcome); }, JobKind::Background);
    open();
}

void CStartDialog::GiveUp() {
    search_->result = kGaveUp;
    search_->wake.Set();
}

void CStartDialog::closeEvent(QCloseEvent* event) {
    // The close box gives up like the button; the dialog goes when the search has ended.
    event->ignore();
    GiveUp();
}

// The worker's thread. The dialog lives until the search has ended, so what it is told is queued to it.
CStartDialog::Outcome CStartDialog::RunSearch(const std::shared_ptr<Search>& search, ModemSession& session,
                                              CStartDialog* dialog) {
    Outcome outcome;
    for (;;) {
        if (search->portChanged.exchange(false)) {
            const int chosen = search->chosenPort.load();
            if (chosen != session.PortNumber()) {
                const ModemSession::PortOpening opening = session.OpenNumberedPort(chosen);
                const bool opened = opening.opened;
                const OpenFailure why = opening.why;
                const std::string device = opening.device;
                PostQueued(dialog, [dialog, chosen, opened, why, device] {
                    dialog->ShowPortFailure(PortFailureText(device, why));
                    emit dialog->portOpened(chosen, opened);
                });
            }
        }
        Profile record{};
        const LinkResult last = session.ReadProfile(record, kSearchExchange);
        if (last.status == LinkStatus::Cancelled)
            break;  // the worker is stopping
        // A modem that answers is found, even when it refused the login.
        if (last.ok() || last.status == LinkStatus::LoginRefused) {
            int expected = kNone;
            search->result.compare_exchange_strong(expected, kFound);
            search->wake.Set();
        }
        if (session.PortOpen() && last.ok()) {
            outcome.profile = record;
            break;
        }
        // The pause is the operator's, on the wall clock whatever clock the exchanges run on: a virtual
        // clock would turn the search into a spin that floods the window with port reports.
        if (search->wake.WaitFor(kSearchPauseMs))
            break;
    }
    outcome.result = search->result.load();
    return outcome;
}

void CStartDialog::OnSearchDone(const Outcome& outcome) {
    searching_ = false;
    if (outcome.result == kFound && outcome.profile)
        found_ = outcome.profile;
    if (outcome.result == kFound || outcome.result == kGaveUp)
        done(outcome.result);
}

}  // namespace tavik::gui
