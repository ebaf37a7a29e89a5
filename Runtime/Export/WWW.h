#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "Runtime/Threads/ThreadPriority.h"
#include "Runtime/Utilities/Hash128.h"

class AssetBundle;
class AudioClip;
class DerudWebStream;
class Object;

// One download of one URL whose response body collects in memory. Abstract: a transport derives
// from it and fills the body; readers of the growing body bracket every read with
// LockPartialData and UnlockPartialData. Reference counted: each holder (the script object, a
// clip that streams from the download, ...) owns one reference; the last Release destroys it.
//
// The reference count changes atomically from any thread; the audio clip field is written and
// read on the main thread; the partial-data operations may be called on any thread inside the
// lock.
class WWW
{
public:
    enum Type
    {
        kWWWTypeDefault = 0,
        // The platform's own download over the web-request transport.
        kWWWTypeTransport = 1,
        kWWWTypeCached = 2,
    };

    // Makes a download: url, post data and length, headers, a flag, whether the download stores
    // its bundle in the download cache, the version hash and the expected CRC. The web request
    // layer registers the factory; without one Create makes nothing (null).
    typedef WWW* (*Factory)(const char* url, const void* postData, size_t postLength, const char* headers, bool flag,
                            bool cached, const Hash128& hash, uint32_t crc);
    static void SetFactory(Factory factory);
    // The factory in place (null when none), so that one put in for a while can be put back.
    static Factory GetFactory();
    static WWW* Create(const char* url, const void* postData, size_t postLength, const char* headers, bool flag,
                       bool cached, const Hash128& hash, uint32_t crc);
    // The header lines a download of url sends: the caller's (one value per exact name), and for
    // a url starting with "http" the engine's "X-Derud-Version", replacing a caller's value of
    // that exact name. Every download made by Create sends these, cached ones included.
    static std::string HeadersForRequest(const char* url, const char* headers);
    // "Name: value" lines (CR LF or LF ended) into a map of exact names; a later line of one
    // name replaces the earlier value.
    static std::map<std::string, std::string> ParseHeaderLines(const char* text);

    // The whole body once done (null before, and for downloads that refuse it).
    virtual const uint8_t* GetData() { return nullptr; }
    virtual size_t GetSize() { return 0; }
    virtual double GetETA() { return 0.0; }
    virtual bool Cancel() { return false; }
    virtual bool IsDone() { return IsDownloadingDone(); }
    virtual float GetUploadProgress() { return 0.0f; }
    // Null when there is none.
    virtual const char* GetError() { return m_Error.empty() ? nullptr : m_Error.c_str(); }
    virtual void SetError(const std::string& error) { m_Error = error; }
    virtual const char* GetResponseHeaders() { return ""; }
    // Finished, or waiting for it is allowed.
    virtual bool HasDownloadedOrMayBlock() { return true; }
    virtual void BlockUntilDone() {}
    virtual int GetType() const { return kWWWTypeDefault; }
    virtual DerudWebStream* GetDerudWebStream() { return nullptr; }
    // The error of the web stream that carries the download's bundle (as that stream reports it,
    // without the download's own words); null without a stream or when it has none.
    virtual const char* GetDerudWebStreamError() { return nullptr; }
    // Whether the download stored its bundle in the download cache.
    virtual bool IsCached() { return m_Cached; }
    virtual ThreadPriority GetThreadPriority() const { return m_ThreadPriority; }
    virtual void SetThreadPriority(ThreadPriority priority) { m_ThreadPriority = priority; }
    virtual bool IsDownloadingDone() { return GetProgress() >= 1.0f; }
    // The bundle a finished download carries (what its web stream hands over); null without one.
    virtual AssetBundle* GetDownloadedAssetBundle() { return nullptr; }

    virtual const uint8_t* GetPartialData() const = 0;
    // Bytes received so far.
    virtual size_t GetPartialSize() const = 0;
    virtual void LockPartialData() = 0;
    virtual void UnlockPartialData() = 0;
    // 0 to 1.
    virtual float GetProgress() const = 0;
    virtual const char* GetUrl() const = 0;
    // 1: access allowed (the base never refuses).
    virtual int GetSecurityPolicy() const { return 1; }
    // The clip that streams from this download (not owned), null when none.
    virtual AudioClip* GetAudioClip() const { return m_AudioClip; }
    virtual void SetAudioClip(AudioClip* clip) { m_AudioClip = clip; }

    // Calls callback(object, userData) once, on the main thread, in the first frame pass after
    // the download is done, never before the next frame (a download already done calls back in
    // the next frame). Each pass polls the download, which a reference keeps alive until then.
    // Once called, or when the object is destroyed first (then the callback never runs), cleanup
    // (may be null) gets userData. Main thread; needs the delayed-call manager (without it the
    // clean-up runs at once and the callback never).
    typedef void DoneCallback(Object* object, void* userData);
    typedef void DoneCleanup(void* userData);
    void CallWhenDone(DoneCallback* callback, Object* object, void* userData, DoneCleanup* cleanup);

    void Retain();
    // Destroys the download through its virtual destructor when the last reference goes.
    void Release();
    int GetRefCount() const { return m_RefCount.load(); }

protected:
    WWW() = default;
    explicit WWW(bool cached) : m_Cached(cached) {}
    virtual ~WWW() = default;
    WWW(const WWW&) = delete;
    WWW& operator=(const WWW&) = delete;

    std::string m_Error;
    ThreadPriority m_ThreadPriority = kNormalPriority;
    bool m_Cached = false;

private:
    AudioClip* m_AudioClip = nullptr;
    std::atomic<int32_t> m_RefCount{1};
};
