#pragma once

// The search of the find and replace dialog: forwards, Boyer-Moore-Horspool, optionally
// ignoring the case of a to z and matching whole words only.

#include <QString>

// The dialog's option bits.
enum TFindOption : unsigned {
    frDown = 1u << 0,
    frFindNext = 1u << 1,
    frHideMatchCase = 1u << 2,
    frHideWholeWord = 1u << 3,
    frHideUpDown = 1u << 4,
    frMatchCase = 1u << 5,
    frDisableMatchCase = 1u << 6,
    frDisableWholeWord = 1u << 7,
    frReplace = 1u << 8,
    frReplaceAll = 1u << 9,
    frWholeWord = 1u << 10,
    frShowHelp = 1u << 11,
};
using TFindOptions = unsigned;

// Digits, A to Z, a to z and "_".
bool IsWordChar(QChar c);

// The 1-based position of the first match of `pattern` in `text` at or after position
// `start` (1-based), or 0 when there is none or either text is empty.
int FindTextPosition(const QString& text, const QString& pattern, int start, TFindOptions options);
