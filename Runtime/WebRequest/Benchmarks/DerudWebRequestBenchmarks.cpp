/*
 * Times a 64 MiB download through the engine's web request against plain libcurl fetching the same
 * body from the same in-process server. Server and body are created on first use, before the timed
 * loops, and shared by both benchmarks. An incomplete transfer ends the run with an error, so it
 * cannot pass for a fast one.
 */
#include <benchmark/benchmark.h>

#include <curl/curl.h>

#include <chrono>
#include <thread>
#include <vector>

#include "Host/URLLoading/Tests/LoopbackServer.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/WebRequest/DerudWebRequest.h"
#include "Runtime/WebRequest/DerudWebRequestManager.h"
#include "Runtime/WebRequest/DownloadHandler/DownloadHandlerBuffer.h"

// 64 MiB from a loopback server: a web request on the manager's queue into a buffer handler,
// its bytes then copied out whole as script code's `data` does, against the anchor, plain
// libcurl's easy interface appending into a growing buffer on the benchmark's thread.
namespace
{
constexpr size_t kBodyBytes = 64u << 20;

host::test::LoopbackServer& Server()
{
    // Declared before the server so that it is destroyed after it: the server's handler reads this
    // string for each response.
    static const std::string body(kBodyBytes, 'x');
    static host::test::LoopbackServer server([](const host::test::HttpRequest&, host::test::LoopbackConnection& c) {
        c.Write(host::test::LoopbackServer::Response(200, "OK", {{"Content-Type", "application/octet-stream"}}, body));
    });
    return server;
}

void StartWebRequests()
{
    // A benchmark function may be entered several times while the iteration count is being found;
    // the static runs the setup once.
    static const bool started = [] {
        DerudWebRequestManager::Initialize();
        DerudWebRequestManager::InitializationCallback();
        return true;
    }();
    (void)started;
}

void BM_DerudWebRequest64MiBIntoBuffer(benchmark::State& state)
{
    if (!Server().IsRunning())
        return state.SkipWithError("no loopback server");
    StartWebRequests();
    const std::string url = Server().BaseURL() + "/big";
    for (auto _ : state)
    {
        DerudWebRequest* request = DerudWebRequestManager::CreateDerudWebRequest();
        // SetDownloadHandler takes a count of its own, so the count made here stays with this
        // function until the Release below.
        auto* buffer = DERUD_NEW(DownloadHandlerBuffer, kMemWebRequest)();
        request->SetUrl(url);
        request->SetDownloadHandler(buffer);
        request->Begin();
        // Both checks are needed: the request publishes its state before it tells the handler that
        // the content is complete.
        while (!request->IsDone() || !buffer->IsDone())
        {
            if (request->GetState() == DerudWebRequest::kStateFailed)
                break;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        std::vector<uint8_t> data(buffer->GetBytes(), buffer->GetBytes() + buffer->GetLength());
        benchmark::DoNotOptimize(data.data());
        const bool whole = request->GetState() == DerudWebRequest::kStateDone && data.size() == kBodyBytes;
        buffer->Release();
        request->Release();
        if (!whole)
            return state.SkipWithError("the transfer failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBodyBytes));
}
// Real time is used because the transfer runs on other threads while this one mostly sleeps; its
// processor time would look far too small.
BENCHMARK(BM_DerudWebRequest64MiBIntoBuffer)->UseRealTime()->Unit(benchmark::kMillisecond);

// libcurl treats any return value other than the number of bytes offered as a write error and
// stops the transfer.
size_t Append(char* bytes, size_t size, size_t count, void* buffer)
{
    static_cast<std::vector<uint8_t>*>(buffer)->insert(static_cast<std::vector<uint8_t>*>(buffer)->end(), bytes, bytes + size * count);
    return size * count;
}

void BM_Anchor_PlainLibcurlIntoGrowingBuffer64MiB(benchmark::State& state)
{
    if (!Server().IsRunning())
        return state.SkipWithError("no loopback server");
    const std::string url = Server().BaseURL() + "/big";
    for (auto _ : state)
    {
        std::vector<uint8_t> body;
        // A new handle each time means a new connection each time.
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Append);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
        const CURLcode result = curl_easy_perform(curl);
        curl_easy_cleanup(curl);
        benchmark::DoNotOptimize(body.data());
        if (result != CURLE_OK || body.size() != kBodyBytes)
            return state.SkipWithError("the transfer failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBodyBytes));
}
BENCHMARK(BM_Anchor_PlainLibcurlIntoGrowingBuffer64MiB)->UseRealTime()->Unit(benchmark::kMillisecond);
}  // namespace
