/*
 * Reads integers from text in two ways. WholeDecimal uses QString::toInt, which gives 0 for
 * anything that is not a whole number. LeadingHex and LeadingDecimal scan from the start and stop
 * at the first character that is not a digit.
 */
#include "gui/controls/NumberText.h"

#include <QLineEdit>

namespace tavik::gui {

int WholeDecimal(const QString& text) {
    return text.toInt();
}

int WholeDecimal(const QLineEdit* edit) {
    return WholeDecimal(edit->text());
}

unsigned LeadingHex(const QString& text) {
    unsigned value = 0;
    const QString s = text.trimmed();
    int i = 0;
    if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        i = 2;
    for (; i < s.size(); ++i) {
        const int digit = QStringLiteral("0123456789ABCDEF").indexOf(s[i].toUpper());
        if (digit < 0)
            break;
        // Example: "5Bh" reads 5, then 5*16+11 = 91 (0x5B), and stops at 'h'.
        value = value * 16 + unsigned(digit);
    }
    return value;
}

int LeadingDecimal(const QString& text) {
    const QString s = text.trimmed();
    int i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+')))
        negative = s[i++] == QLatin1Char('-');
    long long value = 0;
    // Digits are taken only while the value so far is below 1000000000.
    for (; i < s.size() && s[i].isDigit() && value < 1000000000; ++i)
        value = value * 10 + s[i].digitValue();
    return int(negative ? -value : value);
}

}  // namespace tavik::gui
