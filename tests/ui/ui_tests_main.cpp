// Runs every window suite in one application object, each with a registry of its own.

#include <QApplication>

#include "support/temp_dir.h"
#include "ui/window_mode.h"
#include "ui_suites.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    SetUpApplication();
    int failures = 0;
    for (auto suite : {RunFindReplaceTests, RunMainWindowTests, RunOperationRunTests,
                       RunOperationWindowTests, RunProgressLogTests, RunSelectionFramesTests,
                       RunTextViewerTraceTests, RunToolWindowsTests}) {
        TTempDir home;
        TScopedEnv env("QUILLET_HOME", home.Path().string());
        failures += suite(argc, argv);
    }
    return failures == 0 ? 0 : 1;
}
