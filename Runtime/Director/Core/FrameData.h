#pragma once

#include <cstdint>

struct ScriptingObject;

// The record a controller hands to every node of its graph each frame; one per controller, owned
// by it. Written by the controller's tick on the main thread or its advance job, read by the
// prepare jobs and the process pass that follow.
struct FrameData
{
    // Bit 0 of flags: the topology hash changed during this frame's prepare pass.
    static constexpr uint32_t kTopologyChanged = 1u;

    uint32_t updateId = 0;    // incremented by every tick; 0 after a bind
    double time = 0.0;        // the controller's time after this frame's advance
    double lastTime = 0.0;    // the controller's time before it
    float timeScale = 1.0f;   // the engine's time scale at the last tick
    bool multithreadable = false;
    uint32_t flags = 0;
    ScriptingObject* userData = nullptr; // the object handed to the bind, while playing
};

// The value the script methods "PrepareFrame" and "ProcessFrame" receive. Laid out like its script
// struct (packed to 4, 28 bytes: the doubles sit at offsets 4, 12 and 20). The script side holds
// the time scale as a double, so it is widened here rather than read as a float by script code.
#pragma pack(push, 4)
struct ScriptFrameData
{
    int32_t updateId;
    double time;
    double lastTime;
    double timeScale;
};
#pragma pack(pop)
static_assert(sizeof(ScriptFrameData) == 28, "the script frame record is 28 bytes");

inline ScriptFrameData MakeScriptFrameData(const FrameData& frame)
{
    return ScriptFrameData{(int32_t)frame.updateId, frame.time, frame.lastTime, frame.timeScale};
}
