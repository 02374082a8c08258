// Compiling against a database: each kind of fault is listed in NAME.err with its object path
// and place, the correct module compiles, and compiling never changes the module file. The
// same cases run against SQLite and against a private PostgreSQL server.

#include <gtest/gtest.h>

#include <filesystem>

#include "openapi/d2f.h"
#include "postgres_server.h"
#include "shop_schema.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// One broken variant of the shop form. The first occurrence of `from` in the correct text is
// replaced by `to`, and `line` must then appear as a whole line of shop.err.
struct TFault {
    const char* name;
    const char* from;  // text of the correct module replaced ...
    const char* to;    // ... by this
    const char* line;  // the line of shop.err
};

// Each fault gives exactly one error. The record group entry fixes only the start of its line and
// leaves the rest to the database's own message.
const TFault kFaults[] = {
    {"block on a missing table", "QueryDataSourceName=\"CUSTOMERS\"",
     "QueryDataSourceName=\"CUSTOMERZ\"",
     "Error: CUST (BLOCK): table or view CUSTOMERZ does not exist"},
    {"item on a missing column", "<Item Name=\"NAME\"/>",
     "<Item Name=\"NAME\" ColumnName=\"FULL_NAME\"/>",
     "Error: CUST.NAME (ITEM): column FULL_NAME does not exist in CUSTOMERS"},
    {"record group query with a typo", "FROM customers", "FROM custmers",
     "Error: RG_CUST (REC_GROUP): query: "},
    {"trigger with a missing semicolon", "upper(:cust.name);", "upper(:cust.name)",
     "Error: CUST.CUST_NO.WHEN-VALIDATE-ITEM (TRIGGER), line 3, column 1: ';' expected, found "
     "\"END\""},
    {"reference to a deleted LOV", "<LOV Name=\"LOV_CUST\" RecordGroupName=\"RG_CUST\"/>", "",
     "Error: CUST.CUST_NO (ITEM): List of Values LOV_CUST: no such LOV in the module"},
    {"bind reference to a missing item", ":cust.name := upper", ":cust.nmae := upper",
     "Error: CUST.CUST_NO.WHEN-VALIDATE-ITEM (TRIGGER), line 2, column 3: bind reference "
     ":CUST.NMAE: block CUST has no item NMAE"},
    {"LOV on a missing record group", "RecordGroupName=\"RG_CUST\"", "RecordGroupName=\"RG_X\"",
     "Error: LOV_CUST (LOV): LOV Record Group Name RG_X: no such REC_GROUP in the module"},
};

class TCompile : public testing::Test {
  protected:
    void SetUp() override {
        d2fctxa attributes{};
        ASSERT_EQ(d2fctxcr_Create(&ctx_, &attributes), D2FS_SUCCESS);
    }
    void TearDown() override { d2fctxde_Destroy(ctx_); }

    // Compiles the module text; the status, with shop.err read into `listing`.
    d2fstatus Compile(const std::string& module, std::string* listing) {
        // The module is rewritten for every call, so each case compiles exactly the text it passes
        // in.
        WriteFileText(dir_.File("shop.fmb"), module);
        // Removing the earlier listing keeps one case's errors from being read as the next one's.
        fs::remove(dir_.File("shop.err"));
        d2fob form = 0;
        EXPECT_EQ(d2ffmdld_Load(ctx_, &form, dir_.File("shop.fmb").c_str()), D2FS_SUCCESS);
        const d2fstatus status = d2ffmdcf_CompileFile(ctx_, form);
        d2fobde_Destroy(ctx_, form);
        // The module file must still hold the text written above byte for byte; a missing shop.err
        // afterwards counts as an empty listing.
        EXPECT_EQ(ReadFileText(dir_.File("shop.fmb")), module) << "compiling changed the module";
        *listing = fs::exists(dir_.File("shop.err")) ? ReadFileText(dir_.File("shop.err")) : "";
        return status;
    }

    void RunFaults(const std::string& connect) {
        ASSERT_EQ(d2fctxcn_Connect(ctx_, connect.c_str(), nullptr), D2FS_SUCCESS);
        std::string listing;
        // The unchanged form compiles first, with an empty listing, and writes shop.fmx.
        EXPECT_EQ(Compile(kShopForm, &listing), D2FS_SUCCESS) << listing;
        EXPECT_EQ(listing, "");
        EXPECT_TRUE(fs::exists(dir_.File("shop.fmx")));
        for (const TFault& fault : kFaults) {
            SCOPED_TRACE(fault.name);
            std::string module = kShopForm;
            const size_t at = module.find(fault.from);
            ASSERT_NE(at, std::string::npos);
            // Only the first occurrence is replaced; the ASSERT above stops any fault whose text
            // no longer appears in the form.
            module.replace(at, std::string(fault.from).size(), fault.to);
            EXPECT_EQ(Compile(module, &listing), D2FS_GENERATION_FAILED);
            // Prefixing "\n" anchors the expected text at the start of a listing line, below the
            // listing's header line.
            EXPECT_NE(listing.find("\n" + std::string(fault.line)), std::string::npos) << listing;
            EXPECT_NE(listing.find("\n1 error, 0 warnings; shop.fmx not written\n"),
                      std::string::npos)
                << listing;
            // The shop.fmx written by the clean compile is gone after each failed one, so a
            // failure removes the earlier compiled module instead of leaving it in place.
            EXPECT_FALSE(fs::exists(dir_.File("shop.fmx")));
        }
    }

    d2fctx ctx_ = 0;
    TTempDir dir_;
};

TEST_F(TCompile, FaultsAgainstSqlite) {
    ASSERT_TRUE(CreateSqliteShop(dir_.File("shop.db")));
    // The part after "@" names the SQLite file just created.
    RunFaults("scott/tiger@" + dir_.File("shop.db"));
}

TEST_F(TCompile, FaultsAgainstPostgres) {
    TPostgresServer server;
    ASSERT_TRUE(server.IsStarted()) << server.Log();
    ASSERT_TRUE(server.Exec(kShopSchema));
    RunFaults("qlt/secret@" + server.Address());
}

TEST_F(TCompile, WithoutADatabaseAndWithWarnings) {
    // Without a connection the schema is not looked at; the rest is checked all the same.
    std::string listing;
    std::string module = kShopForm;
    // Replaces the 9 letters of CUSTOMERS inside `CUSTOMERS"` and keeps the closing quote, so the
    // block names a table that exists nowhere. Without a connection this still compiles cleanly.
    module.replace(module.find("CUSTOMERS\""), 9, "NO_TABLE");
    EXPECT_EQ(Compile(module, &listing), D2FS_SUCCESS) << listing;
    EXPECT_EQ(listing, "");

    // A query the database cannot check is a warning: listed, and the module compiles.
    ASSERT_TRUE(CreateSqliteShop(dir_.File("shop.db")));
    // A connect string of just "@" and the file, with no user part, is accepted.
    ASSERT_EQ(d2fctxcn_Connect(ctx_, ("@" + dir_.File("shop.db")).c_str(), nullptr),
              D2FS_SUCCESS);
    module = kShopForm;
    // Cuts "SELECT" (6 characters) to "SELEC". The database rejects the query, but this is only a
    // warning and shop.fmx is still written.
    module.replace(module.find("SELECT cust_no"), 6, "SELEC");
    EXPECT_EQ(Compile(module, &listing), D2FS_SUCCESS);
    // The full listing: a header naming the module and its file, one line per finding, then the
    // totals.
    EXPECT_EQ(listing,
              "Compiling SHOP (shop.fmb) with a database\n"
              "Warning: RG_CUST (REC_GROUP): query not checked by the database: near "
              "\"SELEC\": syntax error\n"
              "0 errors, 1 warning; shop.fmx written\n");
    EXPECT_TRUE(fs::exists(dir_.File("shop.fmx")));
}

TEST_F(TCompile, ConnectFailureReason) {
    // A missing database file is refused, and the reason read back names that file.
    EXPECT_EQ(d2fctxcn_Connect(ctx_, ("scott/tiger@" + dir_.File("none.db")).c_str(), nullptr),
              D2FS_BAD_DATABASE_CONTEXT);
    char* reason = nullptr;
    ASSERT_EQ(d2fctxce_ConnectError(ctx_, &reason), D2FS_SUCCESS);
    EXPECT_EQ(std::string(reason), "no such file: " + dir_.File("none.db"));
    // The failed connect leaves the context unconnected.
    EXPECT_EQ(d2fctxdc_Disconnect(ctx_), D2FS_NOT_CONNECTED);
}

// The samples are correct modules: they compile without a database and against the schema
// that ships with them.
TEST(CompileSamples, WithAndWithoutTheSampleSchema) {
    TTempDir dir;
    // Copies every sample file, the database included, so compiling writes its output into the
    // temporary folder and not beside the samples.
    for (const auto& entry : fs::directory_iterator(QLT_SAMPLES))
        fs::copy_file(entry.path(), dir.Path() / entry.path().filename());
    d2fctxa attributes{};
    d2fctx ctx = 0;
    ASSERT_EQ(d2fctxcr_Create(&ctx, &attributes), D2FS_SUCCESS);
    // The first pass compiles without a connection. The second connects once and keeps that
    // connection for all five modules.
    for (const bool connected : {false, true}) {
        if (connected) {
            ASSERT_EQ(d2fctxcn_Connect(ctx, ("scott/tiger@" + dir.File("orders.db")).c_str(),
                                       nullptr),
                      D2FS_SUCCESS);
        }
        for (const char* name : {"orders.fmb", "customers.fmb", "products.fmb", "ordmenu.mmb",
                                 "ordlib.pll"}) {
            SCOPED_TRACE(std::string(name) + (connected ? " connected" : ""));
            const std::string ext = fs::path(name).extension().string();
            d2fob module = 0;
            const std::string file = dir.File(name);
            // The loader and compiler are chosen by extension; anything that is not .fmb or .mmb,
            // here only ordlib.pll, goes to the library functions.
            if (ext == ".fmb")
                ASSERT_EQ(d2ffmdld_Load(ctx, &module, file.c_str()), D2FS_SUCCESS);
            else if (ext == ".mmb")
                ASSERT_EQ(d2fmmdld_Load(ctx, &module, file.c_str()), D2FS_SUCCESS);
            else
                ASSERT_EQ(d2flibld_Load(ctx, &module, file.c_str()), D2FS_SUCCESS);
            const d2fstatus status = ext == ".fmb"   ? d2ffmdcf_CompileFile(ctx, module)
                                     : ext == ".mmb" ? d2fmmdcf_CompileFile(ctx, module)
                                                     : d2flibcf_CompileFile(ctx, module);
            // A successful compile leaves no NAME.err; if the status is wrong, the listing's text
            // is printed with the failure.
            const std::string err = fs::path(file).replace_extension(".err").string();
            EXPECT_EQ(status, D2FS_SUCCESS) << (fs::exists(err) ? ReadFileText(err) : "");
            EXPECT_FALSE(fs::exists(err));
            d2fobde_Destroy(ctx, module);
        }
    }
    d2fctxde_Destroy(ctx);
}

}  // namespace
