#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

class AudioClip;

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

    void Retain();
    // Destroys the download through its virtual destructor when the last reference goes.
    void Release();
    int GetRefCount() const { return m_RefCount.load(); }

protected:
    WWW() = default;
    virtual ~WWW() = default;
    WWW(const WWW&) = delete;
    WWW& operator=(const WWW&) = delete;

private:
    AudioClip* m_AudioClip = nullptr;
    std::atomic<int32_t> m_RefCount{1};
};
