// What tavikctl says on the line, request by request, for every command it has: the requests as the
// simulated modems open them (command and fields, in order) compared with a recorded sweep. A change of
// the program's insides that changes nothing on the wire leaves this file as it is.
//
// When a change of the wire is meant, record the sweep again and look at the difference before
// committing it:
//   TAVIK_RECORD_SWEEP=1 ./cli_test --gtest_filter='WireSweep.*'
// writes tests/cli/golden/tavikctl_requests.txt in the source tree.
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "TavikctlFixture.h"
#include "core/data/ProfileBackups.h"
#include "core/protocol/Commands.h"
#include "core/protocol/Crc.h"
#include "core/protocol/ProtocolContext.h"

namespace tavik::cli {
namespace {

using test_support::MakeImage;
using test_support::Tavikctl;
using Seen = sim::AirNetwork::RequestSeen;

std::string Hex(const uint8_t* data, std::size_t n) {
    std::string text;
    char byte[4];
    for (std::size_t i = 0; i < n; ++i) {
        std::snprintf(byte, sizeof byte, "%02X", data[i]);
        text += byte;
    }
    return text;
}

std::string Hex4(uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", unsigned(value));
    return text;
}

// The fields a command carries after its code; what follows them in the opened block is padding.
std::size_t FieldBytes(uint8_t code, const uint8_t* block, std::size_t length) {
    switch (code) {
        case GetProfile433:
            return 2;
        case SetProfile:
            return kProfileWireSize;
        case SetUpdBlk:
            return length < 2 ? 0 : 3 + std::size_t((block[1] & 0x7F) + 1) * kImageBlockSize;
        case SetKey:
            return 16;
        case GetTechParams:
            return 6;
        case ClrStat:
            return 4;
        case GetAirJ:
            return 3;
        case SetTestTx:
            return 10;
        case SetString:
            return 1 + kStringBlockSize;
        case GetString:
            return 1;
        case SetCCRegs:
            return 2;
        default:
            return 0;
    }
}

// One line per request. Key material never: a new key is masked. An update request's image blocks are
// given by their count, first block and checksum.
std::string Describe(const Seen& s) {
    std::string line;
    switch (s.at) {
        case Seen::At::Local:
            line = "local ";
            break;
        case Seen::At::Relay:
            return "relay " + Hex4(s.modem) + " -> " + Hex4(s.target) + " retries " +
                   std::to_string(s.retry) + " timeout " + std::to_string(s.timeout);
        case Seen::At::Remote:
            line = "remote ";
            break;
    }
    line += Hex4(s.modem) + " (to " + Hex4(s.target) + "): ";
    if (s.length == 0)
        return line + "(empty)";
    const uint8_t code = s.block[0];
    line += std::to_string(code) + " " + std::string(CommandName(code));
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    const uint8_t* fields = s.block + 1;
    std::size_t n = std::min(FieldBytes(code, s.block, s.length), s.length - 1);
    if (code == SetKey)
        return line + " key <masked, " + std::to_string(n) + " bytes>";
    if (code == SetUpdBlk && n >= 3) {
        const std::size_t data = n - 3;
        return line + " " + Hex(fields, 3) + " blocks " + std::to_string(data / kImageBlockSize) + " crc " +
               Hex4(Crc16(fields + 3, uint16_t(data)));
    }
    return n == 0 ? line : line + " " + Hex(fields, n);
}

class WireSweep : public Tavikctl {
  protected:
    void SetUp() override {
        line.Locked([&](sim::AirNetwork& net) {
            net.SetRequestTap([this](const Seen& s) { record += "  " + Describe(s) + "\n"; });
        });
    }
    // Runs one command line and notes it with its exit code; the folder's path reads as <dir>.
    void Sweep(std::vector<std::string> args, int expected = exit_code::Done) {
        std::string said = "$";
        for (const auto& a : args) {
            std::string word = a;
            if (word.rfind(dir.Path(), 0) == 0)
                word = "<dir>" + word.substr(dir.Path().size());
            // A backup is named by the wall clock's time.
            if (word.rfind("<dir>/backups/", 0) == 0)
                word = word.substr(0, word.find_last_of('/')) + "/<time>.tvk";
            said += " " + word;
        }
        record += said + "\n";
        const int code = Run(args);
        record += "  = " + std::to_string(code) + "\n";
        EXPECT_EQ(code, expected) << said << "\n" << err.str();
    }
    std::string record;
};

TEST_F(WireSweep, EveryCommandFamilySaysOnTheLineWhatItSaidBefore) {
    AddRemote(0x0002, "");
    AddRemote(0x0003, "secret3");
    const std::string image = File("new.prg", "");
    testing::WriteBytes(image, MakeImage(20, {1, 8, 1, 0}));
    const std::string desired = File("desired.txt", "PacLen = 128\n");

    Sweep({"ports"});
    Sweep({"scan"});
    Sweep({"info"});
    Sweep({"--json", "info"});
    Sweep({"profile", "read", "-o", dir.File("p.tvk")});
    Sweep({"profile", "show"});
    Sweep({"profile", "export", "modem", "-o", dir.File("p.txt")});
    Sweep({"profile", "diff", "modem", dir.File("p.tvk")});
    Sweep({"profile", "import", dir.File("p.txt"), "-o", dir.File("i.tvk"), "--base", dir.File("p.tvk")});
    Sweep({"profile", "show", dir.File("i.tvk")});
    Sweep({"profile", "set", "PacLen=64", "AckTimeout=2.5"});
    Sweep({"profile", "write", "--dry-run", dir.File("p.tvk")});
    Sweep({"profile", "write", dir.File("p.tvk")});
    Sweep({"apply", desired, "--dry-run"});
    Sweep({"apply", desired, "--yes"});
    const auto backups = ProfileBackups(dir.Path()).List(0x0001);
    ASSERT_FALSE(backups.empty());
    Sweep({"profile", "restore", backups.back().path, "--yes"});
    Sweep({"profile", "backups", "--id", "1"});
    Sweep({"ident", "read"});
    Sweep({"ident", "write", "12345", "Иванов", "01.02.2024"});
    Sweep({"notes", "write", "3", "Замена кварца"});
    Sweep({"notes", "read", "3"});
    Sweep({"notes", "read"});
    Sweep({"journal", "read", "--rows", "3"});
    // Following goes on until Ctrl-C, here as its fifth request goes out.
    interrupter.InterruptAt(5);
    Sweep({"journal", "follow", "--rows", "2", "--csv"}, exit_code::Interrupted);
    interrupter.InterruptAt(0);
    interrupted = false;
    Sweep({"test-tx", "--power", "1.00", "--seconds", "1", "--pattern", "0x01020408"});
    Sweep({"calibrate"});
    Sweep({"password", "set", "--new-password-file", File("new", "новый\n")});
    Sweep({"info", "--password-file", dir.File("new")});
    Sweep({"password", "remove", "--password-file", dir.File("new")});

    // The remote road, by ID and by the address book.
    Sweep({"info", "--remote", "2"});
    Sweep({"profile", "read", "--remote", "2", "-o", dir.File("r.tvk")});
    Sweep({"profile", "set", "PacLen=64", "--remote", "2"});
    Sweep({"apply", desired, "--yes", "--remote", "2"});
    Sweep({"password", "set", "--remote", "2", "--new-password-file", File("r2", "второй\n")});
    Sweep({"controllers", "add", "Склад", "2", "--entry-password-file", dir.File("r2")});
    Sweep({"controllers", "add", "Башня", "3", "--entry-password-file", File("r3", "secret3\n")});
    Sweep({"controllers", "edit", "Склад", "--name", "Склад 1"});
    Sweep({"controllers", "edit", "Склад 1", "--name", "Склад"});
    Sweep({"controllers", "list"});
    Sweep({"info", "--controller", "Башня"});
    Sweep({"info", "--remote", "3", "--remote-password-file", File("wrong", "неверный\n")},
          exit_code::AuthFailed);
    Sweep({"fleet", "info"});
    Sweep({"fleet", "apply", desired, "--yes"});
    Sweep({"reboot", "--controller", "Склад"});
    clock.Advance(10000);
    Sweep({"firmware", "check", image});
    Sweep({"firmware", "update", image, "--controller", "Склад"});
    clock.Advance(10000);
    Sweep({"fleet", "firmware", "update", image});
    clock.Advance(10000);
    Sweep({"firmware", "update", image});
    clock.Advance(10000);
    Sweep({"info"});

    const std::string golden = TAVIK_CLI_GOLDEN_DIR "/tavikctl_requests.txt";
    if (std::getenv("TAVIK_RECORD_SWEEP")) {
        std::ofstream(golden, std::ios::binary) << record;
        GTEST_SKIP() << "recorded " << golden;
    }
    const std::string before = testing::ReadText(golden);
    ASSERT_FALSE(before.empty()) << golden << " is missing: record it (see the top of this file)";
    // Line by line, so that a failure names the first request that differs.
    std::istringstream was(before), is(record);
    std::string a, b;
    for (int n = 1;; ++n) {
        const bool moreWas = bool(std::getline(was, a)), moreIs = bool(std::getline(is, b));
        if (!moreWas && !moreIs)
            break;
        ASSERT_EQ(moreIs ? b : "<end>", moreWas ? a : "<end>") << "line " << n << " of " << golden;
    }
}

}  // namespace
}  // namespace tavik::cli
