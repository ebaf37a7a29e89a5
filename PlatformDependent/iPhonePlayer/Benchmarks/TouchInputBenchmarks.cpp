#include <benchmark/benchmark.h>

#include <cstring>

#include "Host/Touch/FingerTracker.h"
#include "Host/UI/View.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInputImpl.h"

// One frame of ten moving fingers: ten move batches into the live table, then InputProcess
// publishing them (no input manager: the mouse emulation is left out, as its cost is the input
// module's). Anchor: a memcpy of the two 128-slot tables (working and published) of the same
// record size, the least any frame of this design could cost; the frame should stay within 5x.

namespace
{
constexpr int kFingers = 10;
// A slot as the input layer keeps it: the script record plus the native touch and three words.
constexpr size_t kSlotBytes = sizeof(PlatformTouch) + sizeof(void*) * 2 + 12;

class EngineResponder : public host::TouchResponder
{
public:
    void TouchesBegan(const host::TouchSet& t, const host::TouchEvent& e) override { iphone::OnProcessTouchEvents(t, e.allTouches); }
    void TouchesMoved(const host::TouchSet& t, const host::TouchEvent& e) override { iphone::OnProcessTouchEvents(t, e.allTouches); }
    void TouchesEnded(const host::TouchSet& t, const host::TouchEvent& e) override { iphone::OnProcessTouchEvents(t, e.allTouches); }
    void TouchesCancelled(const host::TouchSet& t, const host::TouchEvent& e) override { iphone::OnProcessTouchEvents(t, e.allTouches); }
};

void BM_TenMovingFingersFrame(benchmark::State& state)
{
    host::View view(host::MakeRect(0, 0, 667, 375));
    EngineResponder responder;
    host::FingerTracker tracker;
    tracker.SetTarget(&responder, &view);
    InputInit();
    for (int f = 0; f < kFingers; ++f)
        tracker.Began(f, host::Point{10.0f * f, 10.0f}, 0.0);
    InputProcess();
    double t = 0.0;
    float x = 0.0f;
    for (auto _ : state)
    {
        t += 1.0 / 60.0;
        x = x > 300.0f ? 0.0f : x + 1.0f;
        for (int f = 0; f < kFingers; ++f)
            tracker.Moved(f, host::Point{x + 10.0f * f, 20.0f}, t);
        InputProcess();
        benchmark::DoNotOptimize(GetTouchCount());
    }
    tracker.CancelAll(t);
    InputShutdown();
}
BENCHMARK(BM_TenMovingFingersFrame);

void BM_Anchor_CopyTwoTouchTables(benchmark::State& state)
{
    static unsigned char working[iphone::kMaxTouches * kSlotBytes];
    static unsigned char published[iphone::kMaxTouches * kSlotBytes];
    static unsigned char scratch[iphone::kMaxTouches * kSlotBytes];
    for (auto _ : state)
    {
        std::memcpy(scratch, working, sizeof working);
        std::memcpy(published, scratch, sizeof published);
        benchmark::DoNotOptimize(published);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Anchor_CopyTwoTouchTables);
}
