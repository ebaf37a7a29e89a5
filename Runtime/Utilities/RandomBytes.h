#pragma once

#include <cstddef>

// Fills `buffer` with `size` bytes from the kernel's random source (getrandom, else
// /dev/urandom). Used for identifiers that must not repeat across processes, not for keys.
// Returns false only when no source answered; the buffer is then filled from the C++ library's
// random device so the caller still gets unpredictable bytes. Any thread.
bool FillRandomBytes(void* buffer, size_t size);
