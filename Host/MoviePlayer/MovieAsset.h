#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Host/MoviePlayer/MediaTime.h"

// A movie named by a URL: "file://" URLs and plain paths name files, anything else with "://"
// is a network URL handed to libavformat as it stands. Its values ("tracks", "playable") load
// on the global queue; the completion runs on that worker thread.
//
// Threads: Make and the queries from any thread (the loaded values are guarded); a load is
// started once.
namespace host
{
class MovieAsset : public std::enable_shared_from_this<MovieAsset>
{
public:
    enum KeyStatus : int
    {
        kKeyStatusUnknown = 0,
        kKeyStatusLoading = 1,
        kKeyStatusLoaded = 2,
        kKeyStatusFailed = 3,
    };

    // Null for an empty URL.
    static std::shared_ptr<MovieAsset> Make(const std::string& url);

    const std::string& GetURL() const { return m_URL; }
    bool IsFileURL() const;
    // The file's path for a file URL, else the URL.
    std::string GetLocation() const;

    void LoadValuesAsynchronously(const std::vector<std::string>& keys, std::function<void()> completion);
    // The status of "tracks" or "playable" (unknown for other keys); the failure's text goes to
    // `error` when it is not null.
    int StatusOfValue(const std::string& key, std::string* error) const;
    bool IsPlayable() const;
    MediaTime GetDuration() const;
    bool HasVideoTrack() const;
    // The first video track's size in pixels; 0 x 0 without one.
    void GetNaturalSize(float* width, float* height) const;
    std::vector<int> GetAudioTrackIDs() const;

private:
    explicit MovieAsset(std::string url) : m_URL(std::move(url)) {}
    void Probe();

    const std::string m_URL;
    mutable std::mutex m_Lock;
    int m_Status = kKeyStatusUnknown;
    std::string m_Error;
    bool m_Playable = false;
    double m_Duration = 0.0;
    bool m_HasVideo = false;
    int m_Width = 0, m_Height = 0;
    std::vector<int> m_AudioTracks;
};

// True for "file://" URLs and for strings without a scheme.
bool IsFileURLString(const std::string& url);

// Waits until no asset's load is in flight (each ends once its completion has returned), at most
// `seconds`; true when none is. The headless shell waits on it before a refresh, so an unpaced
// run's movie starts after the same refreshes however long the probe takes. Any thread but a
// worker running a completion.
bool WaitForMovieAssetLoads(double seconds);
}
