#pragma once

// Window mode: the application object, the engine's locale and the main window's loop.

#include <QStringList>
#include <string>
#include <vector>

// What the program entry hands on to window mode.
struct TWindowStart {
    // "qlt -trace": the diagnostic trace (channel 0) goes to the trace window, shown at start.
    bool Trace = false;
    // Messages of the start-up, before any window existed (the "Error loading class" message of
    // an adapter that cannot be created); they are shown once the main window is up.
    std::vector<std::string> Messages;
};

// Runs the main window until it closes; `argv[1..]` are document files to open (after "-trace"
// when `start.Trace`). Returns the loop's exit code.
int RunWindowMode(int argc, char** argv, const TWindowStart& start);

// With the application object made: shows the main window on `documents`, then `start`'s trace
// window and messages, and runs the loop until the main window closes. The trace and the
// message handler are as before when it returns.
int RunMainWindow(const QStringList& documents, const TWindowStart& start);

// Puts the C library's locale back to "C" for everything but dates and times, which Qt set
// from the user's environment: the engine's case folding, number texts and comparisons then
// give the same results as on the command line.
void KeepEngineLocale();

// After the application object exists: the engine's locale, the application's name (the
// caption of message boxes) and its icon.
void SetUpApplication();
