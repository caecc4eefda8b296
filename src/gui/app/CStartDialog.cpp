#include "gui/app/CStartDialog.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>

#include "core/protocol/Commands.h"
#include "gui/app/AppTexts.h"
#include "gui/controls/ControlTag.h"

namespace tavik::gui {

namespace t = app_text;

namespace {
constexpr int64_t kSearchTimeoutMs = 200;
constexpr int64_t kSearchPauseMs = 200;
}  // namespace

CStartDialog::CStartDialog(CSerialPort& port, Operator& person, std::function<void(bool)> portState,
                           QWidget* parent)
    : QDialog(parent), port_(port), person_(person), portState_(std::move(portState)) {
    Tag(this, "startDialog", 130);
    setWindowTitle(QString::fromUtf8(t::kStartCaption));
    setWindowModality(Qt::WindowModal);

    auto* attention = new QLabel(QString::fromUtf8(t::kAttention), this);
    attention->setAlignment(Qt::AlignCenter);
    auto* text = Tag(new QLabel(QString::fromUtf8(t::kNotDetected), this), "notDetectedText", kTextId);
    text->setWordWrap(true);
    list_ = Tag(new QComboBox(this), "portList", kPortListId);
    for (int n = 1; n <= PortNames::kMaxPort; ++n)
        list_->addItem(QString::fromStdString(port.Names().DisplayName(n)));
    auto* button =
        Tag(new QPushButton(QString::fromUtf8(t::kContinueWithout), this), "continueButton", kContinueId);
    connect(button, &QPushButton::clicked, this, &CStartDialog::GiveUp);

    auto* grid = new QGridLayout(this);
    grid->addWidget(attention, 0, 0, 1, 2);
    grid->addWidget(text, 1, 0, 1, 2);
    grid->addWidget(new QLabel(QString::fromUtf8(t::kPortNumber), this), 2, 0);
    grid->addWidget(list_, 2, 1);
    grid->addWidget(button, 3, 0, 1, 2, Qt::AlignCenter);
    setMinimumWidth(380);
}

CStartDialog::~CStartDialog() {
    wake_.Set();
    if (search_.joinable())
        search_.join();
}

void CStartDialog::Start() {
    const int current = port_.PortNumber();
    if (current >= 1 && current <= PortNames::kMaxPort)
        list_->setCurrentIndex(current - 1);
    chosenPort_ = current;
    // The operator's pick, also of the entry already shown (the search then leaves the port alone);
    // preselecting the current port is no pick.
    connect(list_, &QComboBox::activated, this, [this](int index) {
        chosenPort_ = index + 1;
        portChanged_ = true;
    });
    wake_.Reset();
    search_ = std::thread([this] { Search(); });
    open();
}

void CStartDialog::GiveUp() {
    result_ = kGaveUp;
    wake_.Set();
}

void CStartDialog::closeEvent(QCloseEvent* event) {
    // The close box gives up like the button; the dialog goes when the search has ended.
    event->ignore();
    GiveUp();
}

void CStartDialog::Search() {
    int32_t last = 0;
    for (;;) {
        if (portChanged_.exchange(false)) {
            const int chosen = chosenPort_.load();
            if (chosen != port_.PortNumber()) {
                const bool opened = port_.Open(chosen, CSerialPort::kDefaultBaud, CSerialPort::kDefaultParity,
                                               CSerialPort::kDefaultDataBits, CSerialPort::kDefaultStopBits);
                portState_(opened);
                if (!opened)
                    person_.ShowMessage(t::kPortOpenFailed, "", MessageIcon::Error);
            }
        }
        last = port_.Transact(kSearchTimeoutMs, flag::GetProfile, false, true);
        // A modem that answers is found, even when it refused the login.
        if (last > 0 || last == transact_result::LoginRefused) {
            int expected = kNone;
            result_.compare_exchange_strong(expected, kFound);
            wake_.Set();
        }
        if (port_.IsOpen() && last > 0) {
            profileArrived_ = true;
            break;
        }
        if (wake_.WaitFor(kSearchPauseMs))
            break;
    }
    const int result = result_.load();
    if (result != kNone) {
        QMetaObject::invokeMethod(
            this, [this, result] { OnSearchDone(result); }, Qt::QueuedConnection);
    }
}

void CStartDialog::OnSearchDone(int result) {
    if (search_.joinable())
        search_.join();
    if (result == kFound || result == kGaveUp)
        done(result);
}

}  // namespace tavik::gui
