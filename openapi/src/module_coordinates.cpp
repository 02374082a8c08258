// Converting the positions and sizes of a module from one coordinate unit to another.

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

#include "context_module.h"

namespace {

enum class TAxis { X, Y };

// The attributes that hold a position, size or distance in the module's coordinate unit, and
// the axis along which each is measured. Font sizes (hundredths of a point) and line widths are
// not in that unit.
const struct {
    std::string_view attribute;
    TAxis axis;
} kMeasures[] = {
    {"XPosition", TAxis::X},
    {"YPosition", TAxis::Y},
    {"Width", TAxis::X},
    {"Height", TAxis::Y},
    {"ViewportXPosition", TAxis::X},
    {"ViewportYPosition", TAxis::Y},
    {"ViewportWidth", TAxis::X},
    {"ViewportHeight", TAxis::Y},
    {"ViewportXPositionOnCanvas", TAxis::X},
    {"ViewportYPositionOnCanvas", TAxis::Y},
    {"ScrollbarXPosition", TAxis::X},
    {"ScrollbarYPosition", TAxis::Y},
    {"ScrollbarWidth", TAxis::X},
    {"ScrollbarLength", TAxis::Y},
    {"EditXPosition", TAxis::X},
    {"EditYPosition", TAxis::Y},
    {"LovXPosition", TAxis::X},
    {"LovYPosition", TAxis::Y},
    {"ClipXPosition", TAxis::X},
    {"ClipYPosition", TAxis::Y},
    {"ClipWidth", TAxis::X},
    {"ClipHeight", TAxis::Y},
    {"CornerRadiusX", TAxis::X},
    {"CornerRadiusY", TAxis::Y},
    {"DistanceBetweenRecords", TAxis::Y},
    {"PromptAttachmentOffset", TAxis::X},
    {"PromptAlignOffset", TAxis::Y},
    {"HorizontalMargin", TAxis::X},
    {"VerticalMargin", TAxis::Y},
    {"HorizontalObjectOffset", TAxis::X},
    {"VerticalObjectOffset", TAxis::Y},
    {"StartPromptOffset", TAxis::X},
    {"TopPromptOffset", TAxis::Y},
    {"FrameTitleOffset", TAxis::X},
    {"FrameTitleSpacing", TAxis::X},
};

}  // namespace

TStatus TContext::ScaleMeasures(THandle module, double scaleX, double scaleY) {
    const TRef* ref = Resolve(module);
    if (!ref || ref->node != ref->module->moduleNode)
        return TStatus::BadHandle;
    if (!(scaleX > 0) || !(scaleY > 0))
        return TStatus::BadArgument;
    TModuleDocument& doc = ref->module->doc;
    for (size_t i = 0; i < doc.NodeCount(); ++i) {
        const auto n = static_cast<int32_t>(i);
        const int16_t type = doc.Node(n).type;
        if (type < 0 || type == static_cast<int16_t>(TObjectType::Coordinate))
            continue;
        for (const auto& m : kMeasures) {
            const TXmlAttr* a = doc.FindAttr(n, m.attribute);
            if (!a)
                continue;
            const std::string_view raw = doc.RawValue(*a);
            int64_t value = 0;
            const auto [end, ec] = std::from_chars(raw.data(), raw.data() + raw.size(), value);
            if (ec != std::errc() || end != raw.data() + raw.size())
                continue;  // a value that is no number is kept as written
            // Rounded to the nearest unit, halves away from zero, as Forms Builder rounds.
            const double scaled =
                std::round(static_cast<double>(value) * (m.axis == TAxis::X ? scaleX : scaleY));
            const auto converted = static_cast<int64_t>(
                std::clamp(scaled, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
            if (converted != value)
                doc.SetAttr(n, m.attribute, {}, std::to_string(converted));
        }
    }
    return TStatus::Success;
}
