#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "Runtime/Threads/Mutex.h"

class WWW;
class RestDownloader;

// Request or response headers: one value per name, names ordered byte-wise.
class WWWRestHeaderMap
{
public:
    typedef std::map<std::string, std::string> Map;
    void set(const std::string& name, const std::string& value) { m_Map[name] = value; }
    // Null when the name is not there.
    const std::string* get(const std::string& name) const;
    void clear() { m_Map.clear(); }
    size_t size() const { return m_Map.size(); }
    const Map& map() const { return m_Map; }

private:
    Map m_Map;
};

class IRestDownloaderListener
{
public:
    virtual void OnRestDownloaderDone(RestDownloader* downloader) = 0;
    virtual ~IRestDownloaderListener() = default;
};

// The response sink: records completion and discards the body.
class RestDownloader
{
public:
    virtual ~RestDownloader() = default;
    virtual size_t OnReceiveData(const void* bytes, size_t length);
    virtual void OnReceiveContentLength(size_t) {}
    virtual void OnCompleteContent();
    virtual void OnAbort();
    virtual bool IsDone() const { return m_Done; }
    virtual bool IsAborted() const { return m_Aborted; }
    virtual void ClearDone();

    void SetListener(IRestDownloaderListener* listener) { m_Listener = listener; }

protected:
    bool m_Done = false;
    bool m_Aborted = false;
    IRestDownloaderListener* m_Listener = nullptr;
};

class IRestClient
{
public:
    virtual void SetUrl(const std::string& url) = 0;
    virtual void SetData(const void* bytes, size_t length) = 0;
    virtual void Cleanup() = 0;
    virtual bool PerformGet() = 0;
    virtual bool PerformPost() = 0;
    virtual bool IsDone() = 0;
    virtual void Abort() = 0;
    virtual bool NeedsPolling() const = 0;
    virtual void PlayerLoopHandler() = 0;
    virtual uint32_t GetResponseStatus() = 0;
    virtual void SetDownloader(RestDownloader* downloader) = 0;
    virtual void SetRequestHeader(const std::string& name, const std::string& value) = 0;
    virtual const std::string* GetRequestHeader(const std::string& name) const = 0;
    virtual const std::string* GetResponseHeader(const std::string& name) = 0;
    virtual ~IRestClient() = default;
    virtual WWWRestHeaderMap& GetEditableHeaders() = 0;
    virtual const WWWRestHeaderMap& GetResponseHeaders() = 0;
};

// The parts that do not depend on the transport. The request data is not copied: the caller
// keeps it alive and unchanged until the request is made.
template<typename HeaderMap>
class RestClient : public IRestClient
{
public:
    void SetUrl(const std::string& url) override
    {
        Mutex::AutoLock lock(m_Mutex);
        m_Url = url;
    }
    void SetData(const void* bytes, size_t length) override
    {
        Mutex::AutoLock lock(m_Mutex);
        m_Data = bytes;
        m_DataLength = length;
    }
    void SetDownloader(RestDownloader* downloader) override { m_Downloader = downloader; }
    void SetRequestHeader(const std::string& name, const std::string& value) override
    {
        Mutex::AutoLock lock(m_Mutex);
        m_EditableHeaders.set(name, value);
    }
    const std::string* GetRequestHeader(const std::string& name) const override
    {
        Mutex::AutoLock lock(m_Mutex);
        return m_EditableHeaders.get(name);
    }
    const std::string* GetResponseHeader(const std::string& name) override;
    bool NeedsPolling() const override { return false; }
    void PlayerLoopHandler() override {}
    WWWRestHeaderMap& GetEditableHeaders() override { return m_EditableHeaders; }

protected:
    // The dispatcher's worker makes requests while the main thread polls: URL, data, headers
    // and the request pointer are taken under this one lock.
    mutable Mutex m_Mutex;
    std::string m_Url;
    const void* m_Data = nullptr;
    size_t m_DataLength = 0;
    RestDownloader* m_Downloader = nullptr;
    HeaderMap m_EditableHeaders;
    HeaderMap m_ResponseHeaders;
};

// Upper case of ASCII a-z only.
std::string ToUpperAscii(const std::string& text);

// Status and headers (names in upper case) of a response's header text; an error text, when
// given, decides the status. The status line starts "HTTP/" (before any field), or comes as the
// shell's "Status" field; neither and no error: 200.
void ParseHTTPHeaderString(const char* headerText, WWWRestHeaderMap& headers, uint32_t& status, const char* errorText);

template<typename HeaderMap>
const std::string* RestClient<HeaderMap>::GetResponseHeader(const std::string& name)
{
    const WWWRestHeaderMap& headers = GetResponseHeaders();
    if (const std::string* value = headers.get(name))
        return value;
    return headers.get(ToUpperAscii(name));
}

// Each request is an engine WWW download, polled once a frame on the main thread.
class WWWRestClient : public RestClient<WWWRestHeaderMap>
{
public:
    enum ResponseClass
    {
        kResponseUnknown = 0,
        kResponseSuccess = 1,
        kResponseFailure = 2,
    };

    ~WWWRestClient() override;
    bool NeedsPolling() const override { return true; }
    void Cleanup() override;
    bool PerformGet() override { return PerformWWW(); }
    bool PerformPost() override { return PerformWWW(); }
    bool IsDone() override;
    void Abort() override {}
    void PlayerLoopHandler() override;
    uint32_t GetResponseStatus() override;
    const WWWRestHeaderMap& GetResponseHeaders() override;
    bool HasRequest() const;

private:
    bool PerformWWW();
    void UpdateResponseInfo();
    WWW* TakeRequest();

    WWW* m_Request = nullptr;
    uint32_t m_ResponseStatus = 0;
    int m_ResponseClass = kResponseUnknown;
};
