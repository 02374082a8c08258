#pragma once

// The suites of ui_tests; each runs its Qt Test class and answers the number of failures.

int RunFindReplaceTests(int argc, char** argv);
int RunMainWindowTests(int argc, char** argv);
int RunOperationRunTests(int argc, char** argv);
int RunOperationWindowTests(int argc, char** argv);
int RunProgressLogTests(int argc, char** argv);
int RunSelectionFramesTests(int argc, char** argv);
int RunTextViewerTraceTests(int argc, char** argv);
int RunToolWindowsTests(int argc, char** argv);
