#pragma once
// Plan, then apply: what a desired profile would change in the modem's (field by field, in the pages'
// units), the operator's confirmation, the write, and the read-back that proves the modem holds it.
// apply, profile restore and fleet apply share it.

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CommandSession.h"
#include "cli/Commands.h"
#include "core/profile/Profile.h"
#include "core/profile/ProfileFields.h"

namespace tavik::cli {

struct ProfilePlan {
    Profile current;                  // what the modem holds
    Profile desired;                  // what it is to hold
    std::vector<std::string> fields;  // the fields that differ, in table order
    bool remote = false;              // the modem is reached over the air
};

ProfilePlan MakePlan(const Profile& current, const Profile& desired, bool remote);

// Fields the radio link to a remote modem rides on: its address, channel, air coding, power and what it
// listens to. Changing one of them over the air may leave the modem out of reach.
bool FieldCutsLink(std::string_view name);

// What the pages would refuse in the changed fields, one line each, and a change of band, in the run's
// language.
std::vector<std::string> ProblemsSaid(const Profile& before, const Profile& after);
// A bad value or profile text in the run's language: "line 3: PacLen: \"300\" is out of range (expected 1 to
// 256, байт)".
std::string ProfileErrorSaid(const ProfileError& error);
// What a field takes: "1 to 256, байт".
std::string ExpectedSaid(const ProfileField& field);
std::string BandChangeSaid(const BandChange& change);

// One line per field: "PacLen: 256 байт -> 100 байт", with "  [may cut the link]" for a remote modem.
std::vector<std::string> PlanLines(const ProfilePlan& plan);
void PrintPlan(std::ostream& out, const ProfilePlan& plan);

// --yes, or a typed yes on a terminal. Without either, says how to confirm and returns false.
bool ConfirmPlan(CommandContext& c, const ProfilePlan& plan, bool yes, const std::string& what);

// Writes plan.desired (the session saves a backup first), reads the profile back and compares the whole
// record. Done only when the modem holds the desired values; mismatches get one line per field that
// differs ("PacLen: the modem holds 256 байт, not 100 байт").
int WriteAndCheck(CommandSession& session, const ProfilePlan& plan, std::vector<std::string>& mismatches);

// The GetProfile of the modem the session talks to.
int ReadModemProfile(CommandSession& session, Profile& profile);

}  // namespace tavik::cli
