#pragma once

#include <cstdint>

// The engine's side of a shell HTTP connection: the five reports the shell makes for one request,
// reaching the engine's transport whose address the shell keeps as the connection's opaque
// transport pointer. The engine's web-request transport implements WWWConnectionTransport (tests
// use a recording one).
//
// Threads: every report comes on the connection's worker thread, never the main thread; the
// transport does its own locking.
class WWWConnectionTransport
{
public:
    virtual ~WWWConnectionTransport() = default;
    // `length` 0: none stated. `header` null for a response that is not an HTTP response.
    virtual void ReceivedResponse(int status, uint32_t length, const char* header) = 0;
    virtual void ReceivedData(const void* bytes, uint32_t count, uint32_t estimatedLength) = 0;
    virtual void FinishedLoadingData() = 0;
    // An HTTP status of 400 or more, or a URL-loading error number; `message` may be null.
    virtual void StatusError(int code, const char* message) = 0;
    virtual void SentData(uint32_t totalWritten, uint32_t totalExpected) = 0;
};

// The reports, each with the transport pointer first (null: nothing happens).
void DerudReportWWWReceivedResponse(void* udata, int status, uint32_t length, const char* header);
void DerudReportWWWReceivedData(void* udata, const void* bytes, uint32_t count, uint32_t estimatedLength);
void DerudReportWWWFinishedLoadingData(void* udata);
void DerudReportWWWStatusError(void* udata, int code, const char* message);
void DerudReportWWWSentData(void* udata, uint32_t totalWritten, uint32_t totalExpected);
