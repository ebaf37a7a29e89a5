#pragma once

class Object;

// The legacy networking's log helpers, gated by a debug level: errors and warnings print as
// errors from level 0, information from 1, full logs from 2; the "Always" form prints whatever
// the level. The forms that take an object name it as the entry's context (null names none).
void NetworkErrorAt(int level, const char* format, ...);
void NetworkErrorAt(int level, const Object* context, const char* format, ...);
void NetworkWarningAt(int level, const char* format, ...);
void NetworkWarningAt(int level, const Object* context, const char* format, ...);
void NetworkInfoAt(int level, const char* format, ...);
void NetworkInfoAt(int level, const Object* context, const char* format, ...);
void NetworkLogAt(int level, const char* format, ...);
void NetworkLogAt(int level, const Object* context, const char* format, ...);
void AlwaysLogAt(int level, const char* format, ...);
void AlwaysLogAt(int level, const Object* context, const char* format, ...);

// In the manager's own members, gated by its debug level; the context, when given, comes first.
#define NetworkError(...) NetworkErrorAt(m_DebugLevel, __VA_ARGS__)
#define NetworkWarning(...) NetworkWarningAt(m_DebugLevel, __VA_ARGS__)
#define NetworkInfo(...) NetworkInfoAt(m_DebugLevel, __VA_ARGS__)
#define NetworkLog(...) NetworkLogAt(m_DebugLevel, __VA_ARGS__)
#define AlwaysLog(...) AlwaysLogAt(0, __VA_ARGS__)
