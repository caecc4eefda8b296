// tavikctl's commands in-process: the real command line and commands over the simulated modem, on virtual
// time, with a scripted person at the keyboard.
#include <cerrno>

#include "TavikctlFixture.h"

namespace tavik::cli {
namespace {

using namespace test_support;

TEST_F(Tavikctl, InfoShowsTheModemsStateInTextAndJson) {
    // Local changes the simulated modem directly, so the counters shown below come from the modem
    // rather than from anything tavikctl sent.
    Local([](sim::Modem& m) {
        m.powerOnCount = 7;
        m.authErrorCount = 2;
    });
    // The Statistics page's labels, in the run's language.
    ASSERT_EQ(Run({"info"}), exit_code::Done) << err.str();
    EXPECT_NE(out.str().find("Firmware version: mcv01.06 prf01.00\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("ID: 0001\n"), std::string::npos);
    EXPECT_NE(out.str().find("Number of power-ons: 7\n"), std::string::npos);
    EXPECT_NE(out.str().find("Last connection: None\n"), std::string::npos);
    lang = "ru";
    ASSERT_EQ(Run({"info"}), exit_code::Done) << err.str();
    EXPECT_NE(out.str().find("Версия ПО: mcv01.06 prf01.00\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("Число включений: 7\n"), std::string::npos);
    EXPECT_NE(out.str().find("Время работы: 0ч. 0м.\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("Последнее подключение: Отсутствовало\n"), std::string::npos);
    lang = "en";

    // The JSON keys stay the same in every language, and powerOnCount and authErrorCount come back
    // as numbers.
    ASSERT_EQ(Run({"--json", "info"}), exit_code::Done);
    const auto json = JsonParser::Parse(out.str());
    ASSERT_TRUE(json) << out.str();
    EXPECT_EQ((*json)["version"].text, "mcv01.06 prf01.00");
    EXPECT_EQ((*json)["id"].text, "0001");
    EXPECT_EQ((*json)["powerOnCount"].number, 7);
    EXPECT_EQ((*json)["authErrorCount"].number, 2);
    EXPECT_TRUE((*json)["memoryOk"].boolean);
    // stateText stays in Russian even in this English run, while the text output above said None.
    EXPECT_EQ((*json)["lastRemoteSession"]["stateText"].text, "Отсутствовало");
}

TEST_F(Tavikctl, APortThatCannotBeOpenedSaysWhyAndWhatToDo) {
    using Kind = OpenFailure::Kind;
    // Each case pairs a reason the fake device gives for refusing to open with the advice line
    // expected after the fixed first line. The last case, an empty OpenFailure, expects no advice
    // line.
    const struct {
        OpenFailure why;
        std::string next;  // the line after the port's own message
    } cases[] = {
        {{Kind::Permission, EACCES, "dialout", false, ""},
         "This user may not open sim: it belongs to group dialout. Add the user to it with \"sudo usermod "
         "-aG "
         "dialout $USER\", then log out and log in again (a new group counts from a new login).\n"},
        // Group root: never "join root"; whose it is, its mode, and what helps.
        {{Kind::Permission, EACCES, "root", false, "", "root", 0600, true},
         "This user may not open sim: it belongs to user root and group root, mode 0600 (rw-------), so only "
         "root may open it. A pseudo-terminal opens only for the user who made it: start the program that "
         "made it (tavik-modem-sim, for one) as this user.\n"},
        {{Kind::Busy, EBUSY, "", false, "tavik-setup (PID 4242)"},
         "sim is in use by tavik-setup (PID 4242).\n"},
        {{Kind::Missing, ENOENT, "", false, ""},
         "sim does not exist: the adapter is not plugged in, or the system gave it another name (tavikctl "
         "scan "
         "lists the ports found).\n"},
        // A device that cannot tell keeps the one line.
        {{}, ""},
    };
    for (const auto& c : cases) {
        device.RefuseOpen(true, c.why);
        EXPECT_EQ(Run({"info"}), exit_code::PortFailed);
        // The first line is the same for every reason, with the port name in parentheses. Only the
        // line after it differs.
        EXPECT_EQ(err.str(), "tavikctl: The selected COM port was not found or is busy. (sim)\n" + c.next);
    }
    // A Russian run says it in the window's words.
    const struct {
        OpenFailure why;
        std::string next;
    } russian[] = {
        {{Kind::Missing, ENOENT, "", false, ""},
         "Устройство sim не найдено: адаптер не подключен или система дала ему другое имя (найденные порты "
         "покажет tavikctl scan).\n"},
        {{Kind::Permission, EACCES, "root", false, "", "root", 0600, true},
         "Нет доступа к sim: устройство принадлежит пользователю root и группе root, права 0600 (rw-------), "
         "поэтому открыть его может только root.\nПсевдотерминал открывается только для пользователя, "
         "который его "
         "создал: запустите создавшую его программу (например, tavik-modem-sim) от имени этого "
         "пользователя.\n"},
        {{Kind::Busy, EBUSY, "", false, "tavik-setup (PID 4242)"},
         "sim занят программой tavik-setup (PID 4242).\n"},
    };
    lang = "ru";
    for (const auto& c : russian) {
        device.RefuseOpen(true, c.why);
        EXPECT_EQ(Run({"info"}), exit_code::PortFailed);
        EXPECT_EQ(err.str(), "tavikctl: Выбранный COM-порт не найден или занят. (sim)\n" + c.next);
    }
    lang = "en";
    // With the refusal lifted, info succeeds again, showing that the failures above came only from
    // RefuseOpen.
    device.RefuseOpen(false);
    EXPECT_EQ(Run({"info"}), exit_code::Done) << err.str();
}

TEST_F(Tavikctl, FailuresGiveTheirExitCodesAndOneLine) {
    // A refusal with no reason attached gives only the fixed first line, in each language.
    device.RefuseOpen(true);
    EXPECT_EQ(Run({"info"}), exit_code::PortFailed);
    EXPECT_EQ(err.str(), "tavikctl: The selected COM port was not found or is busy. (sim)\n");
    lang = "ru";
    EXPECT_EQ(Run({"info"}), exit_code::PortFailed);
    EXPECT_EQ(err.str(), "tavikctl: Выбранный COM-порт не найден или занят. (sim)\n");
    lang = "en";
    device.RefuseOpen(false);

    // A misspelt command is named, at whatever depth it stands, options and their values stepped over.
    const struct {
        std::vector<std::string> args;
        std::string line;
    } unknown[] = {
        {{"frobnicate"}, "tavikctl: \"frobnicate\" is not a command; run tavikctl --help for the list\n"},
        {{"--remote", "5", "profile", "raed"},
         "tavikctl: \"raed\" is not a command of profile; run tavikctl profile --help for the list\n"},
        {{"journal", "--json", "reed"},
         "tavikctl: \"reed\" is not a command of journal; run tavikctl journal --help for the list\n"},
    };
    for (const auto& c : unknown) {
        EXPECT_EQ(Run(c.args), exit_code::Usage);
        EXPECT_EQ(err.str(), c.line);
    }
    // 12FF is refused as a remote ID, and a --retries of 9 lies outside the 3 to 7 range quoted
    // further down.
    EXPECT_EQ(Run({"info", "--remote", "12FF"}), exit_code::Usage) << "a broadcast ID is no remote modem";
    EXPECT_EQ(Run({"info", "--remote", "5", "--retries", "9"}), exit_code::Usage);
    EXPECT_EQ(Run({"info", "--remote", "5", "--air-timeout", "5.1"}), exit_code::Usage);
    // reboot without --remote is refused, and journal follow only works on the local modem. All of
    // these are usage errors, found before the modem answers anything.
    EXPECT_EQ(Run({"reboot"}), exit_code::Usage) << "only a remote modem is restarted";
    EXPECT_EQ(Run({"journal", "follow", "--remote", "5"}), exit_code::Usage);
    // A --password-file that does not exist is a usage error, not an authentication failure.
    EXPECT_EQ(Run({"info", "--password-file", dir.File("missing")}), exit_code::Usage);

    sim::LineFaults silent;
    // With silentAfter at 0 the simulated modem answers no request, so info ends as Refused. The
    // explanation goes to the person's dialog, leaving err empty.
    silent.silentAfter = 0;
    line.SetFaults(silent);
    EXPECT_EQ(Run({"info"}), exit_code::Refused);
    ASSERT_EQ(person.shown.size(), 1u);
    // The port tried, how it was chosen, and what to try next.
    EXPECT_EQ(
        person.shown[0].text,
        "The radio modem is not responding.\ntavikctl: the port tried: sim, given with --port\nIs the modem "
        "on and its cable in? tavikctl scan lists the ports where a modem answers; --trace shows what was "
        "sent and what came back.");
    EXPECT_EQ(person.shown[0].caption, "Link error");
    EXPECT_EQ(err.str(), "") << "the transport's message is the one line";
    lang = "ru";
    EXPECT_EQ(Run({"info"}), exit_code::Refused);
    ASSERT_EQ(person.shown.size(), 1u);
    EXPECT_EQ(
        person.shown[0].text,
        "Радиомодем не отвечает.\ntavikctl: опрошен порт sim, заданный ключом --port\nВключен ли "
        "радиомодем и подключен ли кабель? tavikctl scan покажет порты, на которых отвечает радиомодем; "
        "--trace покажет, что было отправлено и что пришло в ответ.");
    EXPECT_EQ(person.shown[0].caption, "Ошибка связи");
}

// What the parser finds wrong is said as what was expected, in the run's language, with the description
// that --help gives in it.
TEST_F(Tavikctl, ACommandLineThatIsWrongSaysWhatWasExpected) {
    const struct {
        const char* lang;
        std::vector<std::string> args;
        std::string line;
    } cases[] = {
        {"en",
         {"profile", "write"},
         "tavikctl profile write expects FILE.tvk; tavikctl profile write --help shows what it takes"},
        {"ru",
         {"profile", "write"},
         "tavikctl profile write ожидает ФАЙЛ.tvk; что можно указать, покажет tavikctl profile write --help"},
        {"en",
         {"profile"},
         "tavikctl profile needs one of its commands: read, write, show, diff, export, import, set, backups, "
         "restore"},
        {"en",
         {"test-tx"},
         "tavikctl test-tx expects --power (the power level in watts: 0.25 0.50 1.00 1.50 2.00 2.50 3.00 "
         "3.50); "
         "tavikctl test-tx --help shows what it takes"},
        {"ru",
         {"test-tx"},
         "tavikctl test-tx ожидает --power (мощность в ваттах: 0.25 0.50 1.00 1.50 2.00 2.50 3.00 3.50); что "
         "можно указать, покажет tavikctl test-tx --help"},
        {"en",
         {"info", "--retries", "abc"},
         "--retries expects a whole number, not \"abc\": attempts over the air, 3 to 7 (default: settings)"},
        {"ru",
         {"info", "--retries", "abc"},
         "--retries ожидает целое число, а не «abc»: число попыток по эфиру, от 3 до 7 (по умолчанию — из "
         "настроек)"},
        {"en",
         {"info", "--bogus"},
         "tavikctl info does not take \"--bogus\"; tavikctl info --help shows what it takes"},
        {"ru",
         {"info", "--bogus"},
         "tavikctl info не принимает «--bogus»; что можно указать, покажет tavikctl info --help"},
        {"ru", {"frobnicate"}, "«frobnicate» — не команда; список команд: tavikctl --help"},
        {"", {"--lang", "de", "info"}, "--lang принимает en или ru, а не «de»"},
    };
    for (const auto& c : cases) {
        lang = c.lang;
        EXPECT_EQ(Run(c.args), exit_code::Usage);
        EXPECT_EQ(err.str(), "tavikctl: " + c.line + "\n");
    }
    // --lang anywhere on the line is seen before the parser speaks.
    lang = "";
    EXPECT_EQ(Run({"info", "--retries", "x", "--lang=en"}), exit_code::Usage);
    EXPECT_EQ(
        err.str(),
        "tavikctl: --retries expects a whole number, not \"x\": attempts over the air, 3 to 7 (default: "
        "settings)\n");
    // lang is set back to "en" after each test that changes it.
    lang = "en";
}

// --help speaks the run's language: headings, kinds of value and every description, for the program and
// each of its commands. In Russian no line that describes something is left in English.
TEST_F(Tavikctl, HelpSpeaksTheRunsLanguage) {
    const std::vector<std::vector<std::string>> paths = {
        {},
        {"ports"},
        {"scan"},
        {"info"},
        {"profile"},
        {"profile", "read"},
        {"profile", "write"},
        {"profile", "show"},
        {"profile", "diff"},
        {"profile", "export"},
        {"profile", "import"},
        {"profile", "set"},
        {"profile", "backups"},
        {"profile", "restore"},
        {"apply"},
        {"password", "set"},
        {"reboot"},
        {"firmware", "update"},
        {"journal", "follow"},
        {"ident", "write"},
        {"notes", "write"},
        {"test-tx"},
        {"calibrate"},
        {"controllers", "edit"},
        {"controllers", "password"},
        {"fleet", "apply"},
        {"fleet", "firmware", "update"},
    };
    // True when the line holds a byte D0 or D1 followed by a continuation byte (top two bits 10),
    // a two-byte UTF-8 sequence. Plain ASCII text always gives false.
    const auto russian = [](const std::string& line) {
        for (std::size_t i = 0; i + 1 < line.size(); ++i)
            if ((line[i] == '\xD0' || line[i] == '\xD1') && (line[i + 1] & 0xC0) == 0x80)
                return true;
        return false;
    };
    for (const auto& path : paths) {
        std::vector<std::string> args = path;
        args.push_back("--help");
        lang = "";  // no --lang, no locale: Russian
        ASSERT_EQ(Run(args), exit_code::Done);
        const std::string help = out.str();
        EXPECT_NE(help.find("Использование: tavikctl"), std::string::npos) << help;
        EXPECT_EQ(help.find("Usage"), std::string::npos) << help;
        std::istringstream lines(help);
        // Only lines indented by two spaces, the description lines, are checked here. The headings
        // are checked on their own after the loop.
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("  ", 0) == 0)
                EXPECT_TRUE(russian(line)) << "an English line in the Russian --help: " << line;

        lang = "en";
        ASSERT_EQ(Run(args), exit_code::Done);
        EXPECT_NE(out.str().find("Usage: tavikctl"), std::string::npos) << out.str();
        // The English help must not contain a single such byte pair anywhere.
        EXPECT_FALSE(russian(out.str())) << out.str();
    }
    lang = "";
    ASSERT_EQ(Run({"--help"}), exit_code::Done);
    EXPECT_NE(out.str().find("Использование: tavikctl [ПАРАМЕТРЫ] КОМАНДА"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("\nПараметры:\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("\nКоманды:\n"), std::string::npos) << out.str();
    ASSERT_EQ(Run({"profile", "write", "--help"}), exit_code::Done);
    EXPECT_NE(out.str().find("\nАргументы:\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("ТЕКСТ ОБЯЗАТЕЛЬНО"), std::string::npos) << out.str();
    lang = "en";
}

// What the system says about a file that cannot be read or written is said in the run's language too.
TEST_F(Tavikctl, AFileThatCannotBeUsedIsExplainedInTheRunsLanguage) {
    // A missing file and a folder given as a profile each produce their own explanation in the
    // run's language, and both end as Usage.
    const std::string missing = dir.File("none.tvk");
    const struct {
        const char* lang;
        std::vector<std::string> args;
        std::string line;
    } cases[] = {
        {"en", {"profile", "show", missing}, "cannot read the profile " + missing + ": No such file or directory"},
        {"", {"profile", "show", missing}, "не удалось прочитать профиль " + missing + ": нет такого файла или папки"},
        {"", {"profile", "show", dir.Path()}, "не удалось прочитать профиль " + dir.Path() + ": это папка, а не файл"},
        {"en", {"profile", "show", dir.Path()}, "cannot read the profile " + dir.Path() + ": it is a folder, not a file"},
    };
    for (const auto& c : cases) {
        lang = c.lang;
        EXPECT_EQ(Run(c.args), exit_code::Usage) << c.line;
        EXPECT_EQ(err.str(), "tavikctl: " + c.line + "\n");
    }
    lang = "en";
}

class ProtectedModem : public Tavikctl {
  protected:
    // The password is stored in the modem's own character set, while tavikctl reads passwords from
    // files and prompts as UTF-8. These tests check that the two match.
    static sim::ModemSetup ModemWith() {
        sim::ModemSetup s;
        s.password = "\xEF\xE0\xF0\xEE\xEB\xFC";  // "пароль" in the modem's character set
        return s;
    }
    ProtectedModem() : Tavikctl(ModemWith()) {}
};

TEST_F(ProtectedModem, PasswordFromFileOrPromptElseAuthenticationFails) {
    // Without a terminal nobody is asked, and one line says how to give the password.
    EXPECT_EQ(Run({"info"}), exit_code::AuthFailed) << "no file and nobody to ask";
    EXPECT_TRUE(person.passwordCaptions.empty());
    EXPECT_TRUE(person.shown.empty());
    EXPECT_EQ(
        err.str(),
        "tavikctl: the modem asks for its password, and there is no terminal to type it on: give it with "
        "--password-file\n");
    // With a terminal but no scripted password, the person is asked once and types nothing, so the
    // run still fails.
    terminal = true;
    EXPECT_EQ(Run({"info"}), exit_code::AuthFailed) << "nothing typed";
    // The scripted person has no language of its own: it is asked with the original caption.
    EXPECT_EQ(person.passwordCaptions, std::vector<std::string>{"Ошибка авторизации"});
    person.passwordCaptions.clear();

    EXPECT_EQ(Run({"info", "--password-file", File("pw", "пароль\n")}), exit_code::Done) << err.str();
    EXPECT_TRUE(person.passwordCaptions.empty()) << "the file's password opens the challenge by itself";

    person.passwords = {"пароль"};
    EXPECT_EQ(Run({"info"}), exit_code::Done);
    // A wrong password read from a file still ends as AuthFailed.
    EXPECT_EQ(Run({"info", "--password-file", File("bad", "parol\n")}), exit_code::AuthFailed);
}

TEST_F(ProtectedModem, PasswordSetThenOnlyTheNewOneOpensTheModem) {
    const std::string old = File("old", "пароль\n");
    // The two typed passwords must match. Otherwise nothing is changed and the run ends as Usage.
    person.passwords = {"новый", "новыйй"};
    EXPECT_EQ(Run({"password", "set", "--password-file", old}), exit_code::Usage);
    EXPECT_EQ(err.str(), "tavikctl: The passwords do not match.\n");

    person.passwords = {"новый", "новый"};
    ASSERT_EQ(Run({"password", "set", "--password-file", old}), exit_code::Done) << err.str();
    EXPECT_EQ(Run({"info", "--password-file", File("new", "новый")}), exit_code::Done) << err.str();
    EXPECT_EQ(Run({"info", "--password-file", old}), exit_code::AuthFailed);

    // remove uses the file written for the new password above. After that, info needs no password
    // at all.
    ASSERT_EQ(Run({"password", "remove", "--password-file", dir.File("new")}), exit_code::Done) << err.str();
    EXPECT_EQ(Run({"info"}), exit_code::Done) << "no password any more";
}

TEST_F(Tavikctl, ProfileReadWriteShowDiffAndSet) {
    const std::string saved = dir.File("modem.tvk");
    ASSERT_EQ(Run({"profile", "read", "-o", saved}), exit_code::Done) << err.str();
    Profile p;
    ASSERT_TRUE(LoadProfileFile(saved, p));
    EXPECT_EQ(p, Local([](sim::Modem& m) { return m.profile; }));

    // After changing two fields, diff lists only those two. PacLen keeps its Russian unit even in
    // this English run.
    p.PacLen = 100;
    p.TXID = 0x0042;
    const std::string changed = dir.File("changed.tvk");
    ASSERT_TRUE(SaveProfileFile(changed, p));
    ASSERT_EQ(Run({"profile", "diff", saved, changed}), exit_code::Done);
    EXPECT_EQ(out.str(), "TXID: FFFF -> 0042\nPacLen: 256 байт -> 100 байт\n");

    ASSERT_EQ(Run({"profile", "write", changed}), exit_code::Done) << err.str();
    EXPECT_EQ(Local([](sim::Modem& m) { return m.profile; }), p);
    // "modem" stands for the live modem on one side of diff. Empty output means the written
    // profile matches the file.
    ASSERT_EQ(Run({"profile", "diff", "modem", changed}), exit_code::Done);
    EXPECT_EQ(out.str(), "");

    // 450000 kHz is another band than the modem's 433920: asked for with --force only.
    const Profile inBand = Local([](sim::Modem& m) { return m.profile; });
    // Several assignments in one set are all or nothing: the band refusal means PacLen and Fec are
    // not written either, as the inBand check confirms.
    EXPECT_EQ(Run({"profile", "set", "PacLen=128", "WorkFreq=450000", "Fec=Отключено"}), exit_code::Usage);
    EXPECT_EQ(
        err.str(),
        "tavikctl: WorkFreq: 450000 kHz lies in band 450000-469000, the modem works in band 433000-447000 "
        "(433920 kHz)\ntavikctl: nothing was written; --force changes the band\n");
    lang = "ru";
    EXPECT_EQ(Run({"profile", "set", "PacLen=128", "WorkFreq=450000", "Fec=Отключено"}), exit_code::Usage);
    EXPECT_EQ(err.str(),
              "tavikctl: WorkFreq: 450000 кГц лежит в диапазоне 450000-469000, а радиомодем работает в диапазоне "
              "433000-447000 (433920 кГц)\ntavikctl: ничего не записано; --force сменит диапазон\n");
    lang = "en";
    EXPECT_EQ(Local([](sim::Modem& m) { return m.profile; }), inBand);
    ASSERT_EQ(Run({"profile", "set", "--force", "PacLen=128", "WorkFreq=450000", "Fec=Отключено"}),
              exit_code::Done)
        << err.str();
    const Profile now = Local([](sim::Modem& m) { return m.profile; });
    EXPECT_EQ(now.PacLen, 128);
    EXPECT_EQ(now.WorkFreq, KhzToFreqCode(450000));
    // Setting WorkFreq also moves TxFreq to the same code. The label "Отключено" is stored as 6 in
    // RadioCfg's Fec field.
    EXPECT_EQ(now.TxFreq, now.WorkFreq);
    EXPECT_EQ(Fec.Get(now.RadioCfg), 6u);
    EXPECT_NE(out.str().find("PacLen: 100 байт -> 128 байт\n"), std::string::npos) << out.str();

    // The request count stays the same, which shows that range errors and unknown names such as
    // "Pac" are caught before the modem is asked anything.
    const long before = line.RequestCount();
    EXPECT_EQ(Run({"profile", "set", "PacLen=300"}), exit_code::Usage);
    EXPECT_EQ(err.str(), "tavikctl: PacLen: \"300\" is out of range (expected 1 to 256, байт)\n");
    EXPECT_EQ(Run({"profile", "set", "Pac=3"}), exit_code::Usage);
    EXPECT_EQ(Local([](sim::Modem& m) { return m.profile; }), now);
    EXPECT_EQ(line.RequestCount(), before) << "nothing asked of the modem after a range error";

    // In JSON each field carries its value, unit, label and raw code separately.
    ASSERT_EQ(Run({"--json", "profile", "show"}), exit_code::Done);
    const auto json = JsonParser::Parse(out.str());
    ASSERT_TRUE(json) << out.str();
    EXPECT_EQ((*json)["WorkFreq"]["value"].text, "450000");
    EXPECT_EQ((*json)["WorkFreq"]["unit"].text, "кГц");
    EXPECT_EQ((*json)["Fec"]["label"].text, "Отключено");
    EXPECT_EQ((*json)["PacLen"]["code"].number, 128);
}

TEST_F(Tavikctl, ExportImportRoundTripThroughTheModem) {
    Local([](sim::Modem& m) {
        m.profile.RssiThr = 31;
        m.profile.FltId[3] = 0x1234;
    });
    const std::string text = dir.File("profile.txt");
    ASSERT_EQ(Run({"profile", "export", "modem", "-o", text}), exit_code::Done) << err.str();
    const Profile original = Local([](sim::Modem& m) { return m.profile; });
    // The modem is changed after the export, so only writing the imported file can bring back the
    // original profile.
    Local([](sim::Modem& m) { m.profile.PacLen = 9; });

    const std::string tvk = dir.File("back.tvk");
    ASSERT_EQ(Run({"profile", "import", text, "-o", tvk}), exit_code::Done) << err.str();
    ASSERT_EQ(Run({"profile", "write", tvk}), exit_code::Done) << err.str();
    EXPECT_EQ(Local([](sim::Modem& m) { return m.profile; }), original);

    std::string edited = testing::ReadText(text);
    // "PacLen = 256" is 12 characters long. Replacing it with "PacLen = 0" makes import fail with
    // the offending line and the range message.
    edited.replace(edited.find("PacLen = 256"), 12, "PacLen = 0");
    File("edited.txt", edited);
    EXPECT_EQ(Run({"profile", "import", dir.File("edited.txt"), "-o", tvk}), exit_code::Usage);
    EXPECT_NE(err.str().find(": line "), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("PacLen: \"0\" is out of range"), std::string::npos) << err.str();
}

TEST_F(Tavikctl, RemoteModemsByIdOrByAddressBook) {
    // 0002 has a password, and 0003 is registered but out of range, so it cannot be reached over
    // the air.
    AddRemote(0x0002, "secret");
    AddRemote(0x0003, "", false);
    const std::string secret = File("secret", "secret\n");
    ASSERT_EQ(Run({"--json", "info", "--remote", "2", "--remote-password-file", secret}), exit_code::Done)
        << err.str();
    auto json = JsonParser::Parse(out.str());
    ASSERT_TRUE(json);
    EXPECT_EQ((*json)["id"].text, "0002");
    EXPECT_TRUE((*json)["remote"].boolean);

    // Without a password source or a terminal, a remote run fails with the remote state text, not
    // with a prompt.
    EXPECT_EQ(Run({"info", "--remote", "2"}), exit_code::AuthFailed);
    EXPECT_EQ(err.str(), "tavikctl: remote modem 0002: Password error\n");
    EXPECT_TRUE(person.passwordCaptions.empty()) << "no terminal: nothing is asked";
    // On a terminal the password that no file gives is asked for, as the connection dialog asks it.
    terminal = true;
    person.passwords = {"secret"};
    ASSERT_EQ(Run({"info", "--remote", "2"}), exit_code::Done) << err.str();
    EXPECT_EQ(person.passwordCaptions,
              std::vector<std::string>{"Connection parameters (ID 0002). Password:"});
    // A 17-character password breaks the password rules and ends as Usage. The next run has
    // nothing left to type, which also ends as Usage.
    person.passwords = {"12345678901234567"};
    EXPECT_EQ(Run({"info", "--remote", "2"}), exit_code::Usage) << "held to the password rules";
    EXPECT_EQ(Run({"info", "--remote", "2"}), exit_code::Usage) << "nothing typed (end of input)";
    terminal = false;
    person.passwordCaptions.clear();
    EXPECT_EQ(Run({"info", "--remote", "3"}), exit_code::Refused);
    EXPECT_EQ(err.str(), "tavikctl: remote modem 0003: No link\n");
    lang = "ru";
    // Giving the local modem's own ID 1 as --remote is refused, with the message shown in the
    // run's language.
    EXPECT_EQ(Run({"info", "--remote", "1"}), exit_code::Refused) << "the local modem itself";
    EXPECT_TRUE(Shown("Радиомодем с ID=0001 уже подключен локально!"));
    lang = "en";
    EXPECT_EQ(Run({"info", "--remote", "1"}), exit_code::Refused);
    EXPECT_TRUE(Shown("Radio modem ID=0001 is already connected locally!"));
    // The local modem is still trying to reach 0003 over the air; until it gives up it is busy.
    clock.Advance(5000);

    // The change is checked against the remote inside the simulated air network, not through
    // tavikctl.
    ASSERT_EQ(Run({"profile", "set", "PacLen=64", "--remote", "2", "--remote-password-file", secret}),
              exit_code::Done)
        << err.str();
    EXPECT_EQ(line.Locked([](sim::AirNetwork& net) { return net.Remote(2)->profile.PacLen; }), 64);

    // The address book, protected by its own password.
    const std::string listPassword = File("list", "книга\n");
    ASSERT_EQ(Run({"controllers", "add", "Склад", "2", "--entry-password-file", secret}), exit_code::Done)
        << err.str();
    // The address book refuses a duplicate name, and a duplicate ID even when written as 2 and
    // 0002.
    EXPECT_EQ(Run({"controllers", "add", "Склад", "4"}), exit_code::Usage);
    EXPECT_EQ(err.str(), "tavikctl: This name is already in the address book\n");
    EXPECT_EQ(Run({"controllers", "add", "Другой", "0002"}), exit_code::Usage);
    EXPECT_EQ(err.str(), "tavikctl: This ID is already in the address book\n");
    lang = "ru";
    EXPECT_EQ(Run({"controllers", "add", "Другой", "0002"}), exit_code::Usage);
    EXPECT_EQ(err.str(), "tavikctl: Такой ID уже есть в адресной книге\n");
    lang = "en";
    // Once the list has a password, listing without it fails as AuthFailed.
    ASSERT_EQ(Run({"controllers", "password", "--new-password-file", listPassword}), exit_code::Done)
        << err.str();

    EXPECT_EQ(Run({"controllers", "list"}), exit_code::AuthFailed) << "locked without its password";
    ASSERT_EQ(Run({"--json", "controllers", "list", "--list-password-file", listPassword}), exit_code::Done);
    json = JsonParser::Parse(out.str());
    ASSERT_TRUE(json && json->items.size() == 1) << out.str();
    EXPECT_EQ((*json)[0]["name"].text, "Склад");
    EXPECT_EQ((*json)[0]["id"].text, "0002");
    EXPECT_TRUE((*json)[0]["hasPassword"].boolean);

    ASSERT_EQ(Run({"info", "--controller", "Склад", "--list-password-file", listPassword}), exit_code::Done)
        << err.str();
    EXPECT_NE(out.str().find("ID: 0002 (remote)"), std::string::npos);
    EXPECT_EQ(Run({"info", "--controller", "Нет такого", "--list-password-file", listPassword}),
              exit_code::Usage);

    // A remote password change follows into the address book.
    person.passwords = {"other", "other"};
    ASSERT_EQ(Run({"password", "set", "--controller", "Склад", "--list-password-file", listPassword}),
              exit_code::Done)
        << err.str();
    // After the remote password change, info through the book still opens the modem, so the entry
    // now holds the new password.
    EXPECT_EQ(Run({"info", "--controller", "Склад", "--list-password-file", listPassword}), exit_code::Done)
        << "the list holds the new password: " << err.str();

    ASSERT_EQ(Run({"reboot", "--controller", "Склад", "--list-password-file", listPassword}),
              exit_code::Done);
    EXPECT_TRUE(Shown("Warning! The remote modem will reboot in 5 seconds."));

    // Removing the last entry also drops the list password, so list then runs without one and
    // prints nothing.
    ASSERT_EQ(Run({"controllers", "remove", "Склад", "--list-password-file", listPassword}), exit_code::Done);
    ASSERT_EQ(Run({"controllers", "list"}), exit_code::Done)
        << "removing the last entry drops the list password";
    EXPECT_EQ(out.str(), "");
}

// An address book of a sealed length that opens under no key may be protected or damaged: its password is
// asked for, and the refusal says it may be damaged. One of a length no sealed list has is damaged, and
// says so with its path instead of asking for a password. Neither is overwritten.
TEST_F(Tavikctl, CorruptAddressBookIsRefused) {
    const std::string book = dir.File("idList.ini");
    // 64 repeated bytes: according to the comment above, this is a length a sealed list can have,
    // yet it opens under no key. So the password is asked for, and the refusal also names damage.
    File("idList.ini", std::string(64, '\x5A'));
    EXPECT_EQ(Run({"controllers", "list"}), exit_code::AuthFailed);
    EXPECT_EQ(err.str(), "tavikctl: the controller list " + book +
                             " is protected (or damaged): give its password with --list-password-file\n");
    EXPECT_EQ(Run({"controllers", "list", "--list-password-file", File("pw", "x")}), exit_code::AuthFailed);
    EXPECT_EQ(err.str(), "tavikctl: Wrong password! (or " + book + " is damaged)\n");
    lang = "ru";
    // The "pw" file written just above is reused, with the message in Russian.
    EXPECT_EQ(Run({"controllers", "list", "--list-password-file", dir.File("pw")}), exit_code::AuthFailed);
    EXPECT_EQ(err.str(), "tavikctl: Неверный пароль! (или файл " + book + " поврежден)\n");
    lang = "en";
    EXPECT_EQ(testing::ReadText(book), std::string(64, '\x5A')) << "nothing overwritten";

    // None of these sizes, including an empty file, is a sealed length. Every command that touches
    // the book reports damage with the size, never mentions a password, and leaves the bytes as
    // they were.
    for (const std::size_t size : {0, 9, 70}) {
        SCOPED_TRACE(size);
        File("idList.ini", std::string(size, '\x5A'));
        for (const auto& command : std::vector<std::vector<std::string>>{
                 {"controllers", "list"},
                 {"controllers", "add", "Склад", "0002", "--list-password-file", dir.File("pw")},
                 {"info", "--controller", "Склад"},
                 {"fleet", "info"}}) {
            SCOPED_TRACE(command[0] + " " + command[1]);
            EXPECT_EQ(Run(command), exit_code::Usage);
            EXPECT_NE(err.str().find("tavikctl: " + book + " is damaged: " + std::to_string(size) +
                                     " bytes is no length of a sealed controller list"),
                      std::string::npos)
                << err.str();
            EXPECT_EQ(err.str().find("password"), std::string::npos) << err.str();
            EXPECT_EQ(testing::ReadText(book), std::string(size, '\x5A')) << "nothing overwritten";
        }
    }
}

TEST_F(Tavikctl, FirmwareCheckAndUpdateResumesAfterAnInterruption) {
    const std::string image = dir.File("new.prg");
    testing::WriteBytes(image, MakeImage(100, {1, 7, 1, 0}));
    ASSERT_EQ(Run({"firmware", "check", image}), exit_code::Done);
    // check reports the image's version and a count of 101 blocks for this 100-block MakeImage
    // call.
    EXPECT_EQ(out.str(), image + ": valid, mcv01.07 prf01.00, 101 blocks\n");
    auto broken = MakeImage(10, {1, 7, 1, 0});
    // Flipping one bit at byte 200 is enough for check and update to refuse the file as a file
    // error.
    broken[200] ^= 1;
    testing::WriteBytes(dir.File("broken.prg"), broken);
    EXPECT_EQ(Run({"firmware", "check", dir.File("broken.prg")}), exit_code::Usage);
    EXPECT_EQ(err.str(), "tavikctl: " + dir.File("broken.prg") + ": File error\n");
    lang = "ru";
    EXPECT_EQ(Run({"firmware", "check", dir.File("broken.prg")}), exit_code::Usage);
    EXPECT_EQ(err.str(), "tavikctl: " + dir.File("broken.prg") + ": Ошибка файла\n");
    ASSERT_EQ(Run({"firmware", "check", image}), exit_code::Done);
    EXPECT_EQ(out.str(), image + ": образ исправен, mcv01.07 prf01.00, блоков: 101\n");
    lang = "en";
    EXPECT_EQ(Run({"firmware", "update", dir.File("broken.prg")}), exit_code::Usage);
    EXPECT_EQ(Run({"firmware", "update", dir.File("none.prg")}), exit_code::Usage);

    // Ctrl-C as the first block request goes out (GetHwInfo, the login's reply, GetHwInfo again, the
    // update's own GetHwInfo, GetUpdCtx, GetProfile for the backup, SetUpdBlk).
    interrupter.InterruptAt(7);
    EXPECT_EQ(Run({"firmware", "update", image}), exit_code::Interrupted);
    EXPECT_NE(err.str().find("the same command resumes the transfer"), std::string::npos) << err.str();
    // Both the interrupter and the fixture's interrupted flag are reset before the same command is
    // run again.
    interrupter.InterruptAt(0);
    interrupted = false;

    ASSERT_EQ(Run({"firmware", "update", image}), exit_code::Done) << err.str();
    // The resumed run starts at 16 of 101 blocks. 16/101 is about 15.8%, which is printed as 15%,
    // so the percentage is cut down rather than rounded.
    EXPECT_NE(err.str().find("tavikctl: modem mcv01.06 prf01.00, file mcv01.07 prf01.00\n 15% 16/101 blocks"),
              std::string::npos)
        << "the second run goes on from block 8: " << err.str();
    EXPECT_NE(err.str().find("100% 101/101 blocks"), std::string::npos);
    EXPECT_TRUE(Shown("Firmware update completed successfully."));
    // The modem now reports the image's version 1.7, which is what allows the success message.
    EXPECT_EQ(Local([](sim::Modem& m) { return m.version; }), (std::array<uint8_t, 4>{1, 7, 1, 0}));
}

TEST_F(Tavikctl, RemoteFirmwareUpdate) {
    AddRemote(0x0002, "");
    const std::string image = dir.File("new.prg");
    testing::WriteBytes(image, MakeImage(6, {1, 8, 1, 0}));
    ASSERT_EQ(Run({"firmware", "update", image, "--remote", "2"}), exit_code::Done) << err.str();
    // For a remote, the version line says "controller" where the local update says "modem".
    EXPECT_NE(err.str().find("tavikctl: controller mcv01.06 prf01.00, file mcv01.08 prf01.00\n"),
              std::string::npos)
        << err.str();
    EXPECT_TRUE(Shown("Firmware update completed successfully."));
}

// An image of the version the modem already runs: the transfer and the restart are confirmed, the version
// cannot say more, and tavikctl says exactly that (and not that the update succeeded).
TEST_F(Tavikctl, FirmwareOfTheSameVersionSaysOnlyTransferAndRestartWereConfirmed) {
    const std::string image = dir.File("same.prg");
    testing::WriteBytes(image, MakeImage(6, {1, 6, 1, 0}));
    ASSERT_EQ(Run({"firmware", "update", image}), exit_code::Done) << err.str();
    EXPECT_TRUE(
        Shown("The whole firmware image was transferred and the controller restarted, but the file "
              "carries the version the controller already had: the installation of a new version cannot "
              "be checked by its version."))
        << err.str();
    EXPECT_FALSE(Shown("Firmware update completed successfully."));
    // resetCount 1 shows the modem restarted exactly once during the same-version update.
    EXPECT_EQ(Local([](sim::Modem& m) { return m.resetCount; }), 1);
}

class BusyAir : public Tavikctl {
  protected:
    static sim::ModemSetup ModemWith() {
        sim::ModemSetup s;
        // The only difference from the plain fixture is a journal rate of 2 records a second, so
        // the journal fills as virtual time passes.
        s.journalRate = 2;
        return s;
    }
    BusyAir() : Tavikctl(ModemWith()) {}
};

TEST_F(BusyAir, JournalReadAndFollowWithLogAndCsv) {
    // The air starts at the current time. Twenty virtual seconds at 2 records a second then leave
    // room above the 10 rows asked for below.
    line.Advance(clock.NowMs());  // the air starts now
    clock.Advance(20000);
    line.Advance(clock.NowMs());
    const std::string log = dir.File("log_air.txt");
    ASSERT_EQ(Run({"journal", "read", "--csv", "--log", log}), exit_code::Done) << err.str();
    std::istringstream csv(out.str());
    std::string header, row;
    std::getline(csv, header);
    // The CSV header has eight columns, so every row must hold exactly seven commas.
    EXPECT_EQ(header, "Dir,To:From,Type,Size,Data,RptMask,Time,RSSI");
    int rows = 0;
    while (std::getline(csv, row)) {
        ++rows;
        EXPECT_EQ(std::count(row.begin(), row.end(), ','), 7) << row;
    }
    EXPECT_GT(rows, 10);
    const std::string logText = testing::ReadText(log);
    // The log gets one line for each CSV row, ending in CR LF.
    EXPECT_EQ(std::count(logText.begin(), logText.end(), '\n'), rows);
    EXPECT_EQ(logText.substr(logText.size() - 2), "\r\n");

    ASSERT_EQ(Run({"journal", "read", "--rows", "3"}), exit_code::Done) << err.str();
    EXPECT_EQ(out.str().rfind("Dir  To:From    Type", 0), 0u) << out.str();
    const std::string table = out.str();
    // --rows 3 gives the header and three rows, which is four newlines.
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 4) << "the header and three rows";

    ASSERT_EQ(Run({"--json", "journal", "follow", "--rows", "5"}), exit_code::Done) << err.str();
    const auto json = JsonParser::Parse(out.str());
    ASSERT_TRUE(json) << out.str();
    ASSERT_EQ(json->items.size(), 5u);
    EXPECT_FALSE((*json)[0]["toFrom"].text.empty());
}

TEST_F(Tavikctl, EmptyJournalIsNoFailure) {
    ASSERT_EQ(Run({"journal", "read"}), exit_code::Done) << err.str();
    EXPECT_TRUE(Shown("The journal is empty"));
    EXPECT_EQ(out.str(), "") << "no table header above no rows";
}

TEST_F(Tavikctl, IdentificationAndNotesRoundTrip) {
    ASSERT_EQ(Run({"ident", "write", "12345", "Иванов", "01.02.2024"}), exit_code::Done) << err.str();
    ASSERT_EQ(Run({"--json", "ident", "read"}), exit_code::Done) << err.str();
    const auto json = JsonParser::Parse(out.str());
    ASSERT_TRUE(json) << out.str();
    EXPECT_EQ((*json)["serial"].text, "12345");
    EXPECT_EQ((*json)["tunerCode"].text, "Иванов");
    EXPECT_EQ((*json)["date"].text, "01.02.2024");
    // 31.02 is not a real date, and "1|2" is refused as a serial. Both end as Usage without
    // writing anything.
    EXPECT_EQ(Run({"ident", "write", "1", "2", "31.02.2024"}), exit_code::Usage);
    EXPECT_EQ(Run({"ident", "write", "1|2", "2", "01.02.2024"}), exit_code::Usage);

    ASSERT_EQ(Run({"notes", "write", "3", "Замена кварца"}), exit_code::Done) << err.str();
    ASSERT_EQ(Run({"notes", "read", "3"}), exit_code::Done) << err.str();
    EXPECT_EQ(out.str(), "3: Замена кварца\n");
    ASSERT_EQ(Run({"notes", "read"}), exit_code::Done);
    // Notes that were never written are listed as an empty text after their number.
    EXPECT_NE(out.str().find("1: \n2: \n3: Замена кварца\n"), std::string::npos) << out.str();
    // Note 8 and a 500-character text are both refused as usage errors.
    EXPECT_EQ(Run({"notes", "write", "8", "x"}), exit_code::Usage);
    EXPECT_EQ(Run({"notes", "write", "1", std::string(500, 'x')}), exit_code::Usage);
}

TEST_F(Tavikctl, PortsAndScan) {
    // /dev/ttyS2 exists (COM3); the adapters under the test's device folder get the first free numbers.
    testing::WriteText(dir.File("ttyUSB0"), "");
    ASSERT_EQ(Run({"--json", "ports"}), exit_code::Done) << err.str();
    auto json = JsonParser::Parse(out.str());
    ASSERT_TRUE(json) << out.str();
    // Exactly one port is expected: /dev/ttyS2, reported as COM3.
    ASSERT_EQ(json->items.size(), 1u) << out.str();
    EXPECT_EQ((*json)[0]["port"].text, "COM3");
    EXPECT_EQ((*json)[0]["path"].text, "/dev/ttyS2");

    ASSERT_EQ(Run({"scan"}), exit_code::Done) << err.str();
    // scan prints one line per port where a modem answers, with its ID and version.
    EXPECT_EQ(out.str(), "sim: modem, ID 0001, mcv01.06 prf01.00\n");
}

// An answer's ID bytes lie outside every checksum. With them damaged on the line in half of the answers,
// info and scan show the modem's own ID or none; a wrong one would be taken as fact by whoever reads it.
struct DamagedIdCase {
    const char* name;
    std::array<uint8_t, 4> version;  // below 1.06 the modem answers in hex text, from 1.06 on in Text64
    uint16_t id;
};

// Lets gtest print a case by its name instead of raw bytes.
void PrintTo(const DamagedIdCase& c, std::ostream* os) {
    *os << c.name;
}

class DamagedId : public Tavikctl, public ::testing::WithParamInterface<DamagedIdCase> {
  protected:
    // GetParam is static in WithParamInterface, so ModemWith can read the case before the Tavikctl
    // base is constructed.
    static sim::ModemSetup ModemWith() {
        sim::ModemSetup s;
        s.version = GetParam().version;
        s.id = GetParam().id;
        return s;
    }
    DamagedId() : Tavikctl(ModemWith()) {
        sim::LineFaults f;
        // Each answer's ID has an even chance of one hex digit changed on the line.
        f.corruptId = 0.5;
        line.SetFaults(f);
    }
    // Formats the ID as four uppercase hex digits, so 0x2A17 becomes "2A17".
    std::string Id() const {
        char text[5];
        std::snprintf(text, sizeof text, "%04X", unsigned(GetParam().id));
        return text;
    }
};

TEST_P(DamagedId, InfoPrintsTheModemsOwnIdOrNone) {
    // Thirty JSON runs and ten text runs give many damaged answers a chance to appear. Every run
    // must still report the modem's own ID.
    for (int run = 0; run < 30; ++run) {
        ASSERT_EQ(Run({"--json", "info"}), exit_code::Done) << "run " << run << ": " << err.str();
        const auto json = JsonParser::Parse(out.str());
        ASSERT_TRUE(json) << out.str();
        EXPECT_EQ((*json)["id"].text, Id()) << "run " << run;
    }
    for (int run = 0; run < 10; ++run) {
        ASSERT_EQ(Run({"info"}), exit_code::Done) << "run " << run << ": " << err.str();
        EXPECT_NE(out.str().find("ID: " + Id() + "\n"), std::string::npos) << "run " << run << ":\n"
                                                                           << out.str();
    }
}

TEST_P(DamagedId, ScanShowsTheModemsOwnIdOrNone) {
    for (int run = 0; run < 30; ++run) {
        ASSERT_EQ(Run({"scan"}), exit_code::Done) << err.str();
        // rfind at position 0 checks that the output starts with the port, the modem and the
        // expected ID.
        EXPECT_EQ(out.str().rfind("sim: modem, ID " + Id() + ", ", 0), 0u)
            << "run " << run << ": " << out.str();
    }
}

// One case for each answer form, with the same ID. The name generator turns each case's name into
// the test's suffix.
INSTANTIATE_TEST_SUITE_P(TextForms, DamagedId,
                         ::testing::Values(DamagedIdCase{"HexText", {1, 5, 1, 0}, 0x2A17},
                                           DamagedIdCase{"Text64", {1, 6, 1, 0}, 0x2A17}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavik::cli
