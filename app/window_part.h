#pragma once

// The window part: a library that qlt loads for window mode only, so that a command-line run
// never loads the window toolkit. It holds the windows and an engine of its own, and runs the
// whole program in window mode through one C entry.

// The library's file name, beside the qlt executable.
inline constexpr const char* kWindowPartFile = "libqltwindow.so";

// The entry's symbol: int QltWindowMain(int argc, char** argv) runs qlt in window mode and
// returns the exit code.
inline constexpr const char* kWindowMainName = "QltWindowMain";
using TWindowMain = int (*)(int argc, char** argv);
