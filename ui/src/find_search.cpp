/*
 * Finds a pattern in a text with a Horspool bad-character search and reports the match as a
 * 1-based position, with 0 meaning no match. Case folding only maps ASCII a–z to upper case, and
 * whole-word mode accepts only windows bounded by non-word characters or the ends of the text.
 */
#include "ui/find_search.h"

#include <QHash>
#include <array>

namespace {

// Only ASCII lower-case letters are folded, so all other letters match case-sensitively even
// without frMatchCase.
char16_t Fold(char16_t c, bool matchCase) {
    return !matchCase && c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - (u'a' - u'A')) : c;
}

}  // namespace

bool IsWordChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') ||
           u == u'_';
}

int FindTextPosition(const QString& text, const QString& pattern, int start, TFindOptions options) {
    const qsizetype n = text.size();
    const qsizetype m = pattern.size();
    if (n == 0 || m == 0)
        return 0;
    const bool matchCase = options & frMatchCase;
    const bool wholeWord = options & frWholeWord;
    // A window that starts or ends in a non-word character can never pass the word test, so such
    // patterns never match.
    if (wholeWord && (!IsWordChar(pattern.front()) || !IsWordChar(pattern.back())))
        return 0;

    std::u16string folded(static_cast<size_t>(m), u'\0');
    for (qsizetype i = 0; i < m; ++i)
        folded[static_cast<size_t>(i)] = Fold(pattern[i].unicode(), matchCase);
    // Shifts for characters below 256 in a table, the few others in a hash.
    std::array<qsizetype, 256> shift;
    shift.fill(m);
    QHash<char16_t, qsizetype> wideShift;
    // The last pattern character is left out so every shift is at least 1; for "abc" the shifts
    // are a=2, b=1, and m=3 for any other character.
    for (qsizetype i = 0; i + 1 < m; ++i) {
        const char16_t c = folded[static_cast<size_t>(i)];
        if (c < 256)
            shift[c] = m - 1 - i;
        else
            wideShift[c] = m - 1 - i;
    }
    auto shiftOf = [&](char16_t c) { return c < 256 ? shift[c] : wideShift.value(c, m); };
    auto at = [&](qsizetype i) { return Fold(text[i].unicode(), matchCase); };
    auto isWordWindow = [&](qsizetype pos) {
        return (pos == 0 || !IsWordChar(text[pos - 1])) && IsWordChar(text[pos]) &&
               IsWordChar(text[pos + m - 1]) && (pos + m == n || !IsWordChar(text[pos + m]));
    };

    // start is 1-based, and any value below 1 starts the search at the first character.
    qsizetype pos = std::max(start, 1) - 1;
    while (true) {
        if (wholeWord)
            while (pos + m <= n && !isWordWindow(pos))
                ++pos;
        if (pos + m > n)
            return 0;
        qsizetype i = m - 1;
        while (i >= 0 && at(pos + i) == folded[static_cast<size_t>(i)])
            --i;
        if (i < 0)
            return static_cast<int>(pos + 1);
        // The shift is chosen by the text character under the last pattern position, whether or
        // not that character matched.
        pos += shiftOf(at(pos + m - 1));
    }
}
