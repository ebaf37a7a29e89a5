#pragma once

// The device log of the plug-ins: the engine's console (the system log of this machine), one
// line per call. Any thread.
void DeviceLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
