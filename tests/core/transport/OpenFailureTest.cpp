// Why a device could not be opened, as the real device finds it: a missing path, a file that is no
// serial port, and a pseudo-terminal another process holds.
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/transport/OpenFailure.h"
#include "core/transport/PosixSerialDevice.h"

namespace tavik {
namespace {

using Kind = OpenFailure::Kind;

// A path inside a fresh mkdtemp directory that was never created, and a plain file in that
// directory, must give two different failure kinds, and the explanation text must name the path.
TEST(OpenFailure, TheRealDeviceTellsMissingAndNotSerialApart) {
    char dir[] = "/tmp/tavik-open-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    const std::string missing = std::string(dir) + "/ttyUSB7";
    const std::string file = std::string(dir) + "/notes.txt";
    // The stream is a temporary, so the text is written and the file closed at the end of this
    // statement, before Open sees it.
    std::ofstream(file) << "not a port";

    PosixSerialDevice device;
    EXPECT_FALSE(device.Open(missing));
    EXPECT_EQ(device.LastOpenFailure().kind, Kind::Missing);
    EXPECT_NE(ExplainOpenFailure(missing, device.LastOpenFailure()).find(missing + " does not exist"),
              std::string::npos);

    EXPECT_FALSE(device.Open(file));
    EXPECT_EQ(device.LastOpenFailure().kind, Kind::NotSerial);
    EXPECT_EQ(ExplainOpenFailure(file, device.LastOpenFailure()), file + " is not a serial port.");

    // rmdir succeeds only on an empty directory, so the file must be removed first.
    std::remove(file.c_str());
    ::rmdir(dir);
}

// A forked child holds the slave side of a fresh pseudo-terminal open, and the parent's own Open
// must then fail as Busy and name the child's PID.
TEST(OpenFailure, ABusyPortNamesTheProcessThatHoldsIt) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const std::string slave = ::ptsname(master);

    int ready[2];
    // The pipe makes the parent wait until the child has opened the port; without it, the parent
    // could open first and the expected Busy would not happen.
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    // The child stays in pause() until it is killed, and _exit skips atexit handlers and the stdio
    // flush that the child's copy of the test process would otherwise run.
    if (holder == 0) {
        // Another program with the port open and locked, as a second configurator would have it.
        PosixSerialDevice held;
        // One byte, 'y' or 'n', tells the parent whether the child's Open succeeded.
        const char ok = held.Open(slave) ? 'y' : 'n';
        (void)!::write(ready[1], &ok, 1);
        ::pause();
        ::_exit(0);
    }
    char ok = 0;
    // This read blocks until the child has written its byte.
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');

    PosixSerialDevice device;
    EXPECT_FALSE(device.Open(slave));
    const OpenFailure why = device.LastOpenFailure();
    EXPECT_EQ(why.kind, Kind::Busy);
    EXPECT_NE(why.holder.find("(PID " + std::to_string(holder) + ")"), std::string::npos) << why.holder;
    EXPECT_NE(ExplainOpenFailure(slave, why).find(slave + " is in use by "), std::string::npos);

    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    // Once the holder is gone the port opens, and nothing is left to explain.
    EXPECT_TRUE(device.Open(slave));
    // A successful open clears the Busy left by the failed attempt above.
    EXPECT_EQ(device.LastOpenFailure().kind, Kind::None);
    device.Close();
    ::close(master);
}

// ExplainOpenFailure is checked on its own, with no device. The case with true as its fourth field
// gives the text for a group the user joined after this login, and a None failure gives an empty
// text.
TEST(OpenFailure, PermissionNamesTheGroupTheCommandAndTheNewLogin) {
    const struct {
        OpenFailure why;
        std::string text;
    } cases[] = {
        {{Kind::Permission, EACCES, "dialout", false, ""},
         "This user may not open /dev/ttyUSB0: it belongs to group dialout. Add the user to it with "
         "\"sudo usermod -aG dialout $USER\", then log out and log in again (a new group counts from a new "
         "login)."},
        {{Kind::Permission, EACCES, "uucp", true, ""},
         "This user may not open /dev/ttyUSB0 yet: it belongs to group uucp, which the user was added to after "
         "this login. Log out and log in again."},
        {{Kind::Permission, EACCES, "", false, ""}, "This user may not open /dev/ttyUSB0."},
        {{Kind::Busy, EBUSY, "", false, ""}, "/dev/ttyUSB0 is in use by another program."},
        {{Kind::Other, EIO, "", false, ""}, "/dev/ttyUSB0 cannot be opened: Input/output error."},
        {{Kind::None, 0, "", false, ""}, ""},
    };
    // Each text is compared in full, so changing any wording fails the case.
    for (const auto& c : cases)
        EXPECT_EQ(ExplainOpenFailure("/dev/ttyUSB0", c.why), c.text);
}

// A device of group root, or one whose group may not open it (mode 600 or 000), is never answered with
// "join its group": joining root would hand the user the whole machine, and with mode 600 no group helps.
// The owner and the mode are named, and what would help instead.
TEST(OpenFailure, ADeviceOnlyItsOwnerOrGroupRootMayOpenIsNeverAnsweredWithJoiningTheGroup) {
    // Each case has a name for failure output, a device path, an OpenFailure with owner, mode and
    // pseudo-terminal flag, and phrases the text must contain.
    const struct {
        const char* name;
        std::string device;
        OpenFailure why;
        std::vector<std::string> says;
    } cases[] = {
        {"pseudo-terminal of root, mode 600",
         "/dev/pts/3",
         {Kind::Permission, EACCES, "root", false, "", "root", 0600, true},
         {"it belongs to user root and group root, mode 0600 (rw-------), so only root may open it",
          "A pseudo-terminal opens only for the user who made it"}},
        {"USB adapter of root:root, mode 660",
         "/dev/ttyUSB0",
         {Kind::Permission, EACCES, "root", false, "", "root", 0660, false},
         {"it belongs to user root and group root, mode 0660 (rw-rw----), so only root and the members of "
          "group root may open it",
          "70-tavik-serial.rules", "group dialout and mode 0660"}},
        {"adapter of group dialout, mode 600",
         "/dev/ttyUSB0",
         {Kind::Permission, EACCES, "dialout", false, "", "root", 0600, false},
         {"so only root may open it", "70-tavik-serial.rules"}},
        {"a mode that lets nobody open it",
         "/dev/ttyS0",
         {Kind::Permission, EACCES, "dialout", true, "", "ivan", 0000, false},
         {"it belongs to user ivan and group dialout, mode 0000 (---------), which lets no user open it"}},
        {"group root, the mode not known",
         "/dev/ttyUSB0",
         {Kind::Permission, EACCES, "root", false, ""},
         {"it belongs to group root", "70-tavik-serial.rules"}},
    };
    // Three checks apply to every case: the text never suggests joining root, never suggests
    // joining the device's own group, and always begins with the refusal sentence. For group
    // dialout, the second check looks for "-aG dialout".
    for (const auto& c : cases) {
        const std::string text = ExplainOpenFailure(c.device, c.why);
        EXPECT_EQ(text.find("usermod -aG root"), std::string::npos) << c.name << ": " << text;
        EXPECT_EQ(text.find("-aG " + c.why.group), std::string::npos) << c.name << ": " << text;
        // rfind starting at position 0 can only match at the very start, so this checks that the
        // text begins with the phrase.
        EXPECT_EQ(text.rfind("This user may not open " + c.device + ": ", 0), 0u) << c.name << ": " << text;
        for (const auto& part : c.says)
            EXPECT_NE(text.find(part), std::string::npos) << c.name << ": " << text << "\n  lacks: " << part;
    }
}

// What the system says of a real pseudo-terminal whose mode lets only its owner open it.
TEST(OpenFailure, ThePermissionOfARealDeviceNamesItsOwnerAndMode) {
    // A real slave pseudo-terminal is made owner-only, and DescribeOpenFailure must then report
    // the current user as its owner, mode 0600, and that it is a pseudo-terminal.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const std::string slave = ::ptsname(master);
    // grantpt makes the calling user the owner of the slave, so this chmod needs no extra
    // privilege.
    ASSERT_EQ(::chmod(slave.c_str(), 0600), 0);
    const passwd* me = ::getpwuid(::getuid());
    ASSERT_NE(me, nullptr);

    // The errno is passed in directly and no open is tried: owner, mode and kind have to come from
    // the path itself.
    const OpenFailure why = DescribeOpenFailure(slave, EACCES);
    EXPECT_EQ(why.kind, Kind::Permission);
    EXPECT_EQ(why.owner, me->pw_name);
    EXPECT_EQ(why.mode, 0600);
    EXPECT_TRUE(why.pseudoTerminal);
    const std::string text = ExplainOpenFailure(slave, why);
    EXPECT_NE(text.find(std::string("so only ") + me->pw_name + " may open it"), std::string::npos) << text;
    // With mode 0600 no group can open the device, so the text must not suggest any usermod
    // command.
    EXPECT_EQ(text.find("usermod"), std::string::npos) << text;
    ::close(master);
}

}  // namespace
}  // namespace tavik
