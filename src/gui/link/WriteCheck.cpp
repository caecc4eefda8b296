/*
 * Decides whether a profile may be written. Each problem in the changed fields becomes one line of
 * a single error message. When there is none, a change of working band is put to the operator as a
 * yes/no question.
 */
#include "gui/link/WriteCheck.h"

#include <QStringList>

#include "core/profile/ProfileFields.h"
#include "gui/controls/UiText.h"
#include "gui/link/WriteCheckTexts.h"

namespace tavik::gui {

namespace t = write_check_text;

namespace {

QString ProblemLine(const FieldProblem& problem) {
    // The out-of-range text is the starting value, so a kind the switch does not list still yields
    // a line.
    const char* format = t::kOutOfRangeFormat;
    switch (problem.kind) {
        case FieldProblemKind::OutOfRange:
            format = t::kOutOfRangeFormat;
            break;
        case FieldProblemKind::NoBand:
            format = t::kNoBandFormat;
            break;
        case FieldProblemKind::Broadcast:
            format = t::kBroadcastFormat;
            break;
        case FieldProblemKind::TxNotFollowing:
            format = t::kTxNotFollowingFormat;
            break;
    }
    return T(format).arg(QString::fromStdString(problem.field), QString::fromStdString(problem.value));
}

// Integer division truncates: 433 999 kHz shows as "433".
QString Mhz(int khz) {
    return QString::number(khz / 1000);
}

}  // namespace

WriteCheck CheckProfileWrite(Operator& person, const Profile& held, const Profile& written) {
    const std::vector<FieldProblem> problems = ChangedFieldProblems(held, written);
    // Refusal comes first, so a profile with refused fields never reaches the band question.
    if (!problems.empty()) {
        QStringList lines;
        for (const FieldProblem& p : problems)
            lines << ProblemLine(p);
        person.ShowMessage(T(t::kRefusedFormat).arg(lines.join(QLatin1Char('\n'))).toStdString(), "",
                           MessageIcon::Error);
        return WriteCheck::Refused;
    }
    // Only reached when nothing was refused; answering no returns Declined.
    if (const auto band = WorkBandChange(held, written)) {
        const QString question =
            T(t::kBandChangeFormat)
                .arg(QString::number(band->toKhz), Mhz(band->to.minimumKhz), Mhz(band->to.maximumKhz),
                     Mhz(band->from.minimumKhz), Mhz(band->from.maximumKhz), QString::number(band->fromKhz));
        if (!person.AskYesNo(question.toStdString(), "", MessageIcon::Warning))
            return WriteCheck::Declined;
    }
    return WriteCheck::Go;
}

}  // namespace tavik::gui
