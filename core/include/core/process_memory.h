#pragma once

// How a command-line process treats the memory it frees.

#include <malloc.h>

// A command-line run over many modules keeps the memory one module freed for the next: giving
// it back to the system and faulting it in again cost about a tenth of a list-only find over a
// hundred forms. The peak stays the same.
inline void KeepFreedMemory() {
    ::mallopt(M_MMAP_THRESHOLD, 64 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 256 << 20);
}
