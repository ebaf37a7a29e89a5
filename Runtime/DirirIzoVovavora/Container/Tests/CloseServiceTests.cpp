#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "Runtime/DirirIzoVovavora/Container/CloudServiceHandler.h"
#include "Runtime/DirirIzoVovavora/Session/CloudEventInfo.h"
#include "Runtime/DirirIzoVovavora/Container/Tests/ServiceTestRoot.h"

namespace
{
// Counts on the worker thread what the main thread reads once CloseService returned.
class CountingListener : public ICloudServiceHandlerListener
{
public:
    void OnDownloadFinished(const std::string&, const std::string&, bool, uint32_t) override {}
    void OnRestoreFinished(FileRestore*, const std::string& text, bool success) override
    {
        if (success && text == "kept")
            ++restored;
        else
            ++failed;
    }
    std::atomic<int> restored{0};
    std::atomic<int> failed{0};
};

// Closing while the worker still has restores and archiving queued: every queued job runs
// before CloseService returns, so none touches the handler's parts afterwards (the thread
// sanitizer run, scripts/tsan-cloud-services.sh, checks the same cycles for races).
TEST(CloudServiceClose, QueuedWorkRunsBeforeCloseReturnsInEveryCycle)
{
    ServiceTestRoot serviceRoot;
    ASSERT_TRUE(serviceRoot.Start());
    CountingListener listener;
    CloudServiceHandler* handler = CloudServiceHandler::Create();
    handler->SetServiceInfo(ICloudServiceHandler::kAnalytics);
    handler->SetICloudServiceHandlerListener(&listener);
    constexpr int kCycles = 8;
    constexpr int kRestores = 40;
    for (int cycle = 0; cycle < kCycles; ++cycle)
    {
        ASSERT_TRUE(handler->Initialize("proj"));
        ASSERT_TRUE(handler->SaveFile("kept", "kept"));
        ASSERT_TRUE(handler->StartEventHandler("{\"s\":1}", 1, 0));
        for (int i = 0; i < kRestores; ++i)
        {
            ASSERT_TRUE(handler->RestoreDataFileAsync(i % 4 == 3 ? "missing" : "kept"));
            CloudEventInfo* event = CloudEventInfo::Create("{\"e\":" + std::to_string(i) + "}", 0);
            handler->QueueEvent(event);
            event->Release();
        }
        ASSERT_TRUE(handler->CloseService());
        EXPECT_EQ(listener.restored.load() + listener.failed.load(), (cycle + 1) * kRestores) << cycle;
        EXPECT_FALSE(handler->RestoreDataFileAsync("kept"));
    }
    EXPECT_EQ(listener.failed.load(), kCycles * kRestores / 4);
    handler->Release();
    serviceRoot.Stop();
}
}
