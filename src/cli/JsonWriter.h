#pragma once
// A small writer of JSON text for --json: objects, arrays, strings (UTF-8, escaped), integers, booleans.
// The caller keeps the nesting right; the writer only places commas and colons.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavik::cli {

class JsonWriter {
  public:
    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    JsonWriter& Key(std::string_view key);
    JsonWriter& String(std::string_view value);
    JsonWriter& Number(long long value);
    // A number with one decimal, given in tenths: 123 is written 12.3.
    JsonWriter& Tenths(long long tenths);
    JsonWriter& Bool(bool value);
    JsonWriter& Null();

    // Key and value in one step.
    JsonWriter& Field(std::string_view key, std::string_view value) { return Key(key).String(value); }
    JsonWriter& Field(std::string_view key, const char* value) { return Key(key).String(value); }
    JsonWriter& Field(std::string_view key, long long value) { return Key(key).Number(value); }
    JsonWriter& Field(std::string_view key, int value) { return Key(key).Number(value); }
    JsonWriter& Field(std::string_view key, unsigned value) { return Key(key).Number(value); }
    JsonWriter& FieldBool(std::string_view key, bool value) { return Key(key).Bool(value); }

    // The text with a final line break.
    std::string Text() const { return out_ + "\n"; }

  private:
    void BeforeValue();

    std::string out_;
    std::vector<bool> empty_;  // per open container: nothing written in it yet
    bool afterKey_ = false;
};

}  // namespace tavik::cli
