#pragma once

// Whole writes and reads on a file descriptor, resumed when a signal interrupts them.

#include <cstddef>
#include <string_view>

// Writes all of `data`; false on an error.
bool WriteAll(int fd, std::string_view data);
// Reads exactly `size` bytes into `data`; false on an error or at the end of the file.
bool ReadAll(int fd, void* data, size_t size);
