#pragma once
// How the pages read numbers out of their edits. Two ways, kept apart on purpose because the pages rely
// on them: a whole text (what an edit that only takes digits holds; anything else reads 0), and the
// leading number of a text ("%X"- and "%i"-style, as the Calibration page's read-only fields are read:
// "5Bh" is 0x5B; no digits reads 0).

#include <QString>

class QLineEdit;

namespace tavik::gui {

// The whole text as a decimal number; empty or unreadable text is 0.
int WholeDecimal(const QString& text);
int WholeDecimal(const QLineEdit* edit);
// The leading hexadecimal number ("0x" allowed), 0 when there is none.
unsigned LeadingHex(const QString& text);
// The leading decimal number, with its sign, 0 when there is none.
int LeadingDecimal(const QString& text);

}  // namespace tavik::gui
