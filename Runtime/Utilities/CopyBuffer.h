#pragma once

#include <string>

// The engine's process-wide copy buffer: one UTF-8 string, empty at start. Nothing is exchanged
// with the system clipboard. Any thread (guarded by a lock).
std::string GetCopyBuffer();
void SetCopyBuffer(const std::string& text);
