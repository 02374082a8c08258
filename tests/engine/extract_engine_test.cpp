// Browse, text extraction and the display-texts script on the sample modules and a small
// fixture (tests/data/extract/texts.fmb) through the registered qltf10 adapter.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "client/qlt_open_api.h"
#include "operations/database_display_texts.h"
#include "operations/operation_browse.h"
#include "operations/operation_extract.h"
#include "program_adapter.h"
#include "recording_context.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Full path of a sample module under QLT_SAMPLES.
std::string Sample(const std::string& name) {
    return (fs::path(QLT_SAMPLES) / name).string();
}

std::string Fixture() {
    return (fs::path(QLT_EXTRACT_DATA) / "texts.fmb").string();
}

// Shares one adapter across the suite, as the batch tests do.
class ExtractEngineTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { adapter_ = std::make_unique<TProgramAdapter>(); }
    static void TearDownTestSuite() { adapter_.reset(); }

    static inline std::unique_ptr<TProgramAdapter> adapter_;
};

// Runs one extract operation per file, each with its own single-file source. They all append to
// the same rows vector, so rows come out grouped by file in list order. A file that fails to load
// adds no rows, but the loop goes on.
std::vector<TExtractRow> Extract(int mode, const std::vector<std::string>& files,
                                 TRecordingContext& ctx) {
    std::vector<TExtractRow> rows;
    for (const auto& file : files) {
        TOperationExtract op;
        op.Mode = mode;
        op.Rows = &rows;
        op.Source = std::make_unique<TSingleFileSource>(file);
        op.Execute(ctx);
    }
    return rows;
}

using TRowList = std::vector<std::string>;

// A row as "file|object|property|line|text".
TRowList RowTexts(const std::vector<TExtractRow>& rows) {
    // Joins each row's fields with '|' into one string, so whole rows compare as strings.
    TRowList texts;
    for (const auto& r : rows)
        texts.push_back(r.FileName + "|" + r.Object + "|" + r.Property + "|" +
                        std::to_string(r.Line) + "|" + r.Text);
    return texts;
}

TEST_F(ExtractEngineTest, QuotedTextsOfCodeWithLineNumbers) {
    TRecordingContext ctx;
    const auto rows = Extract(emQuotedTexts, {Fixture()}, ctx);
    // Every expected row comes from one trigger property; only the line number and the text follow
    // this prefix.
    const std::string object = "texts.fmb|Trigger BLK.WHEN-NEW-BLOCK-INSTANCE|Trigger Text|";
    // A doubled quote splits a literal; comments hide theirs, also across lines.
    EXPECT_EQ(RowTexts(rows),
              (TRowList{object + "1|it", object + "1|s", object + "3|Z", object + "4|W"}));
    // The log holds the file line, one header line for the object and property, and then one line
    // per literal. Each literal line gives its line number and the text in quotes.
    EXPECT_EQ(ctx.lines, (TRowList{"Processing file \"" + Fixture() + "\"",
                                   "Trigger BLK.WHEN-NEW-BLOCK-INSTANCE property Trigger Text",
                                   "Line 1: 'it'", "Line 1: 's'", "Line 3: 'Z'", "Line 4: 'W'"}));
}

TEST_F(ExtractEngineTest, DisplayTextsWithPropertyNames) {
    TRecordingContext ctx;
    const auto rows = Extract(emDisplayTexts, {Fixture()}, ctx);
    // The blank Hint gives no row; the module's label is its type name and a blank.
    EXPECT_EQ(RowTexts(rows), (TRowList{
                                  "texts.fmb|Form Module |Title|0|Texts",
                                  "texts.fmb|Alert ALERT_QUOTE|Button 1 Label|0|&Yes",
                                  "texts.fmb|Alert ALERT_QUOTE|Alert Message|0|Don't save & exit?",
                                  "texts.fmb|Alert ALERT_QUOTE|Title|0|Bestätigung",
                                  "texts.fmb|Item BLK.NOTE|Tooltip|0|Größe in €",
                                  "texts.fmb|Item BLK.NOTE|Prompt|0|First line\n\nthird line",
                                  "texts.fmb|Radio Button BLK.KIND.R_A|Label|0|It's \"A\"",
                                  "texts.fmb|Radio Button BLK.KIND.R_B|Label|0|B",
                                  "texts.fmb|Tab Page TABS.PG_ONE|Label|0|Eins",
                                  "texts.fmb|List of Values LOV_A|Title|0|A",
                                  "texts.fmb|LOV Column Map LOV_A.C1|Title|0|Col one",
                                  "texts.fmb|LOV Column Map LOV_A.C2|Title|0|Col two",
                                  "texts.fmb|LOV Column Map LOV_B.D1|Title|0|Only",
                                  "texts.fmb|Window WIN|Title|0|Main",
                              }));
    // One log line per row plus the opening "Processing file" line. The module label ends in a
    // blank, so two spaces come before "property".
    ASSERT_EQ(ctx.lines.size(), rows.size() + 1);
    EXPECT_EQ(ctx.lines[1], "Form Module  property Title: Texts");
}

TEST_F(ExtractEngineTest, FilesInListOrderAndLoadErrors) {
    TTempDir dir;
    const std::string missing = dir.File("missing.fmb");
    TRecordingContext ctx;
    const auto rows =
        Extract(emDisplayTexts, {Sample("customers.fmb"), missing, Sample("products.fmb")}, ctx);
    // Collapses each run of rows from the same file into one name, giving the order of the files
    // that produced rows.
    std::vector<std::string> files;
    for (const auto& r : rows)
        if (files.empty() || files.back() != r.FileName)
            files.push_back(r.FileName);
    EXPECT_EQ(files, (TRowList{"customers.fmb", "products.fmb"}));
    // The load error names the file by the full path it was given.
    EXPECT_NE(std::find(ctx.lines.begin(), ctx.lines.end(),
                        "Error 32 (File not Found) loading form file " + missing),
              ctx.lines.end());

    // A library without display texts: nothing but the walk's own line.
    TRecordingContext quiet;
    // A library without display texts yields no rows and logs only its "Processing file" line.
    EXPECT_TRUE(Extract(emDisplayTexts, {Sample("ordlib.pll")}, quiet).empty());
    EXPECT_EQ(quiet.lines, TRowList{"Processing file \"" + Sample("ordlib.pll") + "\""});
}

// Loads a script into SQLite as SQL*Plus would run it: statements end at "/" lines and the
// SET commands are SQL*Plus's own.
void LoadScript(sqlite3* db, const std::string& script) {
    std::istringstream in(script);
    std::string statement;
    for (std::string line; std::getline(in, line);) {
        // Lines starting with "SET " are dropped, because they are SQL*Plus commands and not SQL.
        if (line.rfind("SET ", 0) == 0)
            continue;
        // Lines build up into one statement until a line that is exactly "/". Text after the last
        // "/" is never executed.
        if (line != "/") {
            statement += line + "\n";
            continue;
        }
        // On failure, the ASSERT returns from LoadScript and reports the SQLite message together
        // with the statement that failed.
        char* error = nullptr;
        ASSERT_EQ(sqlite3_exec(db, statement.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << (error ? error : "") << "\n" << statement;
        statement.clear();
    }
}

// Every row as "FORM|PROP|PARENT|ITEM|RB|LOV_COL|LANG|TEXT" (NULL as "-"), in insert order.
TRowList ReadRows(sqlite3* db, const std::string& table) {
    TRowList rows;
    sqlite3_stmt* query = nullptr;
    const std::string sql = "SELECT FORM_NAME, PROP_NAME, PARENT_NAME, ITEM_NAME, RB_NAME, "
                            "LOV_COL, LANGUAGE_CODE, TEXT_VALUE FROM " + table + " ORDER BY rowid";
    // EXPECT instead of ASSERT: if prepare fails, query stays null and the loop below is skipped.
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &query, nullptr), SQLITE_OK);
    while (query && sqlite3_step(query) == SQLITE_ROW) {
        std::string row;
        // Eight columns in SELECT order. A NULL column gives a null pointer from
        // sqlite3_column_text and shows as "-".
        for (int c = 0; c < 8; ++c) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(query, c));
            // The first column has no separator before it.
            row += (c ? "|" : "") + std::string(text ? text : "-");
        }
        rows.push_back(row);
    }
    // sqlite3_finalize accepts a null statement and does nothing, so a failed prepare also passes
    // here.
    sqlite3_finalize(query);
    return rows;
}

struct TScriptCase {
    const char* name;
    TDatabaseDisplayTextOptions options;
    const char* formName;
    // The expected form name in the rows read back.
    const char* language;  // as the rows read back
};

// Each case runs on the fixture. FormNameSource 0 gives the module name, TEXTS_V2, and 1 gives the
// file name without its extension, texts. An empty language code reads back as NULL, shown as "-".
// A dotted table name needs the schema attached below.
const TScriptCase kScripts[] = {
    {"module name, language, create and delete",
     {.TableName = "QLT_TEXTS", .LanguageCode = "de", .FormNameSource = 0,
      .GenerateCreate = true, .GenerateDelete = true},
     "TEXTS_V2", "de"},
    {"file name, no language, delete only",
     {.TableName = "app.QLT_TEXTS", .LanguageCode = "", .FormNameSource = 1,
      .GenerateCreate = false, .GenerateDelete = true},
     "texts", "-"},
    {"neither create nor delete",
     {.TableName = "QLT_TEXTS", .LanguageCode = "en", .FormNameSource = 1,
      .GenerateCreate = false, .GenerateDelete = false},
     "texts", "en"},
};

TEST_F(ExtractEngineTest, ScriptLoadsIntoADatabaseWithEveryTextIntact) {
    for (const auto& c : kScripts) {
        SCOPED_TRACE(c.name);
        std::ostringstream script;
        TNvStreamOutput out(script);
        TRecordingContext ctx;
        // Starts at -1 so the check below proves the run set the count of failed files.
        int failed = -1;
        ASSERT_TRUE(
            RunDatabaseDisplayTexts(ctx, c.options, {Fixture()}, out, "@DATETIME@", &failed));
        EXPECT_EQ(failed, 0);
        const std::string text = script.str();
        // The position-zero rfind is a prefix test. The script must start with the two SET lines
        // and a header that carries the exact timestamp passed in.
        EXPECT_EQ(text.rfind("SET DEFINE OFF\nSET SQLBLANKLINES ON\n\n"
                             "-- QLT Database Display Texts @DATETIME@\n\n",
                             0),
                  0u);
        // CREATE TABLE and DELETE FROM appear exactly when their options are set.
        EXPECT_EQ(text.find("CREATE TABLE") != std::string::npos, c.options.GenerateCreate);
        EXPECT_EQ(text.find("DELETE FROM") != std::string::npos, c.options.GenerateDelete);

        sqlite3* db = nullptr;
        // Each case gets its own in-memory database.
        ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
        const std::string table = c.options.TableName;
        // app.QLT_TEXTS needs a schema called app; attaching a second in-memory database provides
        // it.
        if (table.find('.') != std::string::npos)
            sqlite3_exec(db, "ATTACH ':memory:' AS app", nullptr, nullptr, nullptr);
        // When the script does not create the table, the table is created first from the same
        // definition the script would use.
        if (!c.options.GenerateCreate) {
            std::ostringstream create;
            TNvStreamOutput createOut(create);
            WriteTableDefinition(createOut, c.options);
            LoadScript(db, create.str());
        }
        // Loading the script twice (the table created once) leaves one set of rows when it
        // deletes first.
        LoadScript(db, text);
        // The table definition text is cut out of the second load so the table is not created
        // twice. If the script holds no definition, nothing is erased.
        std::ostringstream create;
        TNvStreamOutput createOut(create);
        WriteTableDefinition(createOut, c.options);
        std::string again = text;
        if (const size_t at = again.find(create.str()); at != std::string::npos)
            again.erase(at, create.str().size());
        LoadScript(db, again);

        // The expected rows are built from a per-case prefix and a language column between
        // separators. For example, the first case gives "TEXTS_V2|" and "|de|".
        const std::string head = std::string(c.formName) + "|";
        const std::string lang = std::string("|") + c.language + "|";
        TRowList once = {
            head + "ALTBT1|-|ALERT_QUOTE|-|-" + lang + "&Yes",
            head + "ALTMSG|-|ALERT_QUOTE|-|-" + lang + "Don't save & exit?",
            head + "ALTTTL|-|ALERT_QUOTE|-|-" + lang + "Bestätigung",
            head + "ITMTTP|BLK|NOTE|-|-" + lang + "Größe in €",
            head + "ITMPRM|BLK|NOTE|-|-" + lang + "First line\n\nthird line",
            head + "RDBLBL|BLK|KIND|R_A|-" + lang + "It's \"A\"",
            head + "RDBLBL|BLK|KIND|R_B|-" + lang + "B",
            head + "TBPLBL|TABS|PG_ONE|-|-" + lang + "Eins",
            head + "LOVTTL|-|LOV_A|-|-" + lang + "A",
            head + "LCMTTL|LOV_A|C1|-|1" + lang + "Col one",
            head + "LCMTTL|LOV_A|C2|-|2" + lang + "Col two",
            head + "LCMTTL|LOV_B|D1|-|1" + lang + "Only",
            head + "WINTTL|-|WIN|-|-" + lang + "Main",
        };
        // Without a DELETE, both loads leave their rows, so every row is expected twice in insert
        // order. With a DELETE, the second load first removes the rows of the first.
        TRowList expected = once;
        if (!c.options.GenerateDelete)
            expected.insert(expected.end(), once.begin(), once.end());
        EXPECT_EQ(ReadRows(db, table), expected);
        sqlite3_close(db);
    }
}

TEST_F(ExtractEngineTest, TableNameMustBeAnIdentifier) {
    struct Case {
        const char* name;
        bool valid;
    };
    // 128 characters is the longest name accepted; one more is rejected below.
    const std::string longest(128, 'T');
    // Per the cases, a name starts with a letter and may hold digits, '_', '$' and '#'. It may
    // contain at most one dot, with a name after it. Blanks, quotes, semicolons and non-ASCII
    // letters are rejected.
    const Case kNames[] = {
        {"T", true},         {"APP.QLT_TEXTS$#1", true}, {longest.c_str(), true},
        {"", false},         {"1T", false},              {"_T", false},
        {"A B", false},      {"T; DROP TABLE X", false}, {"A.B.C", false},
        {"A.", false},       {"\"T\"", false},           {"TÄ", false},
    };
    for (const auto& c : kNames) {
        SCOPED_TRACE(c.name);
        // An empty message means the name is valid; any other result is the error text.
        EXPECT_EQ(CheckTableName(c.name).empty(), c.valid);
    }
    EXPECT_FALSE(CheckTableName(longest + "T").empty());

    std::ostringstream script;
    TNvStreamOutput out(script);
    TRecordingContext ctx;
    // The options are positional here: table name, language, form-name source, create, delete. The
    // run must refuse the invalid name before writing anything to the script.
    EXPECT_FALSE(RunDatabaseDisplayTexts(ctx, TDatabaseDisplayTextOptions{"T X", "", 0, true, true},
                                         {Fixture()}, out, "now"));
    EXPECT_EQ(script.str(), "");
    // The only log line is the message that CheckTableName gives for the same name.
    EXPECT_EQ(ctx.lines, TRowList{CheckTableName("T X")});
    EXPECT_EQ(ctx.lines[0].rfind("Table name \"T X\" is not an SQL identifier", 0), 0u);
}

TEST_F(ExtractEngineTest, ScriptSettingsAreRememberedForTheUser) {
    TTempDir home;
    // QUILLET_HOME points at an empty temporary folder, so the read below sees no stored settings.
    TScopedEnv env("QUILLET_HOME", home.Path().string());
    // With nothing stored, reading gives an empty table name, source 0, and neither create nor
    // delete.
    const TDatabaseDisplayTextOptions fresh = ReadDisplayTextOptions();
    EXPECT_EQ(fresh.TableName, "");
    EXPECT_EQ(fresh.FormNameSource, 0);
    EXPECT_FALSE(fresh.GenerateCreate || fresh.GenerateDelete);

    // The leading blank in " fr" comes back unchanged, so stored values are not trimmed.
    ASSERT_TRUE(WriteDisplayTextOptions({.TableName = "QLT_TEXTS", .LanguageCode = " fr",
                                         .FormNameSource = 1, .GenerateCreate = true,
                                         .GenerateDelete = false}));
    const TDatabaseDisplayTextOptions read = ReadDisplayTextOptions();
    EXPECT_EQ(read.TableName, "QLT_TEXTS");
    EXPECT_EQ(read.LanguageCode, " fr");
    EXPECT_EQ(read.FormNameSource, 1);
    EXPECT_TRUE(read.GenerateCreate);
    EXPECT_FALSE(read.GenerateDelete);
}

// Browse: the tree and the property list that the window shows.

const TBrowseTreeNode* FindNode(const TBrowseTreeNode& node, const std::string& caption,
                                const std::string& key) {
    // Depth-first search that returns the first node matching both caption and key, or null when
    // none does.
    if (node.Caption == caption && node.Key == key)
        return &node;
    for (const auto& child : node.Children)
        if (const TBrowseTreeNode* found = FindNode(*child, caption, key))
            return found;
    return nullptr;
}

std::map<std::string, std::string> Shown(const TFmbPropertyList& list,
                                         const TContextTreeNodeBase* node, int filter) {
    // Maps each property name to "type value". If a name appeared twice, the later element would
    // win.
    std::map<std::string, std::string> shown;
    for (const TFmbTreeElement* e : BrowseProperties(list, node, filter))
        shown[e->PropertyName] = e->TypeName + " " + e->Value;
    return shown;
}

TEST_F(ExtractEngineTest, BrowseRecordsEveryValueUnderItsObjectsNode) {
    TContextBrowse ctx;
    TFmbPropertyList list;
    TOperationBrowse op;
    op.PropertyList = &list;
    op.Source = std::make_unique<TSingleFileSource>(Sample("orders.fmb"));
    op.Execute(ctx);

    // One root node per browsed file, captioned with the path it was given.
    ASSERT_EQ(ctx.Tree.Roots.size(), 1u);
    const TBrowseTreeNode& root = *ctx.Tree.Roots[0];
    EXPECT_EQ(root.Caption, Sample("orders.fmb"));
    EXPECT_TRUE(root.Expanded);
    // The root lists the module's own properties.
    EXPECT_EQ(Shown(list, &root, bfText).at("Name"), "Text ORDERS");

    // Two items named ORDER_NO keep their values apart.
    const auto* ordItem = FindNode(root, "Item ORDER_NO", "ORD.ORDER_NO");
    const auto* linesItem = FindNode(root, "Item ORDER_NO", "LINES.ORDER_NO");
    ASSERT_TRUE(ordItem && linesItem);
    EXPECT_EQ(QltOpenApi().GetFFOName(ordItem->Value), "Item");
    EXPECT_EQ(Shown(list, ordItem, bfText).at("Prompt"), "Text Order no.");
    // operator[] is used because the LINES item may have no Prompt; a missing one then reads as
    // empty.
    EXPECT_NE(Shown(list, linesItem, bfText)["Prompt"], "Text Order no.");
    EXPECT_EQ(Shown(list, linesItem, bfBoolean).at("Visible"), "Boolean False");

    // Numeric: a named value shows its name and number, a plain one the bare number.
    const auto numeric = Shown(list, ordItem, bfNumeric);
    EXPECT_EQ(numeric.at("Width"), "Numeric 60");
    EXPECT_TRUE(std::regex_match(numeric.at("Item Type"), std::regex("Numeric Text Item \\(\\d+\\)")))
        << numeric.at("Item Type");
    for (const auto& [name, value] : numeric)
        EXPECT_EQ(value.rfind("Numeric ", 0), 0u) << name;

    // Rows are sorted by property name; nothing is shown without a selection.
    const auto rows = BrowseProperties(list, ordItem, bfAll);
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(), [](const auto* a, const auto* b) {
        return a->PropertyName < b->PropertyName;
    }));
    // No selected node yields no rows.
    EXPECT_TRUE(BrowseProperties(list, nullptr, bfNumeric).empty());
}

TEST_F(ExtractEngineTest, BrowseOfAMissingFileLeavesTheTreeEmpty) {
    TTempDir dir;
    TContextBrowse ctx;
    TFmbPropertyList list;
    TOperationBrowse op;
    op.PropertyList = &list;
    op.Source = std::make_unique<TSingleFileSource>(dir.File("none.fmb"));
    op.Execute(ctx);
    // A file that cannot be loaded adds no root and no properties, and counts as one failed file.
    EXPECT_TRUE(ctx.Tree.Roots.empty());
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(op.FailedFiles(), 1);
}

}  // namespace
