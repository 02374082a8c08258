/*
 * Checks that a text graphic and its text segments stay in step when one of them changes, and that
 * nothing else in the saved module changes. The table-driven test loads each fixture, finds the
 * object, and sets one property as a number or as text. It then builds the expected file by
 * applying each before/after pair to the original, and compares that with what is saved. The two
 * hand-built modules check how a graphic's text is built from its segments. They also check which
 * segments survive when the whole text is replaced: a different line count merges them into one,
 * and the same line count keeps them.
 */
#include <gtest/gtest.h>

#include <utility>
#include <variant>
#include <vector>

#include "openapi/module_context.h"
#include "test_support.h"

namespace {

// One property change and its expected effect on the saved XML: `path` finds the object in the
// fixture `file`, `prop` names the property, and the alternative held by `value` chooses between
// SetNumber and SetText.
struct TTwinCase {
    const char* name;
    const char* file;
    const char* path;
    const char* prop;
    // Each pair in `edits` is applied to the text left by the pairs before it, so each `before`
    // string must still be present at that point.
    std::variant<int32_t, std::string> value;
    std::vector<std::pair<const char*, const char*>> edits;  // every attribute that changes
};

// A newline in a value is saved as "&amp;#10;". A numeric font style is written as a number on the
// graphic and as a name on the segment. A segment colour adds a new attribute at the end of the
// graphic's tag. Prefixed attributes keep their prefixes, and an inherited one turns into an
// inherited-and-overridden one.
const TTwinCase kTwinCases[] = {
    {"graphic text reaches the segment",
     "orders_fmb.xml",
     "CANVAS:CNV_MAIN/GRAPHIC:TXT_TITLE",
     "Graphics Text",
     std::string("All\norders"),
     {{R"(GraphicsText="Orders")", R"(GraphicsText="All&amp;#10;orders")"},
      {R"(Text="Orders" FontName)", R"(Text="All&amp;#10;orders" FontName)"}}},
    {"segment text reaches the graphic",
     "orders_fmb.xml",
     "CANVAS:CNV_MAIN/GRAPHIC:TXT_TITLE/CMPTXT:CMPTXT1/TEXT_SEG:SEG1",
     "Text",
     std::string("Sales"),
     {{R"(GraphicsText="Orders")", R"(GraphicsText="Sales")"},
      {R"(Text="Orders" FontName)", R"(Text="Sales" FontName)"}}},
    {"font style: the numeric copy stays numeric",
     "orders_fmb.xml",
     "CANVAS:CNV_MAIN/GRAPHIC:TXT_TITLE",
     "Graphics Font Style",
     int32_t{1},
     {{R"(GraphicsFontStyle="0")", R"(GraphicsFontStyle="1")"},
      {R"(FontStyle="Plain")", R"(FontStyle="Italic")"}}},
    {"segment font colour reaches the only segment's graphic",
     "orders_fmb.xml",
     "CANVAS:CNV_MAIN/GRAPHIC:TXT_TITLE/CMPTXT:CMPTXT1/TEXT_SEG:SEG1",
     "Foreground Color",
     std::string("red"),
     {{R"(ForegroundColor="black")", R"(ForegroundColor="red")"},
      {R"(GraphicsFontColorCode="1" HorizontalMargin="0" HorizontalObjectOffset="0" VerticalMargin="0">)",
       R"(GraphicsFontColorCode="1" HorizontalMargin="0" HorizontalObjectOffset="0" VerticalMargin="0" GraphicsFontColor="red">)"}}},
    {"dump all: both copies become overridden",
     "emp_fmb.xml",
     "CANVAS:CNV_EMP/GRAPHIC:TXT_HEAD",
     "Graphics Text",
     std::string("Staff"),
     {{R"(EMP_overridden:GraphicsText="Employees")", R"(EMP_overridden:GraphicsText="Staff")"},
      {R"(EMP_overridden:Text="Employees")", R"(EMP_overridden:Text="Staff")"}}},
    {"dump all: a subclassed text object has only its graphic text",
     "emp_fmb.xml",
     "CANVAS:CNV_EMP/GRAPHIC:TXT_LOGO",
     "Graphics Text",
     std::string("Logo"),
     {{R"(STDFORM_inherited:GraphicsText="ACME")",
       R"(EMP_inherited_overridden:GraphicsText="Logo")"}}},
};

}  // namespace

TEST(TextGraphics, OneChangeWritesBothCopiesAndNothingElse) {
    for (const auto& c : kTwinCases) {
        SCOPED_TRACE(c.name);
        TModuleFixture f(c.file);
        THandle object = f.At(c.path);
        // A zero handle means the path found nothing, and every step after this would act on no
        // object.
        ASSERT_NE(object, 0u);
        TStatus st = std::holds_alternative<int32_t>(c.value)
                         ? f.ctx.SetNumber(object, Prop(c.prop), std::get<int32_t>(c.value))
                         : f.ctx.SetText(object, Prop(c.prop), std::get<std::string>(c.value));
        ASSERT_EQ(st, TStatus::Success);
        // The whole saved file is compared, so any attribute written beyond the listed pairs fails
        // the case.
        std::string expected = f.Original();
        for (const auto& [before, after] : c.edits)
            expected = ReplaceOnce(expected, before, after);
        EXPECT_EQ(f.Saved(), expected);
    }
}

// The graphic's text is "ab" then "c" on two lines: S1 and S2 make up line L1 and S3 makes up L2.
TEST(TextGraphics, SeveralSegmentsBecomeOneThatHoldsTheWholeText) {
    TTempDir dir;
    const std::string head =
        "<?xml version = '1.0' encoding = 'UTF-8'?>\n"
        "<Module version=\"141020000\" xmlns=\"http://xmlns.oracle.com/Forms\">\n"
        "   <FormModule Name=\"F\">\n"
        "      <Canvas Name=\"C\">\n"
        "         <Graphics Name=\"T\" GraphicsType=\"Text\" GraphicsText=\"ab&amp;#10;c\">\n";
    const std::string tail =
        "         </Graphics>\n"
        "      </Canvas>\n"
        "   </FormModule>\n"
        "</Module>\n";
    WriteFileText(dir.File("in_fmb.xml"),
               head +
                   "            <CompoundText Name=\"L1\">\n"
                   "               <TextSegment Name=\"S1\" Text=\"a\" FontWeight=\"Bold\"/>\n"
                   "               <TextSegment Name=\"S2\" Text=\"b\"/>\n"
                   "            </CompoundText>\n"
                   "            <CompoundText Name=\"L2\">\n"
                   "               <TextSegment Name=\"S3\" Text=\"c\"/>\n"
                   "            </CompoundText>\n" +
                   tail);
    TContext ctx;
    THandle m = 0;
    ASSERT_EQ(ctx.LoadModule(dir.File("in_fmb.xml"), &m), TStatus::Success);
    THandle s3 = FindPath(ctx, m, "CANVAS:C/GRAPHIC:T/CMPTXT:L2/TEXT_SEG:S3");
    // A segment's text makes the graphic's: the segments of a line joined, lines by newlines.
    ASSERT_EQ(ctx.SetText(s3, Prop("Text"), "d"), TStatus::Success);
    std::string text;
    ctx.GetText(FindPath(ctx, m, "CANVAS:C/GRAPHIC:T"), Prop("Graphics Text"), &text);
    EXPECT_EQ(text, "ab\nd");
    // The new text has one line while the old had two, so the segments are merged into one.
    ASSERT_EQ(ctx.SetText(FindPath(ctx, m, "CANVAS:C/GRAPHIC:T"), Prop("Graphics Text"), "x"),
              TStatus::Success);
    // S3 was removed with L2, so its handle no longer refers to an object.
    EXPECT_FALSE(ctx.IsValid(s3));
    ASSERT_EQ(ctx.SaveModule(m, dir.File("out_fmb.xml")), TStatus::Success);
    // Only S1 survives, holding the whole text "x" and keeping its FontWeight. S2 and the whole of
    // L2 are gone.
    std::string expected =
        head +
        "            <CompoundText Name=\"L1\">\n"
        "               <TextSegment Name=\"S1\" Text=\"x\" FontWeight=\"Bold\"/>\n"
        "            </CompoundText>\n" +
        tail;
    EXPECT_EQ(ReadFileText(dir.File("out_fmb.xml")),
              ReplaceOnce(expected, "GraphicsText=\"ab&amp;#10;c\"", "GraphicsText=\"x\""));
}

// A new text with as many lines as the old keeps the segments, and so the font of each part:
// what changed goes into the segment where the change begins.
TEST(TextGraphics, ATextWithTheSameLinesKeepsItsSegments) {
    const std::string head =
        "<?xml version = '1.0' encoding = 'UTF-8'?>\n"
        "<Module version=\"141020000\" xmlns=\"http://xmlns.oracle.com/Forms\">\n"
        "   <FormModule Name=\"F\">\n"
        "      <Canvas Name=\"C\">\n"
        "         <Graphics Name=\"T\" GraphicsType=\"Text\" GraphicsText=\"ab&amp;#10;c\">\n"
        "            <CompoundText Name=\"L1\">\n";
    const std::string tail =
        "            </CompoundText>\n"
        "            <CompoundText Name=\"L2\">\n"
        "               <TextSegment Name=\"S3\" Text=\"c\"/>\n"
        "            </CompoundText>\n"
        "         </Graphics>\n"
        "      </Canvas>\n"
        "   </FormModule>\n"
        "</Module>\n";
    const std::string segments =
        "               <TextSegment Name=\"S1\" Text=\"a\" FontWeight=\"Bold\"/>\n"
        "               <TextSegment Name=\"S2\" Text=\"b\"/>\n";
    // Each case gives the new text, its escaped form in GraphicsText, the expected L1 segments and
    // the expected text of S3.
    const struct {
        const char* name;
        const char* text;
        const char* graphicsText;
        std::string segments;
        const char* s3;
    } kCases[] = {
        {"each part keeps its segment", "Ab\ncd", "Ab&amp;#10;cd",
         "               <TextSegment Name=\"S1\" Text=\"A\" FontWeight=\"Bold\"/>\n"
         "               <TextSegment Name=\"S2\" Text=\"b\"/>\n",
         "cd"},
        {"a segment whose text went is removed", "xyz\nc", "xyz&amp;#10;c",
         "               <TextSegment Name=\"S1\" Text=\"xyz\" FontWeight=\"Bold\"/>\n", "c"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh directory and context, so no case sees the module saved by
        // another.
        TTempDir dir;
        WriteFileText(dir.File("in_fmb.xml"), head + segments + tail);
        TContext ctx;
        THandle m = 0;
        ASSERT_EQ(ctx.LoadModule(dir.File("in_fmb.xml"), &m), TStatus::Success);
        ASSERT_EQ(
            ctx.SetText(FindPath(ctx, m, "CANVAS:C/GRAPHIC:T"), Prop("Graphics Text"), c.text),
            TStatus::Success);
        ASSERT_EQ(ctx.SaveModule(m, dir.File("out_fmb.xml")), TStatus::Success);
        // The tail contains Text="c" only on S3, so the one replacement there changes that segment
        // alone.
        std::string expected =
            ReplaceOnce(head, "ab&amp;#10;c", c.graphicsText) + c.segments +
            ReplaceOnce(tail, "Text=\"c\"", "Text=\"" + std::string(c.s3) + "\"");
        EXPECT_EQ(ReadFileText(dir.File("out_fmb.xml")), expected);
    }
}
