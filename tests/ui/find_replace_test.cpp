// The find and replace component: its search, its histories, replace all and Find Next.

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "fake_prompts.h"
#include "support/temp_dir.h"
#include "ui/find_replace.h"
#include "ui_suites.h"

class TFindReplaceTest : public QObject {
    Q_OBJECT
  private slots:
    void searchCases();
    void replaceAllContinuesBehindInsertedText();
    void findNextSelectsMatchesThenSaysNoMore();
    void historiesKeepLatestFirstUpToHistorySize();
    void findNextWithoutTextOpensDialog();
    void styleShowsReplaceRowOnlyForFindReplace();
    void iniFileKeepsHistoriesAndChecks();
};

void TFindReplaceTest::searchCases() {
    struct Case {
        const char* name;
        const char* text;
        const char* pattern;
        int start;
        TFindOptions options;
        int expected;
    };
    // Start positions and results are 1-based, and 0 means not found: in "abc abc" a search from 2
    // skips the first match and finds 5. Whole word needs a non-word character or the text edge on
    // both sides, and underscore counts as a word character. So "iffy if" passes over "iffy" and
    // finds 6, "my_if if" finds 7, and a pattern such as "-" that is not a word never matches.
    const Case cases[] = {
        {"plain", "abc abc", "abc", 1, 0, 1},
        {"from start position", "abc abc", "abc", 2, 0, 5},
        {"upper pattern finds lower text", "select id from t", "FROM", 1, 0, 11},
        {"match case refuses other case", "select id from t", "FROM", 1, frMatchCase, 0},
        {"whole word alone", "if x then", "if", 1, frWholeWord, 1},
        {"whole word not at word start", "elsif x", "if", 1, frWholeWord, 0},
        {"whole word not at word end", "iffy if", "if", 1, frWholeWord, 6},
        {"whole word pattern not a word", "a-b", "-", 1, frWholeWord, 0},
        {"underscore is a word character", "my_if if", "if", 1, frWholeWord, 7},
        {"empty pattern", "abc", "", 1, 0, 0},
        {"empty text", "", "a", 1, 0, 0},
        {"longer than text", "ab", "abc", 1, 0, 0},
        {"at the very end", "xxxab", "ab", 1, 0, 4},
    };
    for (const Case& c : cases) {
        const int found = FindTextPosition(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern),
                                           c.start, c.options);
        // The case name is the failure message, so a failing row shows which case broke.
        QVERIFY2(found == c.expected, c.name);
    }
}

void TFindReplaceTest::replaceAllContinuesBehindInsertedText() {
    TFakePrompts prompts;
    QWidget owner;
    QPlainTextEdit memo(&owner);
    memo.setPlainText(QStringLiteral("a a a"));
    TTolmFindReplace find(&owner);
    find.Target = &memo;
    find.Style = TFindStyle::frFindReplace;
    // Execute creates and shows the dialog; the edit texts are set only after that, because
    // Dialog() is used right after it.
    find.Execute();
    find.Dialog()->cbFind->setEditText(QStringLiteral("a"));
    find.Dialog()->cbReplace->setEditText(QStringLiteral("aa"));
    // The replacement "aa" itself contains "a"; the search must resume after each inserted text,
    // giving exactly 3 replacements instead of matching the new text again.
    QTest::mouseClick(find.Dialog()->btnReplaceAll, Qt::LeftButton);
    QCOMPARE(memo.toPlainText(), QStringLiteral("aa aa aa"));
    QCOMPARE(prompts.Messages,
             QStringList{QStringLiteral("There were 3 occurences of \"a\" replaced with \"aa\"")});
    // After a Replace All the Cancel button is relabelled Close.
    QCOMPARE(find.Dialog()->btnCancel->text(), QStringLiteral("Close"));

    find.Dialog()->cbFind->setEditText(QStringLiteral("zz"));
    // With no match the summary message changes to the "no occurences found" form.
    QTest::mouseClick(find.Dialog()->btnReplaceAll, Qt::LeftButton);
    QCOMPARE(prompts.Messages.last(), QStringLiteral("There were no occurences found of \"zz\""));
}

void TFindReplaceTest::findNextSelectsMatchesThenSaysNoMore() {
    TFakePrompts prompts;
    QWidget owner;
    QPlainTextEdit memo(&owner);
    memo.setPlainText(QStringLiteral("Block ORDERS\nblock LINES"));
    TTolmFindReplace find(&owner);
    find.Target = &memo;
    find.FindText = QStringLiteral("block");
    // FindNext needs no dialog when FindText is set and searches on from the cursor, ignoring
    // case. "Block ORDERS\n" is 13 characters, so the second match starts at 13.
    find.FindNext();
    QCOMPARE(memo.textCursor().selectionStart(), 0);
    find.FindNext();
    QCOMPARE(memo.textCursor().selectionStart(), 13);
    // The third call finds nothing and reports it once through the prompts, with no beep.
    find.FindNext();
    QCOMPARE(prompts.Messages,
             QStringList{QStringLiteral("There are no (more) occurences of \"block\"")});

    // Replace swaps the selected match, then selects the next one.
    memo.setPlainText(QStringLiteral("x y x"));
    // Selecting "x" before Execute makes the dialog take the selection as its find text, as the
    // next check shows.
    QTextCursor cursor = memo.textCursor();
    cursor.setPosition(0);
    cursor.setPosition(1, QTextCursor::KeepAnchor);
    memo.setTextCursor(cursor);
    find.Style = TFindStyle::frFindReplace;
    find.Execute();
    find.Dialog()->cbReplace->setEditText(QStringLiteral("z"));
    QCOMPARE(find.Dialog()->cbFind->currentText(), QStringLiteral("x"));
    QTest::mouseClick(find.Dialog()->btnReplace, Qt::LeftButton);
    QCOMPARE(memo.toPlainText(), QStringLiteral("z y x"));
    // After the swap, the next "x" at offset 4 is selected.
    QCOMPARE(memo.textCursor().selectionStart(), 4);
}

void TFindReplaceTest::historiesKeepLatestFirstUpToHistorySize() {
    TFakePrompts prompts;
    QWidget owner;
    QPlainTextEdit memo(&owner);
    TTolmFindReplace find(&owner);
    find.Target = &memo;
    find.HistorySize = 3;
    find.Execute();
    // Each Find Next click pushes the text to the front of the history. "ONE" matches "one"
    // without Match case, so it takes its place instead of adding a second entry, and HistorySize
    // 3 then drops the oldest.
    for (const char* text : {"one", "two", "ONE", "three", "four"}) {
        find.Dialog()->cbFind->setEditText(QString::fromLatin1(text));
        QTest::mouseClick(find.Dialog()->btnFindNext, Qt::LeftButton);
    }
    // "ONE" replaced "one" (case ignored without Match case), then fell out.
    QCOMPARE(find.FindHistory,
             (QStringList{QStringLiteral("four"), QStringLiteral("three"), QStringLiteral("ONE")}));
    // The combo box drop-down mirrors the history list.
    QCOMPARE(find.Dialog()->cbFind->count(), 3);
}

void TFindReplaceTest::findNextWithoutTextOpensDialog() {
    TFakePrompts prompts;
    QWidget owner;
    QPlainTextEdit memo(&owner);
    TTolmFindReplace find(&owner);
    find.Target = &memo;
    // With no FindText, FindNext opens the dialog instead of showing a message, and Find Next
    // stays disabled while the find box is empty.
    find.FindNext();
    QVERIFY(find.Dialog()->isVisible());
    QVERIFY(prompts.Messages.isEmpty());
    QCOMPARE(find.Dialog()->windowTitle(), QStringLiteral("Find"));
    QVERIFY(!find.Dialog()->btnFindNext->isEnabled());
}

void TFindReplaceTest::styleShowsReplaceRowOnlyForFindReplace() {
    // No prompts object is needed here because nothing in this test reports to the user.
    QWidget owner;
    TTolmFindReplace find(&owner);
    find.Execute();
    const int findHeight = find.Dialog()->height();
    QVERIFY(find.Dialog()->cbReplace->isHidden());
    QVERIFY(find.Dialog()->btnFindNext->isDefault());
    find.Style = TFindStyle::frFindReplace;
    find.Execute();
    QCOMPARE(find.Dialog()->windowTitle(), QStringLiteral("Find & Replace"));
    QVERIFY(!find.Dialog()->cbReplace->isHidden());
    QVERIFY(find.Dialog()->btnReplace->isDefault());
    // The replace row makes the dialog taller; in plain Find style it is hidden and Find Next is
    // the default button.
    QVERIFY(find.Dialog()->height() > findHeight);
    QVERIFY(find.Dialog()->btnHelp->isHidden());
}

void TFindReplaceTest::iniFileKeepsHistoriesAndChecks() {
    TTempDir dir;
    TTolmIniFile ini;
    ini.FileName = QString::fromStdString(dir.File("find"));
    // A file name without an extension gets ".ini" added.
    QCOMPARE(ini.Path(), QString::fromStdString(dir.File("find.ini")));
    {
        QWidget owner;
        TTolmFindReplace find(&owner);
        find.SetTolmIniFile(&ini);
        find.IniSection = QStringLiteral("Trace");
        find.Execute();
        find.Dialog()->chkMatchCase->setChecked(true);
        // The spaces are kept, not trimmed, when the text goes into the history and is read back.
        find.Dialog()->cbFind->setEditText(QStringLiteral(" padded "));
        QTest::mouseClick(find.Dialog()->btnFindNext, Qt::LeftButton);
        find.HideDialog();
    }
    QWidget owner;
    TTolmFindReplace find(&owner);
    find.SetTolmIniFile(&ini);
    find.IniSection = QStringLiteral("Trace");
    find.Execute();
    QVERIFY(find.Dialog()->chkMatchCase->isChecked());
    QCOMPARE(find.FindHistory, QStringList{QStringLiteral(" padded ")});
}

// Entry point that the UI suite runner calls for this test class.
int RunFindReplaceTests(int argc, char** argv) {
    TFindReplaceTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "find_replace_test.moc"
