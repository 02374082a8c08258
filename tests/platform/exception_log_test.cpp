/*
 * Checks the exception log written to exception.log in the current directory: each exception adds
 * three stamped lines, and a log file that cannot be opened raises.
 */
#include "platform/exception_log.h"

#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>
#include <system_error>

#include "test_support.h"

TEST(ExceptionLog, CreatesThenAppendsThreeLinesPerException) {
    TTempDir dir;
    // The log goes to the current directory, so the test moves into a fresh folder.
    TScopedCurrentDir cd(dir.Path());
    LogException("TfrmOperation.Execute", std::runtime_error("disk full"));
    LogException("TfrmBatchOp.Execute", std::invalid_argument("bad"));

    const std::string text = ReadFileText(dir.File("exception.log"));
    // Each line holds an eight-digit date, a six-digit time, eight hex digits naming the thread,
    // and the text in group 3.
    const std::regex line(R"((\d{8} \d{6}) ([0-9A-F]{8}) (.*)\n)");
    std::vector<std::smatch> lines;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), line);
         it != std::sregex_iterator(); ++it)
        lines.push_back(*it);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0][3], "exception in TfrmOperation.Execute");
    EXPECT_EQ(lines[1][3], "std::runtime_error");
    EXPECT_EQ(lines[2][3], "disk full");
    EXPECT_EQ(lines[3][3], "exception in TfrmBatchOp.Execute");
    EXPECT_EQ(lines[4][3], "std::invalid_argument");
    EXPECT_EQ(lines[0][2], lines[2][2]);  // same thread
}

TEST(ExceptionLog, UnwritableFolderRaises) {
    TTempDir dir;
    std::filesystem::create_directory(dir.File("exception.log"));  // a folder in the file's place
    TScopedCurrentDir cd(dir.Path());
    EXPECT_THROW(LogExceptionLine("x"), std::system_error);
}
