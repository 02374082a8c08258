// Text graphics hold their text twice: in the graphic's GraphicsText and in the Text of its
// text segments (CompoundText/TextSegment), with the font repeated on both sides. Writing one
// copy through the model writes the other, so that the two never disagree.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "context_module.h"

namespace {

const struct {
    const char* graphic;
    const char* segment;
} kTwins[] = {
    {"Graphics Text", "Text"},
    {"Graphics Font Name", "Font Name"},
    {"Graphics Font Size", "Font Size"},
    {"Graphics Font Style", "Font Style"},
    {"Graphics Font Weight", "Font Weight"},
    {"Graphics Font Spacing", "Font Spacing"},
    {"Graphics Font Color", "Foreground Color"},
};

bool IsType(const TModuleDocument& doc, int32_t n, TObjectType type) {
    return n != kNone && doc.Node(n).type == static_cast<int16_t>(type);
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (char c : text)
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back() += c;
    return lines;
}

// The texts of a line's segments (`old`, in order) after the line became `line`: the part that
// changed (between the common start and the common end) replaces the old part in the segment
// where the change begins, so every segment keeps the text around it, and with it its font.
std::vector<std::string> SpreadLine(const std::vector<std::string>& old, const std::string& line) {
    std::string before;
    for (const std::string& part : old)
        before += part;
    size_t head = 0;
    while (head < before.size() && head < line.size() && before[head] == line[head])
        ++head;
    size_t tail = 0;
    while (tail < before.size() - head && tail < line.size() - head &&
           before[before.size() - 1 - tail] == line[line.size() - 1 - tail])
        ++tail;
    const size_t changedEnd = before.size() - tail;
    const std::string inserted = line.substr(head, line.size() - tail - head);
    std::vector<std::string> parts;
    size_t start = 0;
    bool placed = false;
    for (size_t i = 0; i < old.size(); ++i) {
        const size_t end = start + old[i].size();
        std::string part;
        if (start < head)
            part += before.substr(start, std::min(end, head) - start);
        if (!placed && (head < end || i + 1 == old.size())) {
            part += inserted;
            placed = true;
        }
        if (end > changedEnd)
            part += before.substr(std::max(start, changedEnd), end - std::max(start, changedEnd));
        parts.push_back(std::move(part));
        start = end;
    }
    return parts;
}

}  // namespace

void TContext::SyncTextGraphic(THandle object, TPropId prop) {
    const TRef* ref = Resolve(object);
    if (syncing_ || !ref)
        return;
    TModule& m = *ref->module;
    const TModuleDocument& doc = m.doc;
    int32_t n = ref->node;
    const char* name = Property(prop).name;
    bool fromGraphic = IsType(doc, n, TObjectType::Graphic);
    const char* graphicProp = nullptr;
    const char* segmentProp = nullptr;
    for (const auto& t : kTwins)
        if (std::strcmp(fromGraphic ? t.graphic : t.segment, name) == 0) {
            graphicProp = t.graphic;
            segmentProp = t.segment;
        }
    if (!graphicProp || (!fromGraphic && !IsType(doc, n, TObjectType::TextSegment)))
        return;
    int32_t graphic = n;
    if (!fromGraphic) {
        int32_t compound = doc.Node(n).parent;
        if (!IsType(doc, compound, TObjectType::CompoundText))
            return;
        graphic = doc.Node(compound).parent;
        if (!IsType(doc, graphic, TObjectType::Graphic))
            return;
    }
    static const TPropId kGraphicsType = *FindProperty("Graphics Type");
    THandle g = HandleOf(m, graphic);
    int32_t graphicsType = -1;
    if (GetNumber(g, kGraphicsType, &graphicsType) != TStatus::Success ||
        graphicsType != ValueFromName(Property(kGraphicsType), "Text"))
        return;
    std::vector<std::vector<int32_t>> lines;  // the segments of each compound text
    for (int32_t c = doc.Node(graphic).firstChild; c != kNone; c = doc.Node(c).next) {
        if (!IsType(doc, c, TObjectType::CompoundText))
            continue;
        lines.emplace_back();
        for (int32_t s = doc.Node(c).firstChild; s != kNone; s = doc.Node(s).next)
            if (IsType(doc, s, TObjectType::TextSegment))
                lines.back().push_back(s);
    }
    std::vector<int32_t> segments;
    for (const auto& line : lines)
        segments.insert(segments.end(), line.begin(), line.end());
    if (segments.empty())
        return;  // a subclassed text object of DUMP=ALL output holds only GraphicsText
    TPropId gp = *FindProperty(graphicProp);
    TPropId sp = *FindProperty(segmentProp);
    bool isText = Property(prop).type == TPropType::Text;
    syncing_ = true;
    std::string value;
    if (fromGraphic && sp == *FindProperty("Text"))
        GetText(object, prop, &value);
    const std::vector<std::string> newLines = SplitLines(value);
    if (fromGraphic && sp == *FindProperty("Text") && newLines.size() == lines.size()) {
        // As many lines as before: each line's segments keep their fonts.
        for (size_t l = 0; l < lines.size(); ++l) {
            std::vector<std::string> old;
            for (int32_t seg : lines[l]) {
                old.emplace_back();
                GetText(HandleOf(m, seg), sp, &old.back());
            }
            const std::vector<std::string> parts = SpreadLine(old, newLines[l]);
            for (size_t i = 0; i < parts.size(); ++i)
                SetText(HandleOf(m, lines[l][i]), sp, parts[i]);
            // A segment left empty goes, unless the line would have none.
            for (size_t i = 0, left = parts.size(); i < parts.size(); ++i)
                if (parts[i].empty() && left > 1) {
                    Destroy(HandleOf(m, lines[l][i]));
                    --left;
                }
        }
    } else if (fromGraphic && sp == *FindProperty("Text")) {
        // Another number of lines: the whole text goes to the first segment; further segments
        // would repeat parts of it.
        SetText(HandleOf(m, segments.front()), sp, value);
        for (size_t i = 1; i < segments.size(); ++i)
            Destroy(HandleOf(m, segments[i]));
        int32_t first = doc.Node(segments.front()).parent;
        for (int32_t c = doc.Node(graphic).firstChild; c != kNone;) {
            int32_t next = doc.Node(c).next;
            if (c != first && IsType(doc, c, TObjectType::CompoundText) &&
                doc.Node(c).firstChild == kNone)
                Destroy(HandleOf(m, c));
            c = next;
        }
    } else if (fromGraphic) {
        // The graphic's font is the font of every segment.
        std::string text;
        int32_t number = 0;
        bool ok = isText ? GetText(object, prop, &text) == TStatus::Success
                         : GetNumber(object, prop, &number) == TStatus::Success;
        for (int32_t s : segments)
            if (ok)
                isText ? SetText(HandleOf(m, s), sp, text) : SetNumber(HandleOf(m, s), sp, number);
    } else if (gp == *FindProperty("Graphics Text")) {
        // The graphic's text is that of its segments, one line per compound text.
        std::string all;
        for (size_t l = 0; l < lines.size(); ++l) {
            if (l > 0)
                all += '\n';
            for (int32_t s : lines[l]) {
                std::string part;
                GetText(HandleOf(m, s), sp, &part);
                all += part;
            }
        }
        SetText(g, gp, all);
    } else if (segments.size() == 1) {
        std::string text;
        int32_t number = 0;
        if (isText && GetText(object, prop, &text) == TStatus::Success)
            SetText(g, gp, text);
        else if (!isText && GetNumber(object, prop, &number) == TStatus::Success)
            SetNumber(g, gp, number);
    }
    syncing_ = false;
}
