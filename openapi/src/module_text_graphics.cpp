// Text graphics hold their text twice: in the graphic's GraphicsText and in the Text of its
// text segments (CompoundText/TextSegment), with the font repeated on both sides. Writing one
// copy through the model writes the other, so that the two never disagree.

#include <cstring>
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
    if (fromGraphic && sp == *FindProperty("Text")) {
        // The whole text goes to the first segment; further segments would repeat parts of it.
        std::string value;
        GetText(object, prop, &value);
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
