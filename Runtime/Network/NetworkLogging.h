#pragma once

// The legacy networking's log helpers, gated by a debug level: errors and warnings print from
// level 0, information from 1, full logs from 2; the "Always" form prints whatever the level.
void NetworkErrorAt(int level, const char* format, ...);
void NetworkWarningAt(int level, const char* format, ...);
void NetworkInfoAt(int level, const char* format, ...);
void NetworkLogAt(int level, const char* format, ...);
void AlwaysLogAt(int level, const char* format, ...);
// Information about one object: the log names it as the line's context.
void NetworkInfoWithContextAt(int level, int instanceID, const char* format, ...);

// In the manager's own members, gated by its debug level.
#define NetworkError(...) NetworkErrorAt(m_DebugLevel, __VA_ARGS__)
#define NetworkWarning(...) NetworkWarningAt(m_DebugLevel, __VA_ARGS__)
#define NetworkInfo(...) NetworkInfoAt(m_DebugLevel, __VA_ARGS__)
#define NetworkLog(...) NetworkLogAt(m_DebugLevel, __VA_ARGS__)
#define NetworkInfoWithContext(instanceID, ...) NetworkInfoWithContextAt(m_DebugLevel, (instanceID), __VA_ARGS__)
#define AlwaysLog(...) AlwaysLogAt(0, __VA_ARGS__)
