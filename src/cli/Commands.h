#pragma once
// The commands of tavikctl. Each takes the environment and the common options, does its job and returns
// the exit code; a failure has been explained on standard error by then.

#include <string>
#include <vector>

#include "cli/CliEnvironment.h"

namespace tavik::cli {

struct CommandContext {
    CliEnvironment& env;
    const CliOptions& options;
};

// Says on standard error what went wrong ("tavikctl: " and the text) and gives the exit code back.
int Failure(CommandContext& c, int code, const std::string& text);

// Ports
int RunPorts(CommandContext& c);
int RunScan(CommandContext& c);

// Modem state
int RunInfo(CommandContext& c);

// Profiles. "modem" in place of a file means the modem's profile.
int RunProfileRead(CommandContext& c, const std::string& outputFile);
struct ProfileWriteOptions {
    bool force = false;   // write what the pages would refuse
    bool dryRun = false;  // show what would change, write nothing
};
int RunProfileWrite(CommandContext& c, const std::string& file, const ProfileWriteOptions& options);
int RunProfileShow(CommandContext& c, const std::string& file);
int RunProfileDiff(CommandContext& c, const std::string& a, const std::string& b);
int RunProfileExport(CommandContext& c, const std::string& file, const std::string& outputFile);
int RunProfileImport(CommandContext& c, const std::string& textFile, const std::string& outputFile,
                     const std::string& baseFile);
// force: also a working frequency in another band than the modem's.
int RunProfileSet(CommandContext& c, const std::vector<std::string>& assignments, bool force);

// Plan, then apply. The plan is printed; --dry-run stops there; the write needs --yes or a typed yes on
// a terminal; the modem is read back and must hold the desired values.
struct PlanOptions {
    bool yes = false;
    bool dryRun = false;
    bool force = false;  // a working frequency in another band than the modem's is written too
};
// DESIRED: the text form of profile export, any subset of fields.
int RunApply(CommandContext& c, const std::string& desiredFile, const PlanOptions& options);
// A backup (a whole profile of this modem) written back.
int RunProfileRestore(CommandContext& c, const std::string& file, const PlanOptions& options);
// The backups in the program folder: of one modem (ID in hexadecimal), or of all when idText is empty.
int RunProfileBackups(CommandContext& c, const std::string& idText);

// Fleets: every controller of the address book, or those named, or IDs; one modem at a time.
struct FleetOptions {
    std::string controllers;  // "A,B": names in the address book
    std::string ids;          // "2,3A": IDs in hexadecimal
    PlanOptions plan;         // fleet apply
};
// A modem of a fleet run: its name in the address book (the ID's text when the book does not know it).
struct FleetMember {
    std::string name;  // UTF-8
    uint16_t id = 0;
    std::string password;  // UTF-8
};
// The modems the options choose (--ids, --controllers, else the whole book) with their passwords from the
// book or --remote-password-file. An exit code, said on standard error; Done when all is well.
int FleetMembers(CommandContext& c, const FleetOptions& options, std::vector<FleetMember>& members);
int RunFleetInfo(CommandContext& c, const FleetOptions& options);
int RunFleetApply(CommandContext& c, const std::string& desiredFile, const FleetOptions& options);
int RunFleetFirmwareUpdate(CommandContext& c, const std::string& image, const FleetOptions& options);

// net survey and net test: the stations the modems hear, from their air journals, and a link test.
struct NetOptions {
    FleetOptions fleet;  // --ids, --controllers
    bool all = false;    // every controller of the address book
    std::string csv;     // the station table as a CSV file
    int lowLevel = -95;  // dBm: received frames below it are counted
};
int RunNetSurvey(CommandContext& c, const NetOptions& options);
int RunNetTest(CommandContext& c, const std::string& id, unsigned count);

// Access
int RunPasswordSet(CommandContext& c, const std::string& newPasswordFile);
int RunPasswordRemove(CommandContext& c);
int RunReboot(CommandContext& c);

// Firmware
int RunFirmwareCheck(CommandContext& c, const std::string& image);
int RunFirmwareUpdate(CommandContext& c, const std::string& image);

// Air journal. rows 0: no limit.
struct JournalOptions {
    std::string logFile;
    bool csv = false;
    long rows = 0;
};
int RunJournalRead(CommandContext& c, const JournalOptions& options);
int RunJournalFollow(CommandContext& c, const JournalOptions& options);

// Service strings. note 0: all seven.
int RunIdentRead(CommandContext& c);
int RunIdentWrite(CommandContext& c, const std::string& serial, const std::string& code,
                  const std::string& date);
int RunNotesRead(CommandContext& c, int note);
int RunNotesWrite(CommandContext& c, int note, const std::string& text);

// Test transmission and calibration of the local modem.
inline constexpr int kTestTxMaxSeconds = 3600;
struct TestTxOptions {
    std::string power;                    // "0.25" … "3.50"
    int seconds = 15;                     // how long the transmitter is keyed
    std::string pattern = "alternating";  // zeros, ones, alternating or 0xHHHHHHHH
};
int RunTestTx(CommandContext& c, const TestTxOptions& options);
int RunCalibrate(CommandContext& c);

// Address book
int RunControllersList(CommandContext& c, bool showPasswords);
int RunControllersAdd(CommandContext& c, const std::string& name, const std::string& id,
                      const std::string& entryPasswordFile);
struct ControllerEdit {
    std::string newName;
    std::string newId;
    std::string entryPasswordFile;
    bool noPassword = false;
};
int RunControllersEdit(CommandContext& c, const std::string& name, const ControllerEdit& edit);
int RunControllersRemove(CommandContext& c, const std::string& name);
int RunControllersPassword(CommandContext& c, const std::string& newPasswordFile, bool remove);

}  // namespace tavik::cli
