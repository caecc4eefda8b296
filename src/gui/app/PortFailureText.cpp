/*
 * Turns an OpenFailure for a device path into one message in the interface language, choosing the
 * text by the failure's kind. For a permission failure it also looks at what the failure knows of
 * the group, owner and mode. Each permission text that reaches the end gets a second line: a note
 * for a pseudo-terminal, or the udev rule for any other port.
 */
#include "gui/app/PortFailureText.h"

#include <cstring>

#include "gui/app/AppTexts.h"
#include "gui/controls/UiText.h"

namespace tavik::gui {

QString PortFailureText(const std::string& device, const OpenFailure& f) {
    namespace t = app_text;
    const QString path = QString::fromStdString(device);
    const QString group = QString::fromStdString(f.group);
    switch (f.kind) {
        case OpenFailure::Kind::None:
            return {};
        case OpenFailure::Kind::Missing:
            return T(t::kPortMissing).arg(path);
        case OpenFailure::Kind::Permission: {
            // With no group known, only "no access" can be said.
            if (group.isEmpty())
                return T(t::kPortNoAccess).arg(path);
            if (JoiningTheGroupHelps(f))
                return T(f.inGroup ? t::kPortNewLogin : t::kPortGroup).arg(path, group);
            QString text;
            // A negative mode or an empty owner leaves the owner and mode unknown, so only the
            // group is named.
            if (f.mode < 0 || f.owner.empty()) {
                text = T(t::kPortOfGroup).arg(path, group);
            } else {
                const char* whose = t::kPortNobody;
                switch (WhoMayOpen(f)) {
                    case Openers::OwnerAndGroup:
                        whose = t::kPortOwnerAndGroup;
                        break;
                    case Openers::Owner:
                        whose = t::kPortOwnerOnly;
                        break;
                    case Openers::Nobody:
                        break;
                }
                text = T(whose).arg(path, QString::fromStdString(f.owner), group,
                                    QString::fromStdString(DescribeMode(f.mode)));
            }
            return text + QLatin1Char('\n') +
                   (f.pseudoTerminal ? T(t::kPortPseudoTerminal)
                                     : T(t::kPortUdevRule).arg(QLatin1String(kSerialUdevRule)));
        }
        case OpenFailure::Kind::Busy:
            if (f.holder.empty())
                return T(t::kPortBusy).arg(path);
            return T(t::kPortHeldBy).arg(path, QString::fromStdString(f.holder));
        case OpenFailure::Kind::NotSerial:
            return T(t::kPortNotSerial).arg(path);
        case OpenFailure::Kind::Other:
            break;
    }
    // Kind::Other breaks out of the switch to the system's text for f.error.
    return T(t::kPortOther).arg(path, QString::fromLocal8Bit(std::strerror(f.error)));
}

}  // namespace tavik::gui
