/*
 * A small recursive-descent JSON reader for the CLI tests. JsonParser::Parse walks the text once
 * with a single cursor, pos_. Value looks at the first non-blank character and hands off to
 * object, array, string, literal or number handling, filling a JsonValue tree as it goes. A
 * JsonValue keeps one payload field per kind and leaves the others at their defaults. Key lookups
 * that miss return a shared Null value, so chained lookups such as v["a"]["b"] never throw. Index
 * lookups go through vector::at and do throw.
 */
#pragma once
// Reads tavikctl's JSON output back, so tests check what a script would parse rather than substrings.

#include <cctype>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavik::test {

struct JsonValue {
    // kind says which one of the fields below carries the value; the others keep their defaults.
    enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<JsonValue> items;
    // std::map keeps keys sorted, so the input order of an object's members is not kept.
    std::map<std::string, JsonValue> members;

    // Any miss, and any key looked up on a value that is not an object, returns the same static
    // Null value, so v["a"]["b"] on a missing "a" still gives Null.
    const JsonValue& operator[](const std::string& key) const {
        static const JsonValue missing;
        auto it = members.find(key);
        return it == members.end() ? missing : it->second;
    }
    // Goes through at(), so an index past the end, or any index on a non-array, throws
    // std::out_of_range.
    const JsonValue& operator[](std::size_t i) const { return items.at(i); }
};

// Empty optional when the text is not exactly one JSON value (surrounding blanks allowed).
class JsonParser {
  public:
    // Text after the value, other than blanks, makes the whole parse fail: "1 2" reads 1, stops at
    // '2' and returns nullopt.
    static std::optional<JsonValue> Parse(const std::string& text) {
        JsonParser p(text);
        JsonValue v;
        if (!p.Value(v))
            return std::nullopt;
        p.Blanks();
        if (p.pos_ != text.size())
            return std::nullopt;
        return v;
    }

  private:
    // Holds only a reference to the text, so a parser must not outlive it; Parse keeps both in one
    // scope.
    explicit JsonParser(const std::string& t) : t_(t) {}
    void Blanks() {
        while (pos_ < t_.size() && std::isspace(static_cast<unsigned char>(t_[pos_])))
            ++pos_;
    }
    // Leaves pos_ unmoved on a mismatch, so the caller can try the next word; "truex" matches
    // "true" and leaves 'x' for the caller's following check to reject.
    bool Literal(const char* word) {
        const std::string w(word);
        if (t_.compare(pos_, w.size(), w) != 0)
            return false;
        pos_ += w.size();
        return true;
    }
    // Appends to out rather than replacing it. Raw bytes below 0x20 are rejected, while bytes from
    // 0x80 up are copied as they are, so UTF-8 text such as Cyrillic comes through intact.
    bool String(std::string& out) {
        if (pos_ >= t_.size() || t_[pos_] != '"')
            return false;
        ++pos_;
        while (pos_ < t_.size() && t_[pos_] != '"') {
            char c = t_[pos_++];
            if (static_cast<unsigned char>(c) < 0x20)
                return false;
            if (c == '\\') {
                if (pos_ >= t_.size())
                    return false;
                const char e = t_[pos_++];
                switch (e) {
                    case 'n':
                        out += '\n';
                        break;
                    case 'r':
                        out += '\r';
                        break;
                    case 't':
                        out += '\t';
                        break;
                    case 'u': {
                        if (pos_ + 4 > t_.size())
                            return false;
                        const unsigned code = unsigned(std::stoul(t_.substr(pos_, 4), nullptr, 16));
                        pos_ += 4;
                        if (code >= 0x80)
                            return false;  // the writer escapes control characters only
                        out += char(code);
                        break;
                    }
                    default:
                        out += e;
                }
            } else {
                out += c;
            }
        }
        // Running out of text before the closing quote is a failure.
        if (pos_ >= t_.size())
            return false;
        ++pos_;
        return true;
    }
    bool Value(JsonValue& v) {
        Blanks();
        if (pos_ >= t_.size())
            return false;
        const char c = t_[pos_];
        if (c == '{') {
            ++pos_;
            v.kind = JsonValue::Kind::Object;
            Blanks();
            if (pos_ < t_.size() && t_[pos_] == '}')
                return ++pos_, true;
            for (;;) {
                Blanks();
                std::string key;
                if (!String(key))
                    return false;
                Blanks();
                if (pos_ >= t_.size() || t_[pos_++] != ':')
                    return false;
                // members[key] creates the entry before its value is parsed, and the value is
                // parsed straight into it.
                if (!Value(v.members[key]))
                    return false;
                Blanks();
                if (pos_ < t_.size() && t_[pos_] == ',') {
                    ++pos_;
                    continue;
                }
                // After a comma a key string must follow, so a trailing comma in {"a":1,} fails
                // when String meets '}'.
                return pos_ < t_.size() && t_[pos_++] == '}';
            }
        }
        if (c == '[') {
            ++pos_;
            v.kind = JsonValue::Kind::Array;
            Blanks();
            if (pos_ < t_.size() && t_[pos_] == ']')
                return ++pos_, true;
            for (;;) {
                // The slot is added before its element is parsed, so [1,] fails when Value meets
                // ']'.
                v.items.emplace_back();
                if (!Value(v.items.back()))
                    return false;
                Blanks();
                if (pos_ < t_.size() && t_[pos_] == ',') {
                    ++pos_;
                    continue;
                }
                return pos_ < t_.size() && t_[pos_++] == ']';
            }
        }
        if (c == '"') {
            v.kind = JsonValue::Kind::String;
            return String(v.text);
        }
        if (Literal("true"))
            return v.kind = JsonValue::Kind::Bool, v.boolean = true, true;
        if (Literal("false"))
            return v.kind = JsonValue::Kind::Bool, true;
        // null keeps the default kind, Null.
        if (Literal("null"))
            return true;
        // std::stod reads the longest numeric prefix and stores its length in used, so for "12,3]"
        // it reads 12 with used 2 and leaves ',' for the caller.
        std::size_t used = 0;
        try {
            v.number = std::stod(t_.substr(pos_), &used);
        } catch (...) {
            return false;
        }
        v.kind = JsonValue::Kind::Number;
        pos_ += used;
        return used > 0;
    }

    const std::string& t_;
    // Index of the next unread character; it never goes past t_.size().
    std::size_t pos_ = 0;
};

}  // namespace tavik::test
