// password set and remove, reboot, and the address book (controllers).
#include <cstdio>
#include <memory>
#include <optional>

#include "cli/CliTexts.h"
#include "cli/CommandLine.h"
#include "cli/CommandSession.h"
#include "cli/Commands.h"
#include "cli/ControllerAccess.h"
#include "cli/ExitCode.h"
#include "cli/JsonWriter.h"
#include "cli/PasswordText.h"
#include "core/access/ControllerList.h"
#include "core/data/ProgramFolder.h"
#include "core/protocol/Auth.h"
#include "core/protocol/Commands.h"
#include "core/protocol/Cp1251.h"

namespace tavik::cli {
namespace {

// The window's texts.
constexpr Text kMismatch = "The passwords do not match.";
constexpr Text kRebootNotice = "Warning! The remote modem will reboot in 5 seconds.";
constexpr Text kSameName = "This name is already in the address book";
constexpr Text kSameId = "This ID is already in the address book";

// A new password from a file, or typed twice at the terminal. Empty optional (and the exit code in code)
// when there is none.
std::optional<std::string> NewPassword(CommandContext& c, const std::string& file, int& code) {
    std::string error, text;
    // A file wins over the terminal: its text is returned as read, without the typed confirmation
    // and without the CheckPassword test below.
    if (!file.empty()) {
        if (!ReadPasswordFile(file, text, error)) {
            code = Failure(c, exit_code::Usage, error);
            return std::nullopt;
        }
        return text;
    }
    // Two prompts: a missing first answer, a missing second one or two different answers all end
    // with the usage exit code already reported.
    auto first = c.env.person.AskPassword(Say("New password:"));
    if (!first) {
        code = Failure(c, exit_code::Usage, Say("no new password given"));
        return std::nullopt;
    }
    auto second = c.env.person.AskPassword(Say("Confirm new password:"));
    if (!second || *second != *first) {
        code = Failure(c, exit_code::Usage, Say(kMismatch));
        return std::nullopt;
    }
    // CheckPassword runs only on typed text and fills error with its reason for refusing.
    if (!CheckPassword(*first, error)) {
        code = Failure(c, exit_code::Usage, error);
        return std::nullopt;
    }
    return first;
}

// Opens the program folder named by the data-dir option; on failure the problem is reported, code
// gets the usage exit code and the empty optional is returned, so callers test only the result.
std::optional<ProgramFolder> Folder(CommandContext& c, int& code) {
    FileResult error;
    auto folder = ProgramFolder::Open(c.options.dataDir, &error);
    if (!folder)
        code = Failure(c, exit_code::Usage, Say("cannot use the program folder: %s", {SayFileResult(error)}));
    return folder;
}

// The remote modem's new password goes into its address book entry too, as the window does it.
void UpdateAddressBook(CommandContext& c, const CommandSession& session, const std::string& password) {
    // The modem's password is already changed when this runs, so a missing folder, an unreadable
    // list or a failed save only prints a note and never changes the command's exit code.
    int code = 0;
    auto folder = Folder(c, code);
    if (!folder)
        return;
    ControllerList list(folder->ControllerListFile());
    std::string error;
    if (OpenControllerList(list, c.options.listPasswordFile, error) != exit_code::Done) {
        c.env.err << "tavikctl: " << Say("the controller list was not updated: %s", {error}) << "\n";
        return;
    }
    // Only the entry whose ID is the session's remote ID is touched; when there is none, nothing
    // is printed.
    const int index = list.FindById(session.RemoteId());
    if (index < 0)
        return;
    // The entry stores the password in CP1251, the list's text encoding; the result of the update
    // and the save chooses which note is printed.
    if (!list.SetEntryPassword(index, *Utf8ToCp1251(password)) || !list.Save())
        c.env.err << "tavikctl: " << Say("the controller list could not be saved") << "\n";
    else
        c.env.err << "tavikctl: "
                  << Say("the password of \"%s\" in the controller list was replaced",
                         {Cp1251ToUtf8(list.Name(index))})
                  << "\n";
}

// Starts the session and sends SetKey with the key derived from the CP1251 form of the password;
// an empty password is how removal is sent. A failure in either step is reported by the session
// and its code returned before any address book change.
int ChangePassword(CommandContext& c, const std::string& password) {
    CommandSession session(c.env, c.options);
    int r = session.Start();
    if (r == exit_code::Done) {
        r = session.Outcome(session.Core().SetKey(KeyFromPassword(*Utf8ToCp1251(password))));
    }
    if (r != exit_code::Done) {
        session.ReportFailure();
        return r;
    }
    // Only a remote modem has an address book entry to keep in step with its new password.
    if (session.IsRemote())
        UpdateAddressBook(c, session, password);
    c.env.err << "tavikctl: "
              << (password.empty() ? Say("the password was removed") : Say("the password was set")) << "\n";
    return exit_code::Done;
}

// The list comes back through the unique_ptr so the caller can change and save it later; it is
// only built once the folder opens, and every code other than Done has already been reported.
int OpenList(CommandContext& c, std::unique_ptr<ControllerList>& list) {
    int code = 0;
    auto folder = Folder(c, code);
    if (!folder)
        return code;
    list = std::make_unique<ControllerList>(folder->ControllerListFile());
    std::string error;
    const int r = OpenControllerList(*list, c.options.listPasswordFile, error);
    return r == exit_code::Done ? r : Failure(c, r, error);
}

// A FileResult tests true on success; otherwise the file path and the reason are reported with the
// usage exit code.
int SaveList(CommandContext& c, const ControllerList& list) {
    const FileResult r = list.Save();
    return r ? exit_code::Done
             : Failure(c, exit_code::Usage, Say("cannot save %s: %s", {list.file_path(), SayFileResult(r)}));
}

// Names are stored in CP1251; the first character with no CP1251 form is named in the message, and
// code gets the usage exit code.
std::optional<std::string> ToFileText(CommandContext& c, const std::string& utf8, int& code) {
    std::string bad;
    auto converted = Utf8ToCp1251(utf8, &bad);
    if (!converted)
        code = Failure(c, exit_code::Usage, Say("name: the character \"%s\" cannot be stored", {bad}));
    return converted;
}

}  // namespace

int RunPasswordSet(CommandContext& c, const std::string& newPasswordFile) {
    int code = exit_code::Usage;
    const auto password = NewPassword(c, newPasswordFile, code);
    if (!password)
        return code;
    // An empty new password is refused here because ChangePassword treats the empty string as
    // removal, which has its own command.
    if (password->empty())
        return Failure(c, exit_code::Usage, Say("the new password is empty; use password remove"));
    return ChangePassword(c, *password);
}

int RunPasswordRemove(CommandContext& c) {
    return ChangePassword(c, "");
}

// The session must start before IsRemote is asked; a local target is refused with the usage code
// and without ReportFailure, since nothing failed on the line.
int RunReboot(CommandContext& c) {
    CommandSession session(c.env, c.options);
    int r = session.Start();
    if (r == exit_code::Done && !session.IsRemote())
        return Failure(c, exit_code::Usage,
                       Say("reboot restarts a remote modem: give --remote ID or --controller NAME"));
    if (r == exit_code::Done) {
        r = session.Remote(flag::ReqReboot);
        // Only a restart the remote modem acknowledged is announced: a warning next to a failure would read
        // as success.
        if (r == exit_code::Done)
            c.env.person.ShowMessage(Say(kRebootNotice), "", MessageIcon::Warning);
    }
    if (r != exit_code::Done)
        session.ReportFailure();
    return r;
}

// Each entry is printed as "ID  name" with the password appended on request, or as a JSON object
// with hasPassword derived from the converted password being non-empty. The JsonWriter is filled
// in both modes but printed only with the json option.
int RunControllersList(CommandContext& c, bool showPasswords) {
    std::unique_ptr<ControllerList> list;
    if (const int r = OpenList(c, list); r != exit_code::Done)
        return r;
    JsonWriter j;
    j.BeginArray();
    for (int i = 0; i < list->count(); ++i) {
        const std::string name = Cp1251ToUtf8(list->Name(i));
        const std::string password = Cp1251ToUtf8(list->Password(i));
        if (c.options.json) {
            j.BeginObject()
                .Field("id", list->IdText(i))
                .Field("name", name)
                .FieldBool("hasPassword", !password.empty());
            if (showPasswords)
                j.Field("password", password);
            j.EndObject();
        } else {
            c.env.out << list->IdText(i) << "  " << name;
            if (showPasswords)
                c.env.out << "  " << password;
            c.env.out << "\n";
        }
    }
    j.EndArray();
    if (c.options.json)
        c.env.out << j.Text();
    return exit_code::Done;
}

// Checks run before the list is opened: the ID and the name, the name's CP1251 form, then the
// password file; the list is saved only when all pass and no other entry shares the name or the
// ID.
int RunControllersAdd(CommandContext& c, const std::string& name, const std::string& id,
                      const std::string& entryPasswordFile) {
    int code = exit_code::Usage;
    const auto usable = UsableId(id);
    // With both an unusable ID and an empty name, the empty name is the error reported.
    if (!usable || name.empty())
        return Failure(c, exit_code::Usage,
                       name.empty() ? Say("the name is empty") : Say("\"%s\" is not a usable ID", {id}));
    const auto fileName = ToFileText(c, name, code);
    if (!fileName)
        return code;
    std::string password;
    std::string error;
    if (!entryPasswordFile.empty() && !ReadPasswordFile(entryPasswordFile, password, error))
        return Failure(c, exit_code::Usage, error);
    std::unique_ptr<ControllerList> list;
    if (const int r = OpenList(c, list); r != exit_code::Done)
        return r;
    // -1 is passed here, where edit passes the index of the entry being changed.
    switch (list->FindConflict(*fileName, *usable, -1)) {
        case ControllerList::Conflict::SameName:
            return Failure(c, exit_code::Usage, Say(kSameName));
        case ControllerList::Conflict::SameId:
            return Failure(c, exit_code::Usage, Say(kSameId));
        default:
            break;
    }
    if (!list->Add(*fileName, *Utf8ToCp1251(password), *usable))
        return Failure(c, exit_code::Usage, Say("the entry cannot be stored in the list"));
    return SaveList(c, *list);
}

// The entry is found by its current name, and each field keeps its stored value unless an option
// gives a new one; the conflict test passes the entry's own index, and nothing is saved until
// every check passes.
int RunControllersEdit(CommandContext& c, const std::string& name, const ControllerEdit& edit) {
    int code = exit_code::Usage;
    std::unique_ptr<ControllerList> list;
    if (const int r = OpenList(c, list); r != exit_code::Done)
        return r;
    const auto fileName = ToFileText(c, name, code);
    if (!fileName)
        return code;
    const int index = list->FindByName(*fileName);
    if (index < 0)
        return Failure(c, exit_code::Usage, Say("no controller named \"%s\" in the list", {name}));
    std::string newName = *fileName;
    if (!edit.newName.empty()) {
        const auto converted = ToFileText(c, edit.newName, code);
        if (!converted)
            return code;
        newName = *converted;
    }
    // The ID is kept as int32_t here and narrowed to uint16_t only when the entry is updated.
    int32_t id = list->Id(index);
    if (!edit.newId.empty()) {
        const auto usable = UsableId(edit.newId);
        if (!usable)
            return Failure(c, exit_code::Usage, Say("\"%s\" is not a usable ID", {edit.newId}));
        id = *usable;
    }
    std::string password = list->Password(index);
    // The no-password flag is tested first, so given together with a password file it clears the
    // password and the file is never read.
    if (edit.noPassword) {
        password.clear();
    } else if (!edit.entryPasswordFile.empty()) {
        std::string utf8, error;
        if (!ReadPasswordFile(edit.entryPasswordFile, utf8, error))
            return Failure(c, exit_code::Usage, error);
        password = *Utf8ToCp1251(utf8);
    }
    switch (list->FindConflict(newName, id, index)) {
        case ControllerList::Conflict::SameName:
            return Failure(c, exit_code::Usage, Say(kSameName));
        case ControllerList::Conflict::SameId:
            return Failure(c, exit_code::Usage, Say(kSameId));
        default:
            break;
    }
    if (!list->Update(index, newName, password, uint16_t(id)))
        return Failure(c, exit_code::Usage, Say("the entry cannot be stored in the list"));
    return SaveList(c, *list);
}

int RunControllersRemove(CommandContext& c, const std::string& name) {
    int code = exit_code::Usage;
    std::unique_ptr<ControllerList> list;
    if (const int r = OpenList(c, list); r != exit_code::Done)
        return r;
    const auto fileName = ToFileText(c, name, code);
    if (!fileName)
        return code;
    const int index = list->FindByName(*fileName);
    if (index < 0)
        return Failure(c, exit_code::Usage, Say("no controller named \"%s\" in the list", {name}));
    // The index from FindByName is used right away, before anything else changes the list.
    list->Remove(index);
    return SaveList(c, *list);
}

// The list opens with its current password first; with the remove flag the list's own password
// becomes the empty string, otherwise a new one is read from a file or typed twice, then the list
// is saved.
int RunControllersPassword(CommandContext& c, const std::string& newPasswordFile, bool remove) {
    std::unique_ptr<ControllerList> list;
    if (const int r = OpenList(c, list); r != exit_code::Done)
        return r;
    std::string password;
    if (!remove) {
        int code = exit_code::Usage;
        const auto typed = NewPassword(c, newPasswordFile, code);
        if (!typed)
            return code;
        password = *typed;
    }
    list->SetListPassword(*Utf8ToCp1251(password));
    return SaveList(c, *list);
}

// The values the parser fills live in storage from line.Keep, and each handler reads them by
// reference when its subcommand runs, after parsing has set them.
void AddAccessCommands(CommandLine& line) {
    CLI::App* password = line.Group(&line.App(), "password", Say("the modem's access password"));
    {
        auto& newPasswordFile = line.Keep<std::string>();
        CLI::App* s = password->add_subcommand("set", Say("set or change it (typed twice, or from a file)"));
        s->add_option("--new-password-file", newPasswordFile, Say("the new password (UTF-8)"));
        line.On(s, [&](CommandContext& c) { return RunPasswordSet(c, newPasswordFile); });
    }
    line.On(password->add_subcommand("remove", Say("remove it")), RunPasswordRemove);
    line.On(line.App().add_subcommand("reboot", Say("restart a remote modem")), RunReboot);
}

// Each subcommand gets its own kept values; add, edit and remove take the entry's name as a
// required positional argument.
void AddControllerCommands(CommandLine& line) {
    CLI::App* controllers = line.Group(&line.App(), "controllers", Say("the address book (idList.ini)"));
    {
        auto& showPasswords = line.Keep<bool>();
        CLI::App* s = controllers->add_subcommand("list", Say("the entries"));
        s->add_flag("--show-passwords", showPasswords, Say("show the stored passwords too"));
        line.On(s, [&](CommandContext& c) { return RunControllersList(c, showPasswords); });
    }
    {
        struct Values {
            std::string name, id, entryPasswordFile;
        };
        auto& v = line.Keep<Values>();
        CLI::App* s = controllers->add_subcommand("add", Say("add an entry"));
        s->add_option("name", v.name, Say("NAME"))->required();
        // The ID arrives as text and is only checked by UsableId when the command runs.
        s->add_option("id", v.id, Say("ID (hexadecimal)"))->required();
        s->add_option("--entry-password-file", v.entryPasswordFile, Say("the controller's password"));
        line.On(s,
                [&](CommandContext& c) { return RunControllersAdd(c, v.name, v.id, v.entryPasswordFile); });
    }
    {
        struct Values {
            std::string name;
            ControllerEdit edit;
        };
        auto& v = line.Keep<Values>();
        CLI::App* s = controllers->add_subcommand("edit", Say("change an entry"));
        s->add_option("name", v.name, Say("NAME"))->required();
        s->add_option("--name", v.edit.newName, Say("new name"));
        s->add_option("--id", v.edit.newId, Say("new ID"));
        s->add_option("--entry-password-file", v.edit.entryPasswordFile,
                      Say("new password of the controller"));
        s->add_flag("--no-password", v.edit.noPassword, Say("the controller has no password"));
        line.On(s, [&](CommandContext& c) { return RunControllersEdit(c, v.name, v.edit); });
    }
    {
        auto& name = line.Keep<std::string>();
        CLI::App* s = controllers->add_subcommand("remove", Say("remove an entry"));
        s->add_option("name", name, Say("NAME"))->required();
        line.On(s, [&](CommandContext& c) { return RunControllersRemove(c, name); });
    }
    {
        struct Values {
            std::string newPasswordFile;
            bool remove = false;
        };
        auto& v = line.Keep<Values>();
        CLI::App* s = controllers->add_subcommand("password", Say("set or remove the list's own password"));
        s->add_option("--new-password-file", v.newPasswordFile, Say("the new list password"));
        s->add_flag("--remove", v.remove, Say("remove the list password"));
        line.On(s, [&](CommandContext& c) { return RunControllersPassword(c, v.newPasswordFile, v.remove); });
    }
}

}  // namespace tavik::cli
