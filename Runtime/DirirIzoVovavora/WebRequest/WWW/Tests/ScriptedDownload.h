#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Export/WWW.h"

// Test side: the WWW factory of the cloud services' tests, so no request leaves the process.
// A download whose answer the test scripts: header text, error, body, and when it is done.
class ScriptedDownload : public WWW
{
public:
    const uint8_t* GetData() override { return done ? reinterpret_cast<const uint8_t*>(body.data()) : nullptr; }
    size_t GetSize() override { return done ? body.size() : 0; }
    const char* GetResponseHeaders() override { return headers.c_str(); }
    const uint8_t* GetPartialData() const override { return reinterpret_cast<const uint8_t*>(body.data()); }
    size_t GetPartialSize() const override { return body.size(); }
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    float GetProgress() const override { return done ? 1.0f : 0.0f; }
    const char* GetUrl() const override { return url.c_str(); }

    bool done = false;
    std::string headers;
    std::string body;
    std::string url;
    std::string sentHeaders;
    std::string sentData;
};

inline ScriptedDownload* gLast = nullptr;
struct SentRequest
{
    std::string url;
    std::string headers;
    std::string data;
};
inline std::vector<SentRequest> gSent;  // every request made, oldest first

inline WWW* MakeScripted(const char* url, const void* data, size_t length, const char* headers, bool, bool, const Hash128&, uint32_t)
{
    ScriptedDownload* download = new ScriptedDownload();
    download->url = url;
    download->sentHeaders = headers;
    if (data != nullptr)
        download->sentData.assign(static_cast<const char*>(data), length);
    gLast = download;
    gSent.push_back({download->url, download->sentHeaders, download->sentData});
    return download;
}

