#pragma once

#include <cstdint>
#include <map>
#include <string>

// The engine's calls into a shell HTTP connection, the other half of WWWConnectionReports.h: the
// shell installs its functions at static initialisation (it stands above the engine, so the
// engine reaches it only through this table). Without a shell every call is refused: start gives
// no connection, the others do nothing (a missing connection counts as done).
//
// Threads: the calls come from the engine's transport (a request worker, the main thread for
// cancel); the connection reports back on its own thread.
struct WWWConnectionFunctions
{
    // (transport, method, header fields or null, url) -> connection.
    void* (*start)(void* udata, const char* method, const std::map<std::string, std::string>* headers, const char* url);
    // With block set, returns once the connection has ended; a redirect is then reported, not followed.
    void (*send)(void* connection, const void* body, uint32_t length, bool block);
    bool (*isDone)(void* connection);
    void (*blockUntilDone)(void* connection);
    void (*cancel)(void* connection);
    // Waits for the connection's thread: nothing is reported afterwards.
    void (*destroy)(void* connection);
};

void SetWWWConnectionFunctions(const WWWConnectionFunctions& functions);
// Null members when no shell installed any.
const WWWConnectionFunctions& GetWWWConnectionFunctions();
