/*
 * Builds and carries out a profile plan. MakePlan pairs the modem's current record with the
 * desired one and lists the fields whose codes differ. PlanLines and PrintPlan render those as
 * change lines, ConfirmPlan asks for consent, and WriteAndCheck writes the desired record and
 * reads it back. Error and problem records from the profile code become sentences through Say, so
 * they follow the run's language. WriteAndCheck uses only plan.desired; current, fields and remote
 * serve the printed lines.
 */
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

// The page text, then the unit after one space when the field has one; used on both sides of a
// mismatch line.
std::string ValueWithUnit(const ProfileField& f, const Profile& p) {
    std::string text = FieldValueText(f, p);
    if (!f.unit.empty())
        text += " " + std::string(f.unit);
    return text;
}

}  // namespace

ProfilePlan MakePlan(const Profile& current, const Profile& desired, bool remote) {
    // fields comes from DifferentFields, so it is in table order and empty when the two records
    // agree on every field code.
    return {current, desired, DifferentFields(current, desired), remote};
}

bool FieldCutsLink(std::string_view name) {
    // An unknown name gives false, so it never adds the link warning.
    const ProfileField* field = FindProfileField(name);
    return field && field->radioLink;
}

namespace {

// A typed value is quoted as typed; a value of a record is shown as the pages show it.
std::string OutOfRangeSaid(const std::string& field, const std::string& value, bool typed) {
    // A name the table does not know still yields a message, only without the expected range.
    const ProfileField* f = FindProfileField(field);
    if (!f)
        return Say("%s: %s is out of range", {field, value});
    // A typed value is the user's own text and is quoted. A value read from a record is shown
    // unquoted, as the pages show it.
    return typed ? Say("%s: \"%s\" is out of range (expected %s)", {field, value, ExpectedSaid(*f)})
                 : Say("%s: %s is out of range (expected %s)", {field, value, ExpectedSaid(*f)});
}

}  // namespace

std::string ExpectedSaid(const ProfileField& field) {
    // The four patterns handed to ExpectedText are wrapped in Text like every other said text, so
    // the expected range reads in the run's language.
    return ExpectedText(field, {Text("%s to %s").Format(), Text("%s to %s or a label").Format(),
                                Text("%s hexadecimal digits").Format(), Text("%s or %s").Format()});
}

std::string ProfileErrorSaid(const ProfileError& error) {
    std::string said;
    // None gives an empty text, without even the line prefix.
    switch (error.kind) {
        case ProfileErrorKind::None:
            return {};
        case ProfileErrorKind::NotAssignment:
            said = Say("expected \"Name = value\"");
            break;
        case ProfileErrorKind::NotNameValue:
            said = Say("\"%s\" is not NAME=VALUE", {error.value});
            break;
        case ProfileErrorKind::UnknownField:
            said = Say("unknown field \"%s\"", {error.field});
            break;
        case ProfileErrorKind::GivenTwice:
            said =
                Say("%s is given twice (first on line %s)", {error.field, std::to_string(error.firstLine)});
            break;
        case ProfileErrorKind::Missing:
            said = Say("the field %s is missing", {error.field});
            break;
        case ProfileErrorKind::NotRawCode: {
            // For a field the table does not know, the shown maximum is 0.
            const ProfileField* f = FindProfileField(error.field);
            said = Say("%s: \"%s\" is not a raw code 0 to %s",
                       {error.field, error.value, std::to_string(f ? f->MaxCode() : 0)});
            break;
        }
        case ProfileErrorKind::OutOfRange:
            said = OutOfRangeSaid(error.field, error.value, true);
            break;
        case ProfileErrorKind::NoBand:
            said = Say("%s: %s kHz lies in no band (%s)", {error.field, error.value, FrequencyBandsText()});
            break;
        case ProfileErrorKind::Broadcast:
            said = Say("%s: %s is a broadcast address", {error.field, error.value});
            break;
    }
    // A line of 0 or less leaves the message without the "line N: " prefix.
    if (error.line > 0)
        said = Say("line %s: %s", {std::to_string(error.line), said});
    return said;
}

std::vector<std::string> ProblemsSaid(const Profile& before, const Profile& after) {
    std::vector<std::string> lines;
    // Each problem kind maps to one sentence. NoBand goes through ProfileErrorSaid, so it reads
    // exactly like the same error from a profile text.
    for (const FieldProblem& p : ChangedFieldProblems(before, after)) {
        switch (p.kind) {
            case FieldProblemKind::OutOfRange:
                lines.push_back(OutOfRangeSaid(p.field, p.value, false));
                break;
            case FieldProblemKind::NoBand:
                lines.push_back(ProfileErrorSaid({ProfileErrorKind::NoBand, p.field, p.value}));
                break;
            case FieldProblemKind::Broadcast:
                lines.push_back(Say("%s: %s is a broadcast address", {p.field, p.value}));
                break;
            // The message quotes WorkFreq in kHz from after, the record that would be written.
            case FieldProblemKind::TxNotFollowing:
                lines.push_back(
                    Say("TxFreq: %s kHz does not follow WorkFreq %s kHz (the Air page writes one frequency "
                        "into both)",
                        {p.value, std::to_string(FreqCodeToKhz(after.WorkFreq))}));
                break;
        }
    }
    return lines;
}

std::string BandChangeSaid(const BandChange& change) {
    // A band shows as its minimum and maximum kHz joined by a dash.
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
        // The link warning is added only for a remote modem; for a local one the same change
        // carries no mark.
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
    // --yes skips both the question and the terminal test.
    if (yes)
        return true;
    if (c.env.terminal) {
        // The question counts the changes: "write 1 change to X?" for one, "write N changes to X?"
        // otherwise. A no prints that nothing was written.
        const std::string text = plan.fields.size() == 1 ? Say("write 1 change to %s?", {what})
                                                         : Say("write %s changes to %s?",
                                                               {std::to_string(plan.fields.size()), what});
        if (c.env.person.AskYesNo(text, "", MessageIcon::Question))
            return true;
        c.env.err << "tavikctl: " << Say("not confirmed; nothing was written") << "\n";
        return false;
    }
    // Without a terminal and without --yes nothing is asked; the user is told how to confirm and
    // false comes back.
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
    // Cleared first so a reused vector never carries old lines. It is filled only after both the
    // write and the read-back succeeded.
    mismatches.clear();
    int r = session.Outcome(session.Core().WriteProfile(plan.desired));
    if (r != exit_code::Done)
        return r;
    Profile back;
    r = ReadModemProfile(session, back);
    if (r != exit_code::Done)
        return r;
    // One line per field whose code differs between the desired record and the read-back, in table
    // order.
    for (const auto& name : DifferentFields(plan.desired, back)) {
        const ProfileField& f = *FindProfileField(name);
        mismatches.push_back(Say("%s: the modem holds %s, not %s",
                                 {name, ValueWithUnit(f, back), ValueWithUnit(f, plan.desired)}));
    }
    if (mismatches.empty())
        return exit_code::Done;
    // A mismatch fails the session with Refused and a count. "1 field differs" is worded apart
    // from the plural.
    return session.Fail(
        exit_code::Refused,
        mismatches.size() == 1
            ? Say("the modem does not hold the desired profile after the write (1 field differs)")
            : Say("the modem does not hold the desired profile after the write (%s fields differ)",
                  {std::to_string(mismatches.size())}));
}

}  // namespace tavik::cli
