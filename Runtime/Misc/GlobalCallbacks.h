#pragma once

#include <atomic>
#include <cstddef>

#include "Runtime/Containers/DerudString.h"

// Reports a registration refused because the list is full (an error, mode 17). Out of line so
// that this header does not pull in the log.
void ReportCallbackRegistrationFailed();

// A fixed-capacity list of plain function callbacks, called in registration order.
//
// Threading: Register and Unregister run on the main thread (start-up, script listeners coming
// and going); Invoke may run on any thread at the same time. Slots are atomic, so a concurrent
// Invoke only ever calls functions that are or were just registered: one unregistered during the
// call may still be called once, and while the list compacts one entry may be seen twice or
// skipped. Constant-initialised, so it may be used during static construction.
template<int Capacity, typename... Args>
class CallbackArray
{
public:
    typedef void (*FunctionType)(Args...);
    static constexpr int kMaxCallbacks = Capacity;

    constexpr CallbackArray() : m_Callbacks{}, m_Count(0) {}
    CallbackArray(const CallbackArray&) = delete;
    CallbackArray& operator=(const CallbackArray&) = delete;

    // Appends callback; false (nothing registered) when the list is full, which is reported as
    // an error ("Callback registration failed. Increase kMaxCallback."), or callback is null.
    // The same function registered twice is called twice.
    bool Register(FunctionType callback)
    {
        int count = m_Count.load(std::memory_order_relaxed);
        if (callback == nullptr)
            return false;
        if (count >= Capacity)
        {
            ReportCallbackRegistrationFailed();
            return false;
        }
        m_Callbacks[count].store(callback, std::memory_order_relaxed);
        m_Count.store(count + 1, std::memory_order_release);
        return true;
    }

    // Removes the first registration of callback, keeping the order of the rest; false when it
    // was not registered.
    bool Unregister(FunctionType callback)
    {
        int count = m_Count.load(std::memory_order_relaxed);
        for (int i = 0; i < count; ++i)
        {
            if (m_Callbacks[i].load(std::memory_order_relaxed) != callback)
                continue;
            for (int j = i; j + 1 < count; ++j)
                m_Callbacks[j].store(m_Callbacks[j + 1].load(std::memory_order_relaxed), std::memory_order_release);
            m_Count.store(count - 1, std::memory_order_release);
            m_Callbacks[count - 1].store(nullptr, std::memory_order_release);
            return true;
        }
        return false;
    }

    bool Contains(FunctionType callback) const
    {
        int count = m_Count.load(std::memory_order_acquire);
        for (int i = 0; i < count; ++i)
        {
            if (m_Callbacks[i].load(std::memory_order_relaxed) == callback)
                return true;
        }
        return false;
    }

    int GetNumRegistered() const { return m_Count.load(std::memory_order_acquire); }

    // Calls every registered callback in registration order. The count is read again before
    // every call, so a callback registered by one being called runs in the same raise.
    template<typename... CallArgs>
    void Invoke(CallArgs&&... args) const
    {
        for (int i = 0; i < m_Count.load(std::memory_order_acquire); ++i)
        {
            FunctionType callback = m_Callbacks[i].load(std::memory_order_acquire);
            if (callback != nullptr)
                callback(args...);
        }
    }

    // Forgets every registration (tests and run-time clean-up).
    void Clear()
    {
        int count = m_Count.load(std::memory_order_relaxed);
        m_Count.store(0, std::memory_order_release);
        for (int i = 0; i < count; ++i)
            m_Callbacks[i].store(nullptr, std::memory_order_relaxed);
    }

private:
    std::atomic<FunctionType> m_Callbacks[Capacity];
    std::atomic<int> m_Count;
};

// The list type of one function signature: CallbackArrayBase<void(int)> holds up to
// kMaxCallback functions taking an int.
constexpr int kMaxCallback = 64;
template<typename Fn>
struct CallbackArrayOf;
template<typename... Args>
struct CallbackArrayOf<void(Args...)>
{
    typedef CallbackArray<kMaxCallback, Args...> Type;
};
template<typename Fn>
using CallbackArrayBase = typename CallbackArrayOf<Fn>::Type;

class AwakeFromLoadQueue;
class BaseRenderer;
class Camera;
class DerudScene;
struct GarbageCollectorThreadState;
struct IndexList;
struct RendererCullData;

// The process-wide callback lists through which engine services notify listeners that live in
// other modules (the scripting bridge above all) without depending on them. Any module registers
// into a list; the owner of the event raises it. The 40 lists are members in this fixed order
// (their index is the comment's number); the reserved ones have no registrant or raiser.
//
// Threading: lists are registered into and raised on the main thread, except preloadThreadStep
// (raised on the loading thread) and logCallbacks (raised by whichever thread logs): their
// callbacks must be safe there.
class GlobalCallbacks
{
public:
    // (condition, stack trace, log type, called on the main thread): every message that reaches
    // the log pipeline, from the logging thread.
    typedef CallbackArray<kMaxCallback, const DerudStr&, const DerudStr&, int, bool> LogCallbackArray;
    typedef LogCallbackArray::FunctionType LogCallback;

    typedef CallbackArrayBase<void()> VoidCallbackArray;
    // (scene handle, the queue of the load, loading mode).
    typedef CallbackArrayBase<void(int, AwakeFromLoadQueue&, int)> SceneLoadedCallbackArray;
    // (renderers, count, the camera culling them).
    typedef CallbackArrayBase<void(BaseRenderer**, int, const Camera*)> RendererCullingCallbackArray;
    // Renderer types with a culling list of their own (lists 26 + type).
    static constexpr int kRendererTypeCount = 11;

    VoidCallbackArray beforeSceneLoad;                                         // 0
    VoidCallbackArray didReloadScripts;                                        // 1
    CallbackArrayBase<void(int)> didUnloadScene;                               // 2: scene handle
    VoidCallbackArray didDestroyWorld;                                         // 3
    VoidCallbackArray preloadThreadStep;                                       // 4: loading thread
    SceneLoadedCallbackArray sceneLoadedBeforeAwake;                           // 5
    SceneLoadedCallbackArray sceneLoadedAfterAwake;                            // 6
    CallbackArrayBase<void(GarbageCollectorThreadState&)> markGarbageDependencies; // 7
    VoidCallbackArray cleanupAfterLoad;                                        // 8
    VoidCallbackArray levelLoaded;                                             // 9: after a single or first load
    VoidCallbackArray initializedPreloadedPlugins;                             // 10
    VoidCallbackArray beforeInitializeEngineGraphics;                          // 11
    VoidCallbackArray initializedEngineGraphics;                               // 12
    VoidCallbackArray beforeCleanupAllObjects;                                 // 13
    VoidCallbackArray reserved14;                                              // 14
    VoidCallbackArray reserved15;                                              // 15
    VoidCallbackArray reserved16;                                              // 16
    VoidCallbackArray reserved17;                                              // 17
    CallbackArrayBase<void(bool)> playerPauseChanged;                          // 18: paused
    VoidCallbackArray playerQuit;                                              // 19
    VoidCallbackArray reserved20;                                              // 20
    VoidCallbackArray reserved21;                                              // 21
    VoidCallbackArray exitPlayMode;                                            // 22
    CallbackArrayBase<void(Camera*)> cameraRender;                             // 23: the camera
    CallbackArrayBase<void(Camera*)> cameraStandaloneRender;                   // 24
    CallbackArrayBase<void(IndexList*, RendererCullData*)> sceneAfterCullingOutputReady; // 25
    RendererCullingCallbackArray rendererCullingOutputReady[kRendererTypeCount]; // 26 .. 36
    LogCallbackArray logCallbacks;                                             // 37: the log message
    CallbackArrayBase<void(DerudScene*, DerudScene*)> activeSceneChanged;      // 38: previous, new
    CallbackArrayBase<void(int)> graphicsDeviceEvent;                          // 39: a device event type

    constexpr GlobalCallbacks() = default;
    GlobalCallbacks(const GlobalCallbacks&) = delete;
    GlobalCallbacks& operator=(const GlobalCallbacks&) = delete;

    static GlobalCallbacks& Get();
};
