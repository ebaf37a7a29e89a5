/*
 * Loads what a movie holds on a worker and answers queries about it from guarded fields. A load
 * raises a shared count of loads, probes the file on the global queue, stores the result under the
 * asset's lock, runs the completion and lowers the count again, which is what the wait function
 * watches. Status and values change together under that lock, so a query made after the status
 * reads loaded sees the probed values; before that it gets the defaults.
 */
#include "Host/MoviePlayer/MovieAsset.h"

#include <chrono>
#include <condition_variable>

#include "Host/MoviePlayer/MovieFile.h"
#include "Host/RunLoop/GlobalQueue.h"

namespace host
{
namespace
{
constexpr char kFileScheme[] = "file://";
// Durations are kept to the microsecond.
constexpr int32_t kDurationScale = 1000000;

// The loads in flight, for WaitForMovieAssetLoads.
struct LoadsInFlight
{
    std::mutex lock;
    std::condition_variable none;
    int count = 0;
};
// Never destroyed: a worker may still end a load while the process exits.
LoadsInFlight& GetLoadsInFlight()
{
    static LoadsInFlight* loads = new LoadsInFlight();
    return *loads;
}

void EndLoad()
{
    LoadsInFlight& loads = GetLoadsInFlight();
    std::lock_guard<std::mutex> hold(loads.lock);
    if (--loads.count == 0)
        loads.none.notify_all();
}
}

bool WaitForMovieAssetLoads(double seconds)
{
    LoadsInFlight& loads = GetLoadsInFlight();
    std::unique_lock<std::mutex> hold(loads.lock);
    // The count is tested before sleeping, so with nothing in flight this returns true at once.
    // The lock is released during the sleep, which lets EndLoad take it.
    return loads.none.wait_for(hold, std::chrono::duration<double>(seconds), [&] { return loads.count == 0; });
}

bool IsFileURLString(const std::string& url)
{
    return url.rfind(kFileScheme, 0) == 0 || url.find("://") == std::string::npos;
}

std::shared_ptr<MovieAsset> MovieAsset::Make(const std::string& url)
{
    if (url.empty())
        return nullptr;
    return std::shared_ptr<MovieAsset>(new MovieAsset(url));
}

bool MovieAsset::IsFileURL() const { return IsFileURLString(m_URL); }

std::string MovieAsset::GetLocation() const
{
    if (m_URL.rfind(kFileScheme, 0) == 0)
        return m_URL.substr(sizeof(kFileScheme) - 1);
    return m_URL;
}

void MovieAsset::LoadValuesAsynchronously(const std::vector<std::string>& keys, std::function<void()> completion)
{
    (void)keys;   // one probe answers both keys
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        // Only an unknown status moves to loading, so a further call cannot take back a result
        // already stored.
        if (m_Status == kKeyStatusUnknown)
            m_Status = kKeyStatusLoading;
    }
    // The worker keeps the asset alive until its completion ran.
    std::shared_ptr<MovieAsset> self = shared_from_this();
    {
        // Counted before the dispatch: a wait begun once this call has returned cannot miss a load
        // whose worker has not started yet.
        LoadsInFlight& loads = GetLoadsInFlight();
        std::lock_guard<std::mutex> hold(loads.lock);
        ++loads.count;
    }
    DispatchGlobal([self, completion = std::move(completion)] {
        self->Probe();
        if (completion)
            completion();
        EndLoad();
    });
}

void MovieAsset::Probe()
{
    // The file is opened and read before the lock is taken, so queries from other threads do not
    // wait for the disk or the network.
    MovieFile file;
    std::string error;
    const bool opened = file.Open(GetLocation(), &error);
    std::lock_guard<std::mutex> lock(m_Lock);
    // The first result stands; a later probe's findings are dropped, whether it opened the file or
    // not.
    if (m_Status == kKeyStatusLoaded || m_Status == kKeyStatusFailed)
        return;
    if (!opened)
    {
        m_Status = kKeyStatusFailed;
        m_Error = error;
        return;
    }
    m_Status = kKeyStatusLoaded;
    m_Duration = file.DurationSeconds();
    m_HasVideo = file.HasVideo();
    m_Width = file.VideoWidth();
    m_Height = file.VideoHeight();
    m_AudioTracks = file.AudioTrackIDs();
    m_Playable = m_HasVideo || !m_AudioTracks.empty();
}

int MovieAsset::StatusOfValue(const std::string& key, std::string* error) const
{
    if (key != "tracks" && key != "playable")
        return kKeyStatusUnknown;
    std::lock_guard<std::mutex> lock(m_Lock);
    if (error && m_Status == kKeyStatusFailed)
        *error = m_Error;
    return m_Status;
}

bool MovieAsset::IsPlayable() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Playable;
}

MediaTime MovieAsset::GetDuration() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return MediaTime::FromSeconds(m_Duration, kDurationScale);
}

bool MovieAsset::HasVideoTrack() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_HasVideo;
}

void MovieAsset::GetNaturalSize(float* width, float* height) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    *width = (float)m_Width;
    *height = (float)m_Height;
}

std::vector<int> MovieAsset::GetAudioTrackIDs() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_AudioTracks;
}
}
