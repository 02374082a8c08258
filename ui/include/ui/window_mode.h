#pragma once

// Window mode: the application object, the engine's locale and the main window's loop.

// Runs the main window until it closes; `argv[1..]` are document files to open. Returns the
// loop's exit code.
int RunWindowMode(int argc, char** argv);

// Puts the C library's locale back to "C" for everything but dates and times, which Qt set
// from the user's environment: the engine's case folding, number texts and comparisons then
// give the same results as on the command line.
void KeepEngineLocale();

// After the application object exists: the engine's locale, the application's name (the
// caption of message boxes) and its icon.
void SetUpApplication();
