#pragma once

#include <cstdint>

#include "External/SoundSystem/SoundSystem.h"
#include "Runtime/Misc/WeakPtr.h"

class SampleClip;
class SoundChannelInstance;
class SoundManager;

namespace SoundHandleShared
{
// How far a sound has come; the value GetLoadState answers (0 for an empty handle).
enum LoadState
{
    kUnloaded = 0,          // no instance, or the instance is gone
    kLoadingBank = 1,       // the sound opened without blocking is still opening
    kLoadingSubSound = 2,   // the bank is open; the selected sub-sound is still opening
    kLoaded = 3,            // ready to play and to read
    kLoadFailed = 4,        // the audio engine reported the open state error
};
}

// The record every sound and channel of the sound layer carries as the audio engine's user data.
// Callbacks accept a record only when its type id is that of the type they expect.
struct SoundUserDataGeneric
{
    uint32_t m_TypeId = 0;
    void* m_Object = nullptr;
    const char* m_TypeText = nullptr;

    // The text that names a type; its CRC-32 is the type id (computed once, thread-safe).
    template<class T> static const char* GetUserDataString();
    template<class T> static uint32_t GetUserDataType();

    template<class T>
    void Set(T* object)
    {
        m_TypeId = GetUserDataType<T>();
        m_Object = object;
        m_TypeText = GetUserDataString<T>();
    }
    // The object when the record is one of T's, else null.
    template<class T>
    static T* Get(const void* record)
    {
        const SoundUserDataGeneric* data = static_cast<const SoundUserDataGeneric*>(record);
        if (data == nullptr || data->m_TypeId != GetUserDataType<T>())
            return nullptr;
        return static_cast<T*>(data->m_Object);
    }
};
static_assert(sizeof(SoundUserDataGeneric) == 24, "type id, object and text: 24 bytes with 64-bit pointers");

uint32_t SoundUserDataTypeFromText(const char* text);

template<class T>
uint32_t SoundUserDataGeneric::GetUserDataType()
{
    static const uint32_t type = SoundUserDataTypeFromText(GetUserDataString<T>());
    return type;
}

class SoundChannel;

// What a clip asks of its sound (an instance seen through its handle). Main thread.
class SoundHandleAPI
{
public:
    virtual SoundHandleShared::LoadState GetLoadState() const = 0;
    virtual uint32_t GetLengthPCM() const = 0;
    virtual float GetLengthMS() const = 0;
    virtual int32_t GetNumChannels() const = 0;
    virtual float GetFrequency() const = 0;
    // Interleaved float frames from or into the sound; offset and count in frames. A span past the
    // end of the sound wraps to its start.
    virtual bool SetData(const float* samples, uint32_t frames, uint32_t offset) = 0;
    virtual bool GetData(float* samples, uint32_t frames, uint32_t offset) = 0;

protected:
    ~SoundHandleAPI() = default;
};

// A counted weak reference to a loaded sound (SoundHandle::Instance). Copies share the instance;
// when the last handle goes, a loaded or failed instance is queued for release. The empty handle
// holds nothing. Copying is thread-safe (atomic count); releasing a live instance is main-thread.
class SoundHandle
{
public:
    class Instance;

    SoundHandle() = default;
    explicit SoundHandle(Instance* instance);
    SoundHandle(const SoundHandle& other);
    SoundHandle& operator=(const SoundHandle& other);
    ~SoundHandle();

    void Release() { *this = SoundHandle(); }

    // The instance as the clip sees it; null for an empty handle or a dead instance.
    SoundHandleAPI* operator->() const;
    Instance* GetInstance() const;
    bool IsValid() const { return GetInstance() != nullptr; }
    bool IsSameRecord(const SoundHandle& other) const { return m_Data == other.m_Data; }

    // A new playback of the sound, started at once when loaded, else when loading completes.
    // Empty for an empty handle or a failed sound.
    SoundChannel CreateChannel(bool paused);
    SoundHandleShared::LoadState GetLoadState() const;

private:
    void DropReference();
    WeakPtrSharedData* m_Data = nullptr;
};

// A weak reference to one playback (SoundChannelInstance); empty once the playback ended.
class SoundChannel
{
public:
    SoundChannel() = default;
    explicit SoundChannel(SoundChannelInstance* instance);
    SoundChannel(const SoundChannel& other);
    SoundChannel& operator=(const SoundChannel& other);
    ~SoundChannel();

    // Makes a playback object for a sound (Instance::CreateChannel's building block).
    static SoundChannel Create(const SoundHandle& sound, bool paused);

    // The playback, or null once it ended. Main thread.
    SoundChannelInstance* operator->() const;
    SoundChannelInstance* GetInstance() const { return m_Data != nullptr ? static_cast<SoundChannelInstance*>(m_Data->GetTarget()) : nullptr; }
    bool IsValid() const { return GetInstance() != nullptr; }
    explicit operator bool() const { return IsValid(); }
    bool IsSameRecord(const SoundChannel& other) const { return m_Data == other.m_Data; }
    bool RefersTo(const WeakPtrSharedData* record) const { return m_Data == record; }
    void Release() { *this = SoundChannel(); }

private:
    WeakPtrSharedData* m_Data = nullptr;
};
