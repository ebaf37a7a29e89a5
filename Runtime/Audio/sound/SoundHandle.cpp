/*
 * Implements the two counted weak references of the sound layer, one to a loaded sound and one to
 * a single playback. Both hold a shared record instead of the object, so a reference that outlives
 * its target simply reads as null. Dropping a sound reference also lets the instance check whether
 * it is still needed, while dropping a playback reference only lowers the record's count.
 */
#include "Runtime/Audio/sound/SoundHandle.h"

#include "Runtime/Audio/AudioErrors.h"
#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Utilities/CRC.h"

#include <cstring>

template<>
const char* SoundUserDataGeneric::GetUserDataString<SoundHandle::Instance>()
{
    // GetUserDataType hashes this text into the type id, so it has to differ from the text of the
    // other type.
    return "static const char *SoundUserDataGeneric::GetUserDataString() [T = SoundHandle::Instance]";
}

template<>
const char* SoundUserDataGeneric::GetUserDataString<SoundChannelInstance>()
{
    return "static const char *SoundUserDataGeneric::GetUserDataString() [T = SoundChannelInstance]";
}

uint32_t SoundUserDataTypeFromText(const char* text)
{
    return ComputeCRC32(text, std::strlen(text));
}

// ---- SoundHandle ------------------------------------------------------------------------------

SoundHandle::SoundHandle(Instance* instance)
    : m_Data(instance != nullptr ? instance->m_WeakData : nullptr)
{
    if (m_Data != nullptr)
        m_Data->AddRef();
}

SoundHandle::SoundHandle(const SoundHandle& other)
    : m_Data(other.m_Data)
{
    if (m_Data != nullptr)
        m_Data->AddRef();
}

SoundHandle& SoundHandle::operator=(const SoundHandle& other)
{
    // Without this return, self-assignment would clear m_Data in DropReference and then copy back
    // null.
    if (m_Data == other.m_Data)
        return *this;
    if (other.m_Data != nullptr)
        other.m_Data->AddRef();
    DropReference();
    m_Data = other.m_Data;
    return *this;
}

SoundHandle::~SoundHandle()
{
    DropReference();
}

void SoundHandle::DropReference()
{
    WeakPtrSharedData* data = m_Data;
    m_Data = nullptr;
    if (data == nullptr)
        return;
    // The target is read before Release, which may free the record. ReleaseIfNotReferenced then
    // sees the lowered count: with one handle left, 2 falls to 1, the instance's own reference.
    Instance* instance = static_cast<Instance*>(data->GetTarget());
    data->Release();
    // The record outlives this release while the instance holds its own reference.
    if (instance != nullptr)
        instance->ReleaseIfNotReferenced();
}

SoundHandle::Instance* SoundHandle::GetInstance() const
{
    return m_Data != nullptr ? static_cast<Instance*>(m_Data->GetTarget()) : nullptr;
}

SoundHandleAPI* SoundHandle::operator->() const
{
    return GetInstance();
}

SoundChannel SoundHandle::CreateChannel(bool paused)
{
    AUDIO_MAIN_THREAD_CHECK(SoundChannel());
    Instance* instance = GetInstance();
    if (instance == nullptr || instance->m_LoadState == SoundHandleShared::kLoadFailed)
        return SoundChannel();
    // The handle itself is passed on because the instance may point it at a fresh instance.
    return instance->CreateChannel(*this, paused);
}

SoundHandleShared::LoadState SoundHandle::GetLoadState() const
{
    Instance* instance = GetInstance();
    return instance != nullptr ? instance->m_LoadState : SoundHandleShared::kUnloaded;
}

// ---- SoundChannel -----------------------------------------------------------------------------

SoundChannel::SoundChannel(SoundChannelInstance* instance)
    : m_Data(instance != nullptr ? instance->GetWeakRecord() : nullptr)
{
    if (m_Data != nullptr)
        m_Data->AddRef();
}

SoundChannel::SoundChannel(const SoundChannel& other)
    : m_Data(other.m_Data)
{
    if (m_Data != nullptr)
        m_Data->AddRef();
}

SoundChannel& SoundChannel::operator=(const SoundChannel& other)
{
    // AddRef comes before Release so that self-assignment cannot bring the count to zero and free
    // the record in between.
    if (other.m_Data != nullptr)
        other.m_Data->AddRef();
    if (m_Data != nullptr)
        m_Data->Release();
    m_Data = other.m_Data;
    return *this;
}

SoundChannel::~SoundChannel()
{
    if (m_Data != nullptr)
        m_Data->Release();
}

SoundChannel SoundChannel::Create(const SoundHandle& sound, bool paused)
{
    SoundChannelInstance* instance = DERUD_NEW(SoundChannelInstance, kMemAudio)(sound, paused);
    return SoundChannel(instance);
}

SoundChannelInstance* SoundChannel::operator->() const
{
    AUDIO_MAIN_THREAD_CHECK(nullptr);
    return GetInstance();
}
