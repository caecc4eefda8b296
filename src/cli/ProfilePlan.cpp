#include "cli/ProfilePlan.h"
#include "cli/CliTexts.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "cli/ExitCode.h"
#include "cli/ProfileText.h"
#include "core/profile/ProfileFields.h"
#include "core/profile/ProfileUnits.h"
#include "core/protocol/Commands.h"

namespace tavik::cli {
namespace {

std::string ValueWithUnit(const ProfileField& f, const Profile& p) {
    std::string text = FieldValueText(f, p);
    if (!f.unit.empty())
        text += " " + std::string(f.unit);
    return text;
}

}  // namespace

ProfilePlan MakePlan(const Profile& current, const Profile& desired, bool remote) {
    return {current, desired, DifferentFields(current, desired), remote};
}

bool FieldCutsLink(std::string_view name) {
    const ProfileField* field = FindProfileField(name);
    return field && field->radioLink;
}

std::vector<std::string> ProblemsSaid(const Profile& before, const Profile& after) {
    if (CurrentLanguage() == Language::English)
        return CheckChangedFields(before, after);
    std::vector<std::string> lines;
    for (const FieldProblem& p : ChangedFieldProblems(before, after)) {
        switch (p.kind) {
            case FieldProblemKind::OutOfRange:
                lines.push_back(Say("%s: %s is out of range", {p.field, p.value}));
                break;
            case FieldProblemKind::NoBand:
                lines.push_back(Say("%s: %s lies in no band", {p.field, p.value}));
                break;
            case FieldProblemKind::Broadcast:
                lines.push_back(Say("%s: %s is a broadcast address", {p.field, p.value}));
                break;
            case FieldProblemKind::TxNotFollowing:
                lines.push_back(Say("TxFreq: %s kHz does not follow WorkFreq %s kHz",
                                    {p.value, std::to_string(FreqCodeToKhz(after.WorkFreq))}));
                break;
        }
    }
    return lines;
}

std::string BandChangeSaid(const BandChange& change) {
    const auto band = [](const FrequencyBand& b) {
        return std::to_string(b.minimumKhz) + "-" + std::to_string(b.maximumKhz);
    };
    return Say(
        "WorkFreq: %s kHz lies in band %s, the modem works in band %s (%s kHz)",
        {std::to_string(change.toKhz), band(change.to), band(change.from), std::to_string(change.fromKhz)});
}

std::vector<std::string> PlanLines(const ProfilePlan& plan) {
    std::vector<std::string> lines;
    for (const auto& name : plan.fields) {
        std::string line = ChangeLine(*FindProfileField(name), plan.current, plan.desired);
        if (plan.remote && FieldCutsLink(name))
            line += "  " + Say("[may cut the link]");
        lines.push_back(line);
    }
    return lines;
}

void PrintPlan(std::ostream& out, const ProfilePlan& plan) {
    for (const auto& line : PlanLines(plan))
        out << "  " << line << "\n";
    out.flush();
}

bool ConfirmPlan(CommandContext& c, const ProfilePlan& plan, bool yes, const std::string& what) {
    if (yes)
        return true;
    if (c.env.terminal) {
        const std::string text = plan.fields.size() == 1 ? Say("write 1 change to %s?", {what})
                                                         : Say("write %s changes to %s?",
                                                               {std::to_string(plan.fields.size()), what});
        if (c.env.person.AskYesNo(text, "", MessageIcon::Question))
            return true;
        c.env.err << "tavikctl: " << Say("not confirmed; nothing was written") << "\n";
        return false;
    }
    c.env.err << "tavikctl: "
              << Say("nothing was written: confirm the plan with --yes (or run on a terminal)") << "\n";
    return false;
}

int ReadModemProfile(CommandSession& session, Profile& profile) {
    const int r = session.Exchange(flag::GetProfile);
    if (r == exit_code::Done)
        profile = session.Answer().profile_in;
    return r;
}

int WriteAndCheck(CommandSession& session, const ProfilePlan& plan, std::vector<std::string>& mismatches) {
    mismatches.clear();
    int r = session.Outcome(session.Core().WriteProfile(plan.desired));
    if (r != exit_code::Done)
        return r;
    Profile back;
    r = ReadModemProfile(session, back);
    if (r != exit_code::Done)
        return r;
    for (const auto& name : DifferentFields(plan.desired, back)) {
        const ProfileField& f = *FindProfileField(name);
        mismatches.push_back(Say("%s: the modem holds %s, not %s",
                                 {name, ValueWithUnit(f, back), ValueWithUnit(f, plan.desired)}));
    }
    if (mismatches.empty())
        return exit_code::Done;
    return session.Fail(
        exit_code::Refused,
        mismatches.size() == 1
            ? Say("the modem does not hold the desired profile after the write (1 field differs)")
            : Say("the modem does not hold the desired profile after the write (%s fields differ)",
                  {std::to_string(mismatches.size())}));
}

}  // namespace tavik::cli
