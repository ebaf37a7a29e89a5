/*
 * Creates downloads through an installable factory and reports when they finish. Create rebuilds
 * the caller's header text through a sorted map, adding the version field for urls that start with
 * "http", before calling the factory. CallWhenDone holds a reference and polls through the delayed
 * call manager until the download is done, then cancels its own repeating call, whose clean-up
 * gives the reference back.
 */
#include "Runtime/Export/WWW.h"

#include <cstring>
#include <map>
#include <string>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/GameCode/CallDelayed.h"

namespace
{
std::atomic<WWW::Factory> gFactory{nullptr};

const char kVersionHeader[] = "X-Derud-Version";
const char kVersion[] = "5.3.4v1";

std::string HeaderLines(const std::map<std::string, std::string>& fields)
{
    std::string text;
    for (const auto& [name, value] : fields)
        text += name + ": " + value + "\r\n";
    return text;
}
}

// Accepts "\n" or "\r\n" endings and a last line without either. The first colon splits the line,
// so "A: b:c" gives "A" and "b:c". Lines with no colon or an empty name are dropped, and a
// repeated name keeps its last value.
std::map<std::string, std::string> WWW::ParseHeaderLines(const char* text)
{
    std::map<std::string, std::string> fields;
    if (text == nullptr)
        return fields;
    const std::string all(text);
    size_t start = 0;
    while (start < all.size())
    {
        size_t end = all.find('\n', start);
        if (end == std::string::npos)
            end = all.size();
        std::string line = all.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t colon = line.find(':');
        if (colon != std::string::npos && colon != 0)
        {
            size_t value = colon + 1;
            while (value < line.size() && (line[value] == ' ' || line[value] == '\t'))
                ++value;
            fields[line.substr(0, colon)] = line.substr(value);
        }
        // When no line feed was found, end is the text's size, so this steps past it and ends the
        // loop.
        start = end + 1;
    }
    return fields;
}

std::string WWW::HeadersForRequest(const char* url, const char* headers)
{
    std::map<std::string, std::string> fields = ParseHeaderLines(headers);
    // Exactly "http" in small letters: http and https (and anything else spelt so), not "HTTP".
    if (url != nullptr && std::strncmp(url, "http", 4) == 0)
        fields[kVersionHeader] = kVersion;
    return HeaderLines(fields);
}

void WWW::SetFactory(Factory factory)
{
    gFactory.store(factory);
}

WWW::Factory WWW::GetFactory()
{
    return gFactory.load();
}

WWW* WWW::Create(const char* url, const void* postData, size_t postLength, const char* headers, bool flag, bool cached,
                 const Hash128& hash, uint32_t crc)
{
    // Loaded once, so the null check and the call see the same factory even if SetFactory runs in
    // between.
    Factory factory = gFactory.load();
    if (factory == nullptr)
        return nullptr;
    const std::string requestHeaders = HeadersForRequest(url, headers);
    // The header text lives only until the factory returns, so a factory that needs it longer must
    // copy it.
    return factory(url, postData, postLength, requestHeaders.c_str(), flag, cached, hash, crc);
}

void WWW::Retain()
{
    m_RefCount.fetch_add(1, std::memory_order_seq_cst);
}

void WWW::Release()
{
    // fetch_sub returns the count before the subtraction, so 1 means this was the last reference.
    if (m_RefCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
        delete this;
}

namespace
{
// One pending CallWhenDone: the download (one reference), what to call and the clean-up.
struct WWWDelayCall
{
    WWW* download;
    WWW::DoneCallback* callback;
    void* userData;
    WWW::DoneCleanup* cleanup;

    // Compares the record itself, so cancelling leaves other pending calls on the same object
    // alone.
    static bool MatchForCancel(void* callUserData, void* cancelUserData) { return callUserData == cancelUserData; }

    static void Callback(Object* object, void* data)
    {
        WWWDelayCall* record = static_cast<WWWDelayCall*>(data);
        // Returning leaves the repeating call in place for another poll.
        if (record->download != nullptr && !record->download->IsDone())
            return;
        record->callback(object, record->userData);
        // Cancelling runs Cleanup, which frees the record.
        if (DelayedCallManager* manager = GetDelayedCallManagerPtr())
            manager->CancelCallDelayed(PPtr<Object>(object), &Callback, &MatchForCancel, record);
    }

    // Also runs without Callback when the object is destroyed first, so the reference and the user
    // data are released here and not in Callback.
    static void Cleanup(void* data)
    {
        WWWDelayCall* record = static_cast<WWWDelayCall*>(data);
        if (record->download != nullptr)
            record->download->Release();
        if (record->cleanup != nullptr)
            record->cleanup(record->userData);
        delete record;
    }
};
}

void WWW::CallWhenDone(DoneCallback* callback, Object* object, void* userData, DoneCleanup* cleanup)
{
    // Keeps the download alive while the call is pending, even if the caller releases its own
    // reference.
    Retain();
    WWWDelayCall* record = new WWWDelayCall{this, callback, userData, cleanup};
    // A negative repeat rate polls on every frame pass from the next frame on.
    ::CallDelayed(&WWWDelayCall::Callback, PPtr<Object>(object), 0.0f, record, -1.0f, &WWWDelayCall::Cleanup,
                  DelayedCallManager::kRunDynamicFrameRate | DelayedCallManager::kWaitForNextFrame);
}
