/*
 * Builds JSON text into one string. Every value-writing call first runs BeforeValue, which puts a
 * comma before each value except the first in its container, unless that value directly follows a
 * key. empty_ holds one entry per open object or array: Begin calls push it and End calls pop it.
 * Key writes its name as a string plus a colon and sets afterKey_, so the value that follows gets
 * no comma. Strings are escaped byte by byte, and Tenths writes a one-decimal number from an
 * integer.
 */
#include "cli/JsonWriter.h"

#include <cstdio>

namespace tavik::cli {

// Key goes through String, so the key itself gets the comma and clears the container's entry; the
// value after it only resets afterKey_. In [1,2] the first Number finds true, so it writes no
// comma and clears the entry; the second finds false and writes a comma. With nothing open, no
// comma is written.
void JsonWriter::BeforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!empty_.empty()) {
        if (!empty_.back())
            out_ += ',';
        empty_.back() = false;
    }
}

JsonWriter& JsonWriter::BeginObject() {
    BeforeValue();
    out_ += '{';
    empty_.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::EndObject() {
    out_ += '}';
    empty_.pop_back();
    return *this;
}

JsonWriter& JsonWriter::BeginArray() {
    BeforeValue();
    out_ += '[';
    empty_.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::EndArray() {
    out_ += ']';
    empty_.pop_back();
    return *this;
}

JsonWriter& JsonWriter::Key(std::string_view key) {
    String(key);
    out_ += ':';
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view value) {
    BeforeValue();
    out_ += '"';
    for (unsigned char c : value) {
        switch (c) {
            case '"':
                out_ += "\\\"";
                break;
            case '\\':
                out_ += "\\\\";
                break;
            case '\n':
                out_ += "\\n";
                break;
            case '\r':
                out_ += "\\r";
                break;
            case '\t':
                out_ += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out_ += escaped;
                } else {
                    out_ += char(c);
                }
        }
    }
    out_ += '"';
    return *this;
}

JsonWriter& JsonWriter::Tenths(long long tenths) {
    BeforeValue();
    // The sign is written apart and the magnitude is split. -123 gives "-", then 12 and 3, so
    // "-12.3". -5 gives "-0.5", whose sign a plain division would lose.
    if (tenths < 0) {
        out_ += "-";
        tenths = -tenths;
    }
    out_ += std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
    return *this;
}

JsonWriter& JsonWriter::Number(long long value) {
    BeforeValue();
    out_ += std::to_string(value);
    return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
    BeforeValue();
    out_ += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::Null() {
    BeforeValue();
    out_ += "null";
    return *this;
}

}  // namespace tavik::cli
