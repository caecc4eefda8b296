/*
 * Turns a Profile into readable "Name = value" text and back, taking names, units, labels and the
 * pages' rules from the shared field table. Export walks the table in order, writing a heading
 * each time the page changes and falling back to a raw "code:N" value when the field's rule
 * objects to the readable one. Parsing is done in two passes: the first splits lines and collects
 * one value per known name, and the second converts them with RSSI fields last. ApplyAssignments
 * and ChangeLine hand the real work to ApplyFieldTexts and FieldChangeText.
 */
#include "core/profile/ProfileText.h"

#include <map>

namespace tavik {
namespace {

// Strips spaces, tabs and carriage returns from both ends, so CRLF line endings read like LF;
// all-blank text gives an empty string.
std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace

std::string ProfileExportText(const Profile& profile) {
    std::string out = "# tavik profile: one field per line, \"Name = value\" in the units of the pages\n";
    // Starts at "-" so that the first field opens a heading unless its own page is named "-".
    std::string page = "-";
    for (const auto& f : ProfileFields()) {
        if (f.page != page) {
            page = f.page;
            // A field with an empty page name is grouped under a fixed heading.
            out += "\n# " + (page.empty() ? std::string("Прочие биты") : page) + "\n";
        }
        std::string value = FieldValueText(f, profile);
        std::string note(f.unit);
        // A value the pages refuse goes out as its raw code, which import takes as it stands; the
        // readable value stays in the comment.
        if (FieldRuleProblem(f, f.Get(profile), value)) {
            // The readable value moves into the note, followed by the unit if there is one.
            note = value + (f.unit.empty() ? "" : " " + std::string(f.unit));
            value = "code:" + std::to_string(f.Get(profile));
        }
        std::string line = f.name + " = " + value;
        // The field's label is added to the note after the unit, separated by a comma, so the
        // comment reads "unit, label" or just one of them.
        const std::string label = FieldLabel(f, profile);
        if (!label.empty())
            note += (note.empty() ? "" : ", ") + label;
        if (!note.empty())
            line += "  # " + note;
        out += line + "\n";
    }
    return out;
}

bool ParseProfileText(std::string_view text, const Profile* base, Profile& out, ProfileError& error) {
    // Editors on some systems start a UTF-8 file with a byte-order mark.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    // Clears any earlier error, so a true return always leaves error empty.
    error = {};
    // Without a base, the record starts from a default Profile, and every field must then appear
    // in the text.
    Profile record = base ? *base : Profile{};
    // Keeps each name's line number, so a repeat can report both lines and a conversion error can
    // name its line.
    std::map<std::string, std::pair<std::string, int>> values;  // name: value text, line number
    std::vector<std::string_view> lines;
    // Splits on '\n' and keeps the piece after the last newline, even if it is empty; a stray '\r'
    // is removed later by Trim.
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int lineNumber = int(i) + 1;
        const std::string_view line = lines[i];
        const auto hash = line.find('#');
        // Everything from the first '#' on is a comment, so a value cannot itself contain '#'.
        const std::string content = Trim(line.substr(0, hash));
        if (content.empty())
            continue;
        const auto equals = content.find('=');
        if (equals == std::string::npos) {
            error = {ProfileErrorKind::NotAssignment};
            error.line = lineNumber;
            return false;
        }
        const std::string name = Trim(std::string_view(content).substr(0, equals));
        const std::string value = Trim(std::string_view(content).substr(equals + 1));
        if (!FindProfileField(name)) {
            error = {ProfileErrorKind::UnknownField, name, {}, lineNumber};
            return false;
        }
        // A name given twice fails, and the error carries both the current and the first line
        // number.
        if (values.count(name)) {
            error = {ProfileErrorKind::GivenTwice, name, {}, lineNumber, values[name].second};
            return false;
        }
        values[name] = {value, lineNumber};
    }
    // AirSpeed first: RssiThr was written in the dBm of the file's own speed.
    std::vector<const ProfileField*> order;
    // Within each group fields keep table order; the two loops only move Rssi fields behind all
    // the others.
    for (const auto& f : ProfileFields())
        if (f.format != FieldFormat::Rssi)
            order.push_back(&f);
    for (const auto& f : ProfileFields())
        if (f.format == FieldFormat::Rssi)
            order.push_back(&f);
    for (const ProfileField* f : order) {
        auto it = values.find(f->name);
        if (it == values.end()) {
            // With a base, an absent field keeps the base's value, which is already in record.
            if (base)
                continue;
            error = {ProfileErrorKind::Missing, f->name};
            return false;
        }
        const std::string& value = it->second.first;
        // Because Rssi fields are converted last, AirSpeedOf(record) already holds the file's
        // AirSpeed, or the base's if the file has none.
        auto code = ParseFieldValue(*f, value, AirSpeedOf(record), error);
        if (!code) {
            error.line = it->second.second;
            return false;
        }
        // A raw code is taken as it stands: export writes what the pages refuse that way.
        if (value.rfind("code:", 0) != 0) {
            error = FieldRuleProblem(*f, *code, value);
            if (error) {
                error.line = it->second.second;
                return false;
            }
        }
        // In table order WorkFreq comes before TxFreq: a TxFreq line of its own still counts.
        SetFieldValue(*f, record, *code);
    }
    // out is written only on success; every failure leaves it as the caller passed it.
    out = record;
    return true;
}

bool ApplyAssignments(const std::vector<std::string>& assignments, Profile& profile, ProfileError& error) {
    std::vector<FieldText> values;
    for (const std::string& a : assignments) {
        const auto equals = a.find('=');
        if (equals == std::string::npos) {
            // The assignments before it are judged first, as they come first.
            Profile judged = profile;
            // The earlier assignments are tried on a copy: an error among them is reported instead
            // of the malformed one, and profile is left untouched either way.
            if (ApplyFieldTexts(values, judged, error))
                error = {ProfileErrorKind::NotNameValue, {}, a};
            return false;
        }
        // Name and value are trimmed, so "PacLen = 100" and "PacLen=100" are read the same.
        values.push_back(
            {Trim(std::string_view(a).substr(0, equals)), Trim(std::string_view(a).substr(equals + 1))});
    }
    return ApplyFieldTexts(values, profile, error);
}

bool LooksLikeProfileText(std::string_view head) {
    if (head.substr(0, 3) == "\xEF\xBB\xBF")
        head.remove_prefix(3);
    for (const char c : head) {
        const auto b = static_cast<unsigned char>(c);
        // Any control byte other than tab, CR or LF rules the text out before any line is
        // examined.
        if (b < 0x20 && c != '\t' && c != '\r' && c != '\n')
            return false;
    }
    for (std::size_t start = 0; start < head.size();) {
        std::size_t end = head.find('\n', start);
        if (end == std::string_view::npos)
            end = head.size();
        const std::string_view line = head.substr(start, end - start);
        // Moving start past the end of the text ends the loop, so the last line is checked even
        // without a trailing newline.
        start = end + 1;
        const std::string content = Trim(line.substr(0, line.find('#')));
        const auto equals = content.find('=');
        // One line naming a known field on the left of '=' is enough; the value is not checked.
        if (equals != std::string::npos &&
            FindProfileField(Trim(std::string_view(content).substr(0, equals))))
            return true;
    }
    return false;
}

std::string ChangeLine(const ProfileField& field, const Profile& before, const Profile& after) {
    return FieldChangeText(field, before, after);
}

}  // namespace tavik
