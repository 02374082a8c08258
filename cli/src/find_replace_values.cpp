/*
 * Turns names and values typed on the command line into the adapter's numbers. Property, object
 * type and enumeration value names are compared on an upper-cased, blank-free key, and a name that
 * matches nothing gets suggestions ranked by an edit distance. ApplyFindExpression and
 * ApplyNewValue parse their text by op.DataType, so the data type must be settled before either is
 * called. The catalogues are walked afresh on each call: properties from 0 to GetFPMax, types from
 * 1 to GetFFOMax, value numbers from 0 to 255.
 */
#include "find_replace_values.h"

#include <algorithm>
#include <charconv>

#include "client/qlt_open_api.h"
#include "client/type_names.h"
#include "operations/text_functions.h"
#include "operations/value_operators.h"

namespace {

// The name as names are compared: upper case, without blanks.
std::string Key(const std::string& name) {
    return UpperCase(RemoveBlanks(name));
}

// Insertions, deletions, substitutions and swaps of neighbours, each counting one.
size_t EditDistance(const std::string& a, const std::string& b) {
    // A full table of (|a|+1) by (|b|+1) cells; the swap step makes it a restricted Damerau
    // distance, so "NAEM" to "NAME" is 1 rather than 2.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min(
                {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1])});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

std::string Trimmed(const std::string& text) {
    return ApplyTextFunction(text, rfTrim);
}


bool ParseBool(const std::string& text, bool& value) {
    const std::string t = UpperCase(Trimmed(text));
    // Only TRUE or FALSE in any case, with blanks trimmed; 1, yes and the like are refused, and
    // value is left untouched on failure.
    if (t != "TRUE" && t != "FALSE")
        return false;
    value = t == "TRUE";
    return true;
}

// Value numbers of enumerations are small; names are looked for up to this number.
constexpr int32_t kMaxValueNumber = 255;

std::string NumberError(const std::string& option, const std::string& expr,
                        const std::vector<int32_t>& props) {
    // The message lists the value names of every selected property that has them, so a mistyped
    // name shows what was possible.
    std::string message = "invalid number \"" + expr + "\" after " + option;
    for (int32_t p : props) {
        const auto names = ValueNames(p);
        if (names.empty())
            continue;
        message += "; values of " + QltOpenApi().GetFPName(p) + ":";
        for (size_t i = 0; i < names.size(); ++i)
            message += (i ? ", " : " ") + names[i];
    }
    return message;
}

// A number, or a value name of one of `props`.
bool ParseValue(const std::string& text, const std::vector<int32_t>& props, int32_t& value) {
    // A number is tried first, so a text of digits is never looked up as a name; then the value
    // name of the first selected property that knows it.
    if (ParseInt(text, value))
        return true;
    for (int32_t p : props) {
        if (const auto v = ValueOfName(p, Trimmed(text))) {
            value = *v;
            return true;
        }
    }
    return false;
}

std::string BoolError(const std::string& option, const std::string& expr) {
    return "invalid Boolean value \"" + expr + "\" after " + option + " (use true or false)";
}

std::string UnknownName(const std::string& what, const std::string& name,
                        const std::vector<std::string>& candidates) {
    std::string message = "unknown " + what + " \"" + name + "\"";
    const auto close = CloseMatches(name, candidates);
    if (!close.empty()) {
        message += "; close matches:";
        for (size_t i = 0; i < close.size(); ++i)
            message += (i ? ", " : " ") + close[i];
    }
    // Without an adapter only the small built-in catalogue is known.
    if (!QltOpenApi().HasAdapter())
        message += "; no adapter is selected (qlt -adapter ? lists the registered ones)";
    return message;
}

}  // namespace

std::vector<std::string> CloseMatches(const std::string& name,
                                      const std::vector<std::string>& candidates, size_t max) {
    // allowed is a quarter of the key length but at least 1: "BACKGROUNDCOLOR" (15 characters)
    // allows 3 edits, "NAME" allows 1.
    const std::string key = Key(name);
    const size_t allowed = std::max<size_t>(1, key.size() / 4);
    std::vector<std::pair<size_t, std::string>> found;
    for (const auto& c : candidates) {
        const std::string ck = Key(c);
        if (ck.empty())
            continue;
        size_t score = EditDistance(key, ck);
        // A candidate too far away still counts when the key has three or more characters and lies
        // inside it; its score is allowed+1 plus the extra length, so it ranks after every edit
        // match and shorter containing names come first. For "color" the candidate "Background
        // Color" scores 1+1+10 = 12.
        if (score > allowed && key.size() >= 3 && ck.find(key) != std::string::npos)
            score = allowed + 1 + (ck.size() - key.size());
        else if (score > allowed)
            continue;
        found.emplace_back(score, c);
    }
    // stable_sort keeps catalogue order among equal scores.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> names;
    std::vector<std::string> keys;
    for (const auto& [score, c] : found) {
        if (names.size() == max)
            break;
        // A name whose key was already taken is dropped, such as a display name and a constant
        // name that differ only in case or blanks; at most max names are returned.
        if (std::find(keys.begin(), keys.end(), Key(c)) != keys.end())
            continue;
        keys.push_back(Key(c));
        names.push_back(c);
    }
    return names;
}

std::optional<int32_t> ValueOfName(int32_t prop, const std::string& name) {
    // The first value number from 0 whose name has the same key wins; every lookup asks the
    // adapter up to 256 times.
    for (int32_t v = 0; v <= kMaxValueNumber; ++v) {
        const std::string valueName = QltOpenApi().GetFPValueName(prop, v);
        if (!valueName.empty() && Key(valueName) == Key(name))
            return v;
    }
    return std::nullopt;
}

std::vector<std::string> ValueNames(int32_t prop) {
    std::vector<std::string> names;
    // Only numeric properties are enumerated; any other type gives an empty list without asking
    // for names.
    if (QltOpenApi().GetFPType(prop) != qptNumeric)
        return names;
    for (int32_t v = 0; v <= kMaxValueNumber; ++v)
        if (std::string name = QltOpenApi().GetFPValueName(prop, v); !name.empty())
            names.push_back(std::move(name));
    return names;
}

std::optional<int32_t> PropertyNumber(const std::string& name) {
    TQltOpenApi& api = QltOpenApi();
    // The first property with the same key wins; unnamed numbers never match.
    for (int32_t p = 0; p <= api.GetFPMax(); ++p)
        if (const std::string n = api.GetFPName(p); !n.empty() && Key(n) == Key(name))
            return p;
    return std::nullopt;
}

std::string ApplyFindExpression(TOperationFindReplace& op, const std::string& option,
                                const std::string& expr, const std::vector<int32_t>& props) {
    switch (op.DataType) {
        case qptBoolean:
            return ParseBool(expr, op.FindB) ? std::string() : BoolError(option, expr);
        case qptNumeric: {
            // Two-character comparisons first, so that "<=" is not read as "<".
            static const std::pair<const char*, uint8_t> kComparisons[] = {
                {"<=", nc1LessEqual}, {">=", nc1GreaterEqual}, {"<", nc1Less},
                {">", nc1Greater},    {"=", nc1Equal},
            };
            // Blanks are trimmed before the operator is looked for, and the number after it is
            // trimmed again by ParseInt or ValueOfName, so " <= 5 " gives nc1LessEqual and 5. Text
            // without an operator means equal, and "=Real" takes the value named Real of a
            // selected property.
            const std::string t = Trimmed(expr);
            uint8_t cmp = nc1Equal;
            std::string number = t;
            for (const auto& [text, code] : kComparisons) {
                if (t.rfind(text, 0) == 0) {
                    cmp = code;
                    number = t.substr(std::string(text).size());
                    break;
                }
            }
            if (!ParseValue(number, props, op.FindN))
                return NumberError(option, expr, props);
            op.ONC1 = cmp;
            op.ONC2 = nc2None;
            return {};
        }
        default:
            op.Find = expr;
            // Text is a Like pattern when it holds a %, otherwise a contains search; -contains can
            // override this later.
            op.FindTCmp = expr.find('%') != std::string::npos ? ftLike : ftContains;
            return {};
    }
}

std::string ApplyNewValue(TOperationFindReplace& op, const std::string& option,
                          const std::string& expr, const std::vector<int32_t>& props) {
    switch (op.DataType) {
        case qptBoolean:
            return ParseBool(expr, op.ReplaceB) ? std::string() : BoolError(option, expr);
        case qptNumeric:
            if (!ParseValue(expr, props, op.ReplaceN))
                return NumberError(option, expr, props);
            op.ONR = nrAssign;
            return {};
        default:
            // Text replacement is always literal and replaces only the matched part.
            op.Replace = expr;
            op.ReplTMode = rtLiteral;
            op.ReplMode = rmReplaceMatch;
            return {};
    }
}

std::string SelectProperties(TOperationFindReplace& op, const std::string& names,
                             std::vector<int32_t>& props) {
    TQltOpenApi& api = QltOpenApi();
    std::vector<std::string> catalogue;
    // The catalogue keeps unnamed numbers as empty entries so that an entry's index is its
    // property number.
    for (int32_t p = 0; p <= api.GetFPMax(); ++p)
        catalogue.push_back(api.GetFPName(p));
    if (!op.Selection) {
        op.OwnedSelection = std::make_unique<TElementSelection>();
        op.Selection = op.OwnedSelection.get();
    }
    std::string errors;
    size_t start = 0;
    // Comma-separated names; empty ones, as from "a,,b" or a trailing comma, are skipped, and a
    // name given twice is pushed onto props twice.
    while (start <= names.size()) {
        const size_t comma = std::min(names.find(',', start), names.size());
        const std::string name = Trimmed(names.substr(start, comma - start));
        start = comma + 1;
        if (name.empty())
            continue;
        const auto it = std::find_if(catalogue.begin(), catalogue.end(),
                                     [&](const std::string& c) { return Key(c) == Key(name); });
        if (it == catalogue.end()) {
            errors += (errors.empty() ? "" : "\n") + UnknownName("property", name, catalogue);
            continue;
        }
        const auto prop = static_cast<int32_t>(it - catalogue.begin());
        op.Selection->SetSelected(0, prop, true);
        props.push_back(prop);
    }
    return errors;
}

std::string RestrictToType(TOperationFindReplace& op, const std::string& name) {
    int32_t type = 0;
    std::string error = TypeNumber(name, type);
    // The filter keeps its previous type when the name is unknown.
    if (error.empty())
        op.Filter.ObjectType = type;
    return error;
}

std::string TypeNumber(const std::string& name, int32_t& type) {
    TQltOpenApi& api = QltOpenApi();
    std::vector<std::string> displayNames;
    for (int32_t t = 1; t <= api.GetFFOMax(); ++t) {
        const std::string display = api.GetFFOName(t);
        const char* constant = TypeConstName(display);
        // Either the display name or the constant name matches; both go into the suggestions of a
        // failed lookup.
        if (Key(display) == Key(name) || (constant && Key(constant) == Key(name))) {
            type = t;
            return {};
        }
        displayNames.push_back(display);
        if (constant)
            displayNames.push_back(constant);
    }
    return UnknownName("object type", name, displayNames);
}

bool ParseInt(const std::string& text, int32_t& value) {
    const std::string t = Trimmed(text);
    const char* begin = t.data();
    // from_chars refuses a leading +, so it is skipped here; the trimmed text must be used up
    // entirely, so "12abc" fails, and a value outside int32 fails through ec.
    if (!t.empty() && t.front() == '+')
        ++begin;
    const auto [end, ec] = std::from_chars(begin, t.data() + t.size(), value);
    return !t.empty() && ec == std::errc() && end == t.data() + t.size();
}
