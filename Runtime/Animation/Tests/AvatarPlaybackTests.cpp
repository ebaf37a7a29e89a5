/*
 * Records small memory structures into an AvatarPlayback and checks which frames it keeps, which
 * one it plays back and what its cursor says. Record builds live memory, hands it over and lets it
 * die, so whatever PlayFrame returns later has to be the playback's own copy. Cases cover a ring
 * of fixed size, a growing list, refused calls, and recording again after playback or a clear.
 * Frame times start at 0: the step given with the first frame does not count.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Runtime/Animation/AvatarPlayback.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/dizozud/BlobTransfer.h"

namespace
{
// A blob structure standing in for an animator's memory: a value and a pointed-to array, so a
// copy that kept pointers into the live memory would show.
struct TestMemory
{
    float value = 0.0f;
    // Must match the length of items, as the two are transferred together.
    uint32_t count = 0;
    OffsetPtr<float> items;

    static const char* GetTypeString() { return "TestMemory"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value, "value");
        dizozud::TransferOffsetPtrArray(count, items, "items", transfer);
    }
};

// The items pointer leads into the object's own storage, so the memory is usable only as long as
// this object exists.
struct LiveMemory
{
    explicit LiveMemory(float v) : storage{v, v + 1.0f}
    {
        memory.value = v;
        memory.count = 2;
        memory.items.Set(storage);
    }
    float storage[2];
    TestMemory memory;
};

// The controller gets the negated value, so mixing up the two memories would be noticed.
void Record(AvatarPlayback& playback, float deltaTime, float value, bool withController = true)
{
    LiveMemory avatar(value);
    LiveMemory controller(-value);
    playback.RecordFrame(deltaTime, &avatar.memory, withController ? &controller.memory : nullptr);
}

// Times in slot order, which in a ring that has wrapped is not time order.
std::vector<float> SlotTimes(const AvatarPlayback& playback)
{
    std::vector<float> times;
    for (const AvatarPlayback::Frame& frame : playback.GetFrames())
        times.push_back(frame.time);
    return times;
}

TEST(AvatarPlaybackTests, RingKeepsTheNewestFramesInItsSlots)
{
    AvatarPlayback playback(kMemAnimation);
    playback.Init(3);
    for (int i = 0; i < 5; ++i)
        Record(playback, 1.0f, (float)i);
    // Frame i goes to slot i % 3: frame 3 replaces 0 and frame 4 replaces 1, while frame 2 stays.
    // The oldest is then in slot 2 and the newest in slot 1.
    EXPECT_EQ((std::vector<float>{3.0f, 4.0f, 2.0f}), SlotTimes(playback));
    EXPECT_EQ(2, playback.GetStart());
    EXPECT_EQ(1, playback.GetStop());
    EXPECT_EQ(2.0f, playback.StartTime());
    EXPECT_EQ(4.0f, playback.StopTime());
}

TEST(AvatarPlaybackTests, ListGrowsByOneSlotPerFrame)
{
    // Zero and negative requests both select the growing list.
    for (int request : {0, -4})
    {
        AvatarPlayback playback(kMemAnimation);
        playback.Init(request);
        for (int i = 0; i < 20; ++i)
            Record(playback, 0.5f, (float)i);
        EXPECT_EQ(20u, playback.GetFrames().size()) << request;
        EXPECT_EQ(0, playback.GetStart());
        EXPECT_EQ(19, playback.GetStop());
        // 20 frames have 19 steps of 0.5 between them.
        EXPECT_EQ(9.5f, playback.StopTime());
    }
}

TEST(AvatarPlaybackTests, RefusalsAndClampsWarnExactly)
{
    ScopedLogCapture capture;
    // Without Init there are no slots, so recording is refused with a warning and the cursor stays
    // at -1.
    AvatarPlayback uninitialised(kMemAnimation);
    Record(uninitialised, 1.0f, 1.0f);
    EXPECT_EQ(1, capture.Count("Could not record Animator. Frame allocation has failed."));
    EXPECT_EQ(-1, uninitialised.GetCursor());
    LiveMemory avatar(0.0f);
    TestMemory* avatarOut = nullptr;
    TestMemory* controllerOut = nullptr;
    EXPECT_EQ(0.0f, uninitialised.PlayFrame(1.0f, avatarOut, controllerOut));
    EXPECT_EQ(nullptr, avatarOut);

    AvatarPlayback large(kMemAnimation);
    large.Init(20000);
    EXPECT_EQ(1, capture.Count("Could not allocate requested frameCount for Animator Recording. 10000 frames where "
                               "allocated."));
    // Init creates all slots at once. Nothing is recorded in them yet, which the time queries
    // report as -1.
    EXPECT_EQ(10000u, large.GetFrames().size());
    EXPECT_EQ(-1.0f, large.CursorTime());
    EXPECT_EQ(-1.0f, large.StartTime());
}

TEST(AvatarPlaybackTests, PlayFrameChoosesTheLatestFrameAtOrBeforeTheTimeClamped)
{
    AvatarPlayback playback(kMemAnimation);
    playback.Init(8);
    for (int i = 0; i < 4; ++i)
        Record(playback, 1.0f, 10.0f * (float)i);  // times 0, 1, 2, 3
    // Times before the first or after the last frame are clamped. Between two frames the earlier
    // one is taken, so 1.5 gives the frame of time 1.
    struct Case
    {
        float time;
        float chosen;
    } cases[] = {{-5.0f, 0.0f}, {0.0f, 0.0f}, {1.5f, 1.0f}, {2.0f, 2.0f}, {99.0f, 3.0f}};
    for (const Case& c : cases)
    {
        TestMemory* avatar = nullptr;
        TestMemory* controller = nullptr;
        EXPECT_EQ(c.chosen, playback.PlayFrame(c.time, avatar, controller)) << c.time;
        EXPECT_EQ(c.chosen, playback.CursorTime()) << c.time;
        ASSERT_NE(nullptr, avatar);
        EXPECT_EQ(10.0f * c.chosen, avatar->value) << "the frame's own copy";
        ASSERT_EQ(2u, avatar->count);
        // The second item was recorded as value + 1: for the frame of time 2 that is 21.
        EXPECT_EQ(10.0f * c.chosen + 1.0f, avatar->items[1]) << "pointed-to data was copied too";
        ASSERT_NE(nullptr, controller);
        EXPECT_EQ(-10.0f * c.chosen, controller->value);
    }
}

TEST(AvatarPlaybackTests, FramesWithoutControllerMemoryPlayBackANullController)
{
    AvatarPlayback playback(kMemAnimation);
    playback.Init(2);
    Record(playback, 1.0f, 1.0f, false);
    TestMemory* avatar = nullptr;
    // Starts as some non-null address, so the null below must have been written by PlayFrame.
    TestMemory* controller = reinterpret_cast<TestMemory*>(&playback);
    playback.PlayFrame(0.0f, avatar, controller);
    EXPECT_NE(nullptr, avatar);
    EXPECT_EQ(nullptr, controller);
}

TEST(AvatarPlaybackTests, RecordingAfterPlaybackMovedBackNamesTheNewFrame)
{
    AvatarPlayback list(kMemAnimation);
    list.Init(0);
    for (int i = 0; i < 4; ++i)
        Record(list, 1.0f, (float)i);
    TestMemory* avatar = nullptr;
    TestMemory* controller = nullptr;
    list.PlayFrame(1.0f, avatar, controller);
    // The new time counts from the cursor: 1 + 0.5 = 1.5, not 3.5. The list still appends, so its
    // times are no longer ascending: 0, 1, 2, 3, 1.5.
    Record(list, 0.5f, 7.0f);
    EXPECT_EQ(5u, list.GetFrames().size());
    EXPECT_EQ(4, list.GetStop());
    EXPECT_EQ(4, list.GetCursor());
    EXPECT_EQ(1.5f, list.CursorTime()) << "one step after the frame played";

    AvatarPlayback ring(kMemAnimation);
    ring.Init(4);
    for (int i = 0; i < 4; ++i)
        Record(ring, 1.0f, (float)i);
    ring.PlayFrame(1.0f, avatar, controller);
    // The ring is full and the cursor is in slot 1, so the frame of time 2 in slot 2 is
    // overwritten.
    Record(ring, 0.5f, 7.0f);
    EXPECT_EQ(2, ring.GetStop()) << "the slot after the cursor becomes the newest";
    EXPECT_EQ(1.5f, ring.StopTime());
}

TEST(AvatarPlaybackTests, ClearFreesTheFramesAndKeepsTheIndices)
{
    AvatarPlayback playback(kMemAnimation);
    playback.Init(3);
    Record(playback, 1.0f, 1.0f);
    playback.Clear();
    EXPECT_TRUE(playback.GetFrames().empty());
    EXPECT_EQ(3, playback.GetCapacity());
    // The cursor still says 0 although no frame is left, so the time queries have to look at the
    // frames and not just at the cursor.
    EXPECT_EQ(0, playback.GetCursor());
    EXPECT_EQ(-1.0f, playback.CursorTime()) << "nothing recorded, and no slot read";
    EXPECT_EQ(-1.0f, playback.StopTime());
    TestMemory* avatar = nullptr;
    TestMemory* controller = nullptr;
    EXPECT_EQ(0.0f, playback.PlayFrame(0.0f, avatar, controller));
    EXPECT_EQ(nullptr, avatar);

    Record(playback, 1.0f, 2.0f);
    EXPECT_EQ(3u, playback.GetFrames().size()) << "recording after a clear starts over with the capacity";
    EXPECT_EQ(0.0f, playback.CursorTime());
    // Init, unlike Clear, also resets the cursor.
    playback.Init(3);
    EXPECT_EQ(-1, playback.GetCursor());
}
}
