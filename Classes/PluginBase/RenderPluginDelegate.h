#pragma once

#include <memory>
#include <vector>

#include "Classes/PluginBase/LifeCycleListener.h"

struct DerudDisplaySurfaceBase;
struct RenderingSurfaceParams;

// The render plug-in slot of the application controller. A delegate says which calls it
// implements; the shell sends only those. `RenderPluginDelegate` keeps the main display surface
// and registers itself as a lifecycle listener on `mainDisplayInited`; `RenderPluginArrayDelegate`
// fans every call out, in order, to the elements that implement it (the array in place when the
// call starts: replacing it from a callback affects later calls only).
//
// Main thread only. Delegates are not owned by the controller's slot unless it says so.
class RenderPluginDelegate : public LifeCycleListener
{
public:
    enum Call : unsigned
    {
        kMainDisplayInited = 1u << 0,
        kBeforeMainDisplaySurfaceRecreate = 1u << 1,
        kAfterMainDisplaySurfaceRecreate = 1u << 2,
        kFrameResolved = 1u << 3,
    };
    // What the base class implements: `mainDisplayInited` only.
    virtual unsigned ImplementedCalls() const { return kMainDisplayInited; }
    bool RespondsTo(Call call) const { return (ImplementedCalls() & call) != 0; }
    unsigned ImplementedLifeCycleOperations() const override { return 0; }

    virtual void mainDisplayInited(DerudDisplaySurfaceBase* surface);
    virtual void onBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams*) {}
    virtual void onAfterMainDisplaySurfaceRecreate() {}
    virtual void onFrameResolved() {}

    DerudDisplaySurfaceBase* mainDisplaySurface() const { return m_MainDisplaySurface; }

private:
    DerudDisplaySurfaceBase* m_MainDisplaySurface = nullptr;
};

class RenderPluginArrayDelegate : public RenderPluginDelegate
{
public:
    typedef std::shared_ptr<const std::vector<RenderPluginDelegate*>> DelegateArray;

    unsigned ImplementedCalls() const override
    {
        return kMainDisplayInited | kBeforeMainDisplaySurfaceRecreate | kAfterMainDisplaySurfaceRecreate | kFrameResolved;
    }
    unsigned ImplementedLifeCycleOperations() const override;
    void setDelegateArray(DelegateArray array) { m_Array = std::move(array); }
    const DelegateArray& delegateArray() const { return m_Array; }

    void mainDisplayInited(DerudDisplaySurfaceBase* surface) override;
    void onBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params) override;
    void onAfterMainDisplaySurfaceRecreate() override;
    void onFrameResolved() override;
    void didBecomeActive(const host::Notification& n) override;
    void willResignActive(const host::Notification& n) override;
    void didEnterBackground(const host::Notification& n) override;
    void willEnterForeground(const host::Notification& n) override;
    void willTerminate(const host::Notification& n) override;

private:
    DelegateArray m_Array;
};
