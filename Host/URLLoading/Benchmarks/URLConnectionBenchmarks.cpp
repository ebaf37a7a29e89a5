/*
 * Times the same download through two clients of one in-process server and reports each as bytes
 * per second. Both benchmarks call Server() before their loop, so building the body and starting
 * the listener stay outside the timing. Each iteration sets up its own connection or handle, and a
 * failed or short transfer ends the run with an error instead of a rate.
 */
#include <benchmark/benchmark.h>

#include <curl/curl.h>

#include "Host/URLLoading/Tests/LoopbackServer.h"
#include "Host/URLLoading/URLConnection.h"

// 64 MiB from a loopback server: one URL connection (a worker of the global queue, the
// delegate taking each piece), against the anchor, plain libcurl's easy interface with a write
// callback that only counts, on the benchmark's thread.
namespace
{
constexpr size_t kBodyBytes = 64u << 20;

host::test::LoopbackServer& Server()
{
    // Static, so the handler can use it without a capture; built before the server, it is
    // destroyed after the server's destructor has joined the handler threads.
    static const std::string body(kBodyBytes, 'x');
    static host::test::LoopbackServer server([](const host::test::HttpRequest&, host::test::LoopbackConnection& c) {
        c.Write(host::test::LoopbackServer::Response(200, "OK", {{"Content-Type", "application/octet-stream"}}, body));
    });
    return server;
}

class CountingDelegate : public host::URLConnectionDelegate
{
public:
    void DidReceiveResponse(const host::URLResponse&) override {}
    void DidReceiveData(const uint8_t*, size_t count) override { bytes += count; }
    void DidFail(int, const std::string&) override { failed = true; }
    void DidFinishLoading() override {}
    size_t bytes = 0;
    bool failed = false;
};

void BM_URLConnection64MiB(benchmark::State& state)
{
    if (!Server().IsRunning())
        return state.SkipWithError("no loopback server");
    for (auto _ : state)
    {
        CountingDelegate delegate;
        host::URLRequest request;
        request.url = Server().BaseURL() + "/big";
        host::URLConnection connection(request, &delegate);
        connection.Start();
        connection.Wait();
        // Both fields are read only after Wait() has returned.
        if (delegate.failed || delegate.bytes != kBodyBytes)
            return state.SkipWithError("the transfer failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBodyBytes));
}
// Wall time, because the transfer runs largely on threads whose CPU time the benchmark thread's
// clock would miss.
BENCHMARK(BM_URLConnection64MiB)->UseRealTime()->Unit(benchmark::kMillisecond);

size_t CountBytes(char*, size_t size, size_t count, void* total)
{
    *static_cast<size_t*>(total) += size * count;
    // Any other count would make libcurl abort the transfer with a write error.
    return size * count;
}

void BM_Anchor_PlainLibcurl64MiB(benchmark::State& state)
{
    if (!Server().IsRunning())
        return state.SkipWithError("no loopback server");
    const std::string url = Server().BaseURL() + "/big";
    for (auto _ : state)
    {
        size_t bytes = 0;
        // A new handle holds no connection from the previous iteration, so connecting is timed
        // too.
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CountBytes);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &bytes);
        const CURLcode result = curl_easy_perform(curl);
        curl_easy_cleanup(curl);
        // An HTTP error status still gives CURLE_OK here, so the byte count is checked as well.
        if (result != CURLE_OK || bytes != kBodyBytes)
            return state.SkipWithError("the transfer failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBodyBytes));
}
BENCHMARK(BM_Anchor_PlainLibcurl64MiB)->UseRealTime()->Unit(benchmark::kMillisecond);
}
