#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "PlatformDependent/iPhonePlayer/WebRequest/Transports/TransportiPhone.h"
#include "Runtime/Export/WWW.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/WebRequest/Helpers/HeaderHelper.h"
#include "Runtime/WebRequest/Helpers/ResponseHelper.h"

class iPhoneWWWDownloadBuffer;
class iPhoneWWWUploadHandler;

// The platform's WWW: one request through the web-request transport without waiting (the shell
// follows redirects itself, at most 16), its body collected in memory. A GET, or a POST when a
// body of at least one byte is given; file URLs read the app's local files. A body that starts
// with an archive signature is fed, piece by piece, into a web stream that builds its bundle.
//
// Threads: made and read on the main thread; the handlers' callbacks come on the connection's
// thread. The partial data is guarded by a lock both sides take (a clip streaming from the
// download reads it mid-download), so a read never sees the buffer move.
class iPhoneWWW : public WWW
{
public:
    iPhoneWWW(const char* url, const void* postData, size_t postLength, const char* headers, bool cached,
              const Hash128& hash, uint32_t crc);

    // The factory WWW::Create uses (installed at static initialisation).
    static WWW* Create(const char* url, const void* postData, size_t postLength, const char* headers, bool flag,
                       bool cached, const Hash128& hash, uint32_t crc);

    const uint8_t* GetData() override { return GetPartialData(); }
    size_t GetSize() override { return GetPartialSize(); }
    const uint8_t* GetPartialData() const override;
    size_t GetPartialSize() const override;
    void LockPartialData() override { m_PartialDataMutex.Lock(); }
    void UnlockPartialData() override { m_PartialDataMutex.Unlock(); }
    double GetETA() override;
    bool Cancel() override;
    // With a web stream, its end; else the transfer's.
    bool IsDone() override;
    bool IsDownloadingDone() override;
    float GetProgress() const override;
    float GetUploadProgress() override;
    // The connection's error text (an HTTP error status's reason, a failure's description) from
    // the moment it is reported, else the download's own failure (a refused body length, the web
    // stream's failure with the url); null for none.
    const char* GetError() override;
    const char* GetUrl() const override { return m_Response.GetUrl().c_str(); }
    const char* GetResponseHeaders() override;
    bool HasDownloadedOrMayBlock() override;
    void BlockUntilDone() override;
    int GetType() const override { return kWWWTypeTransport; }
    DerudWebStream* GetDerudWebStream() override { return m_DerudWebStream; }
    const char* GetDerudWebStreamError() override;
    bool IsCached() override;
    void SetThreadPriority(ThreadPriority priority) override;
    AssetBundle* GetDownloadedAssetBundle() override;
    // The announced length, 0 when none.
    uint32_t GetEstimatedDownloadSize() const;

    // From the download buffer, on the connection's thread.
    void OnDataReceived();
    void OnDownloadComplete();
    void OnBodySent(uint32_t bytesSent);

    // Seconds left at `downloaded` of `total` bytes, started at `startTime`: what is missing at
    // the average rate so far, elapsed counted as at least 0.1 s; 0 for an unknown total.
    static double CalculateEta(int32_t downloaded, int32_t total, double startTime, double now);

protected:
    ~iPhoneWWW() override;

private:
    // The first call tests for an archive (once: a shorter first piece leaves the download plain);
    // with a web stream every call feeds it what arrived since.
    void FeedDerudWebStream(bool isDone);

    TransportiPhone m_Transport;
    ResponseHelper m_Response;
    std::map<std::string, std::string> m_RequestHeaders;
    iPhoneWWWUploadHandler* m_UploadHandler = nullptr;
    iPhoneWWWDownloadBuffer* m_DownloadBuffer = nullptr;
    Hash128 m_CacheHash;
    uint32_t m_CacheCRC = 0;
    double m_StartTime = 0.0;
    std::atomic<double> m_TimeLeft{0.0};
    std::atomic<double> m_UploadProgress{0.0};
    std::atomic<bool> m_DownloadStarted{false};
    mutable Mutex m_PartialDataMutex;
    // Written once on the connection's thread, before the download is done.
    std::atomic<DerudWebStream*> m_DerudWebStream{nullptr};
    bool m_ArchiveChecked = false;
    size_t m_StreamFedBytes = 0;
    std::string m_ResponseHeaderText;
    // The text GetError last handed out of the connection's (main thread).
    std::string m_TransportError;
};
