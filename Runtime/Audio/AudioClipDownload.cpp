// Clips fed by a download: the stream set-up, the sound made once the body suffices, and the
// engine's file callbacks over the download's partial data, read while it still grows.

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioErrors.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Export/WWW.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

using namespace SoundSystem;

namespace
{
// The extension of the URL's last path segment, lower-cased ("" without one); the query and
// the fragment are not part of it.
std::string URLExtension(const char* url)
{
    std::string path = url != nullptr ? url : "";
    path = path.substr(0, path.find_first_of("?#"));
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && slash > dot))
        return std::string();
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return extension;
}

bool IsTrackerType(SoundType type)
{
    return type == SOUND_TYPE_TRACKER_IT || type == SOUND_TYPE_TRACKER_MOD || type == SOUND_TYPE_TRACKER_S3M || type == SOUND_TYPE_TRACKER_XM;
}

// One open of a download's sound: where it reads, and the whole body's size as estimated when
// it opened. It holds its own reference to the download, so a sound the engine releases after
// the clip let the download go still reads live memory until its file closes.
struct DownloadCursor
{
    WWW* download = nullptr;
    uint32_t position = 0;
    uint32_t size = 0;
};

class PartialDataLock
{
public:
    explicit PartialDataLock(WWW& download) : m_Download(download) { m_Download.LockPartialData(); }
    ~PartialDataLock() { m_Download.UnlockPartialData(); }
    PartialDataLock(const PartialDataLock&) = delete;
    PartialDataLock& operator=(const PartialDataLock&) = delete;

private:
    WWW& m_Download;
};
}

bool AudioClip::InitStream(WWW* download, bool stream, bool compressed, SoundType type)
{
    LegacyData* legacy = EnableLegacyMode();
    if (download != nullptr)
    {
        const std::string extension = URLExtension(download->GetUrl());
        legacy->soundType = type != SOUND_TYPE_UNKNOWN ? type : GetFormatFromExtension(extension);
        if (legacy->soundType == SOUND_TYPE_UNKNOWN)
        {
            ErrorStringObject(Format("Unable to determine the audio type from the URL (%s) . Please specify the type.", download->GetUrl()), GetInstanceID());
            return false;
        }
        if (stream && legacy->soundType <= SOUND_TYPE_TRACKER_XM && IsTrackerType(legacy->soundType))
        {
            ErrorStringObject("Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully downloaded before they can play.", GetInstanceID());
            return false;
        }
        if (legacy->soundType == SOUND_TYPE_OGGVORBIS)
        {
            ErrorStringObject(Format("Streaming of '%s' on this platform is not supported", extension.c_str()), GetInstanceID());
            return false;
        }
    }
    if (legacy->download != download)
    {
        if (download != nullptr)
        {
            download->Retain();
            download->SetAudioClip(this);
        }
        if (legacy->download != nullptr)
            legacy->download->Release();
        legacy->download = download;
    }
    legacy->externalSource = true;
    legacy->streamDownload = stream;
    legacy->compressed = compressed;
    LoadSound();
    return true;
}

// The download's sound once it can be made: a stream as soon as its first bytes are in (it plays
// while the rest arrives), anything else only when the body is complete. Empty until then, with
// nothing logged since waiting is no fault, and when the engine refuses the data (the sound
// manager has logged why).
SoundHandle AudioClip::CreateDownloadSoundHandle()
{
    WWW* download = m_Legacy->download;
    const bool complete = download->GetProgress() == 1.0f;
    if (!m_Legacy->streamDownload && !complete)
        return SoundHandle();
    if (!complete)
    {
        PartialDataLock lock(*download);
        if (download->GetPartialSize() == 0)
            return SoundHandle();
    }
    AudioManager* manager = GetAudioManagerPtr();
    SoundManager* sounds = GetSoundManager();
    if (manager == nullptr || sounds == nullptr)
        return SoundHandle();
    SoundHandle::Instance* instance = manager->CreateFMODSoundFromWWW(download, m_Legacy->soundType, m_Legacy->format, unsigned(std::max(0, m_Frequency)),
                                                                      unsigned(std::max(0, m_Channels)), m_Legacy->streamDownload, m_Legacy->compressed, this);
    return sounds->GetHandleFromFMODSound(instance, 0, this);
}

Result AudioClip::WWWOpen(const char* name, int, unsigned int* fileSize, void** handle, void** userData)
{
    WWW* download = reinterpret_cast<WWW*>(const_cast<char*>(name));
    if (download == nullptr || fileSize == nullptr || handle == nullptr || userData == nullptr)
        return ERR_INVALID_PARAM;
    PartialDataLock lock(*download);
    const size_t partial = download->GetPartialSize();
    if (partial == 0)
        return ERR_NOTREADY;
    if (partial > 0xFFFFFFFFull)
        return ERR_FILE_BAD;   // the engine's file sizes are 32-bit
    // The whole body's size, estimated from the share that arrived. A download that reports no
    // progress yet (0, or not a number) while data is there counts what is there as the whole:
    // the division would give infinity, whose conversion is undefined.
    const float progress = download->GetProgress();
    double total = progress > 0.0f && progress <= 1.0f ? double(partial) / double(progress) : double(partial);
    total = std::min(std::max(total, double(partial)), double(0xFFFFFFFFu));
    DownloadCursor* cursor = DERUD_NEW(DownloadCursor, kMemAudio)();
    download->Retain();
    cursor->download = download;
    cursor->size = uint32_t(total);
    *fileSize = cursor->size;
    *handle = download;
    *userData = cursor;
    return OK;
}

Result AudioClip::WWWClose(void* handle, void* userData)
{
    if (handle == nullptr)
        return ERR_INVALID_PARAM;
    DownloadCursor* cursor = static_cast<DownloadCursor*>(userData);
    if (cursor == nullptr)
        return OK;
    WWW* download = cursor->download;
    {
        PartialDataLock lock(*download);
        DERUD_DELETE(cursor, kMemAudio);
    }
    download->Release();
    return OK;
}

Result AudioClip::WWWRead(void* handle, void* buffer, unsigned int size, unsigned int* bytesRead, void* userData)
{
    DownloadCursor* cursor = static_cast<DownloadCursor*>(userData);
    if (handle == nullptr || cursor == nullptr || bytesRead == nullptr || (buffer == nullptr && size > 0))
        return ERR_INVALID_PARAM;
    WWW& download = *static_cast<WWW*>(handle);
    PartialDataLock lock(download);
    // The engine reads 32-bit positions: a body that grew past them ends there.
    const size_t partial = std::min<size_t>(download.GetPartialSize(), 0xFFFFFFFFu);
    *bytesRead = 0;
    if (partial < cursor->position)
        return ERR_NOTREADY;
    const size_t count = std::min<size_t>(partial - cursor->position, size);
    if (count > 0)
        std::memcpy(buffer, download.GetPartialData() + cursor->position, count);
    cursor->position += uint32_t(count);
    *bytesRead = unsigned(count);
    return count == size ? OK : ERR_FILE_EOF;
}

Result AudioClip::WWWSeek(void* handle, unsigned int position, void* userData)
{
    DownloadCursor* cursor = static_cast<DownloadCursor*>(userData);
    if (handle == nullptr || cursor == nullptr)
        return ERR_INVALID_PARAM;
    WWW& download = *static_cast<WWW*>(handle);
    PartialDataLock lock(download);
    if (position > download.GetPartialSize() || position > cursor->size)
        return ERR_FILE_COULDNOTSEEK;
    cursor->position = position;
    return OK;
}

SoundHandle::Instance* AudioManager::CreateFMODSoundFromWWW(WWW* download, SoundType type, SoundFormat format, unsigned frequency, unsigned channels,
                                                           bool stream, bool compressed, SampleClip* clip)
{
    if (m_FMODSystem == nullptr || download == nullptr)
        return nullptr;
    CreateSoundExInfo exinfo;
    std::memset(&exinfo, 0, sizeof exinfo);
    exinfo.cbsize = sizeof exinfo;
    exinfo.decodebuffersize = 16384;
    exinfo.suggestedsoundtype = type;
    exinfo.format = format;
    exinfo.defaultfrequency = int(std::min(frequency, 0x7FFFFFFFu));
    exinfo.numchannels = int(std::min(channels, 0x7FFFFFFFu));
    exinfo.useropen = &AudioClip::WWWOpen;
    exinfo.userclose = &AudioClip::WWWClose;
    exinfo.userread = &AudioClip::WWWRead;
    exinfo.userseek = &AudioClip::WWWSeek;
    // 3D, software-mixed, not looping, tags ignored.
    Mode mode = MODE_IGNORETAGS | MODE_SOFTWARE | MODE_3D | MODE_LOOP_OFF;
    if (type == SOUND_TYPE_MPEG)
        mode |= MODE_MPEGSEARCH;
    mode |= stream ? MODE_CREATESTREAM : (compressed ? MODE_CREATECOMPRESSEDSAMPLE : MODE_CREATESAMPLE);
    if (type == SOUND_TYPE_RAW)
        mode |= MODE_OPENRAW;
    SoundHandle::Instance* instance = nullptr;
    // The download stands in the name: the file callbacks above are what open it.
    const Result result = LoadFMODSound(&instance, reinterpret_cast<const char*>(download), mode, clip, 0, 0, &exinfo);
    if (result != OK)
    {
        m_LastErrorString = AudioResultText(result);
        m_LastFMODErrorResult = result;
        return nullptr;
    }
    return instance;
}
