#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>

#include "Host/MoviePlayer/MovieAsset.h"
#include "Host/RunLoop/Tests/BoundedWait.h"

// Loads `asset`'s tracks and playability and waits for the completion, which runs on a worker
// thread; false when it did not come within the tests' bound.
[[nodiscard]] inline bool LoadAndWait(const std::shared_ptr<host::MovieAsset>& asset)
{
    // Shared with the completion, which may still run after a wait that gave up.
    struct Completion
    {
        std::mutex lock;
        std::condition_variable done;
        bool finished = false;
    };
    auto completion = std::make_shared<Completion>();
    asset->LoadValuesAsynchronously({"tracks", "playable"}, [completion] {
        std::lock_guard<std::mutex> hold(completion->lock);
        completion->finished = true;
        completion->done.notify_all();
    });
    std::unique_lock<std::mutex> hold(completion->lock);
    return hosttest::WaitUntil(completion->done, hold, [&] { return completion->finished; });
}
