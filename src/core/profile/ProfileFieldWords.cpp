/*
 * Describes the values a field accepts, for messages. ExpectedOf turns a field's format into data:
 * a form, bounds as text, value texts and the unit. ExpectedText fills a front end's format
 * strings with that data, each %s taking the next bound in order. FrequencyBandsText lists every
 * entry of kFrequencyBands.
 */
#include "core/profile/ProfileFields.h"

#include <initializer_list>
#include <string>

#include "core/profile/ProfileUnits.h"

// What a field takes, described for messages: the form and bounds as data, and worded with the formats a
// front end gives in its language.

namespace tavik {

// Form stays Range unless the format is Decimal, Hex, EndChar or ValueList. SignedByte and Rssi
// use the minimum and maximum the table sets for the field. Count, DeciSeconds and HalfMs have
// fixed bounds written in the page's units.
ExpectedValues ExpectedOf(const ProfileField& field) {
    using Form = ExpectedValues::Form;
    ExpectedValues e;
    e.unit = std::string(field.unit);
    const auto range = [&](std::string minimum, std::string maximum) {
        e.minimum = std::move(minimum);
        e.maximum = std::move(maximum);
    };
    switch (field.format) {
        case FieldFormat::Decimal:
            // A Decimal field with labels also takes one of its labels, which ParseFieldValue
            // tries after the number.
            e.form = field.labels.empty() ? Form::Range : Form::RangeOrLabel;
            range(std::to_string(field.minimum), std::to_string(field.maximum));
            break;
        case FieldFormat::SignedByte:
        case FieldFormat::Rssi:
            range(std::to_string(field.minimum), std::to_string(field.maximum));
            break;
        case FieldFormat::Hex:
            e.form = Form::HexDigits;
            // Both bounds are the digit count, for example 4 for MYID, so ExpectedText names that
            // count once.
            range(std::to_string(field.digits), std::to_string(field.digits));
            break;
        case FieldFormat::EndChar:
            e.form = Form::HexDigits;
            // The bounds here are how many hex digits may be typed, not values.
            range("1", "2");
            break;
        case FieldFormat::Count:
            range("1", "256");
            break;
        case FieldFormat::DeciSeconds:
            range("0.1", "25.6");
            break;
        case FieldFormat::HalfMs:
            range("0.5", "128.0");
            break;
        case FieldFormat::Frequency:
            range(std::to_string(kMinFreqKhz), std::to_string(kMaxFreqKhz));
            break;
        case FieldFormat::ValueList:
            e.form = Form::List;
            // Value texts are copied in code order; the bounds stay empty for a list.
            for (std::string_view v : field.values)
                e.values.emplace_back(v);
            break;
    }
    return e;
}

namespace {

// format with each %s replaced by the next value.
std::string Filled(const std::string& format, std::initializer_list<std::string> values) {
    // Scans format once. Each "%s" takes the next value; once the values run out, a further "%s"
    // is copied as written, and spare values are dropped. For example, "%s to %s" with {"1",
    // "256"} gives "1 to 256".
    std::string out;
    auto value = values.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's' && value != values.end()) {
            out += *value++;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

}  // namespace

// HexDigits with unequal bounds nests one fill in another: for EndChar, either is filled with "1"
// and "2", and the result goes into hexDigits' %s. A List joins its values with ", ". A non-empty
// unit follows after ", ", as in "1 to 256, байт".
std::string ExpectedText(const ProfileField& field, const ExpectedWords& words) {
    using Form = ExpectedValues::Form;
    const ExpectedValues e = ExpectedOf(field);
    std::string said;
    switch (e.form) {
        case Form::Range:
            said = Filled(words.range, {e.minimum, e.maximum});
            break;
        case Form::RangeOrLabel:
            said = Filled(words.rangeOrLabel, {e.minimum, e.maximum});
            break;
        case Form::HexDigits:
            said =
                Filled(words.hexDigits,
                       {e.minimum == e.maximum ? e.minimum : Filled(words.either, {e.minimum, e.maximum})});
            break;
        case Form::List:
            for (const std::string& v : e.values)
                said += (said.empty() ? "" : ", ") + v;
            break;
    }
    if (!e.unit.empty())
        said += ", " + e.unit;
    return said;
}

// Joins each band as "minimum-maximum", separated by ", ", in the array's order.
std::string FrequencyBandsText() {
    std::string bands;
    for (const FrequencyBand& b : kFrequencyBands)
        bands +=
            (bands.empty() ? "" : ", ") + std::to_string(b.minimumKhz) + "-" + std::to_string(b.maximumKhz);
    return bands;
}

}  // namespace tavik
