/*
 * Implements the render plug-in delegate and the variant that passes calls on to an array of
 * delegates. When the main display is ready, the base class stores the surface and registers for
 * lifecycle notifications; the array variant does the same for itself, then tells its elements.
 * Later surface, frame and lifecycle calls go through one helper, which filters the elements by
 * the calls they say they implement.
 */
#include "Classes/PluginBase/RenderPluginDelegate.h"

void RenderPluginDelegate::mainDisplayInited(DerudDisplaySurfaceBase* surface)
{
    // Stored before registering, so a lifecycle callback can already read the surface. With the
    // base class's mask of 0, registration adds no observers.
    m_MainDisplaySurface = surface;
    DerudRegisterLifeCycleListener(this);
}

unsigned RenderPluginArrayDelegate::ImplementedLifeCycleOperations() const
{
    return kDidBecomeActive | kWillResignActive | kDidEnterBackground | kWillEnterForeground | kWillTerminate;
}

namespace
{
// Forwards to the elements that implement the call, over the array held when the call started.
template<typename F>
void ForEachDelegate(const RenderPluginArrayDelegate::DelegateArray& current, F&& f)
{
    // This copy shares ownership of the vector, so a callback that calls setDelegateArray cannot
    // free the elements being walked. A null array means no calls, and null elements are skipped.
    const RenderPluginArrayDelegate::DelegateArray array = current;
    if (!array)
        return;
    for (RenderPluginDelegate* d : *array)
        if (d)
            f(*d);
}
}

void RenderPluginArrayDelegate::mainDisplayInited(DerudDisplaySurfaceBase* surface)
{
    RenderPluginDelegate::mainDisplayInited(surface);
    ForEachDelegate(delegateArray(), [&](RenderPluginDelegate& d) {
        if (d.RespondsTo(kMainDisplayInited))
            d.mainDisplayInited(surface);
    });
}

void RenderPluginArrayDelegate::onBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params)
{
    ForEachDelegate(delegateArray(), [&](RenderPluginDelegate& d) {
        if (d.RespondsTo(kBeforeMainDisplaySurfaceRecreate))
            d.onBeforeMainDisplaySurfaceRecreate(params);
    });
}

void RenderPluginArrayDelegate::onAfterMainDisplaySurfaceRecreate()
{
    ForEachDelegate(delegateArray(), [&](RenderPluginDelegate& d) {
        if (d.RespondsTo(kAfterMainDisplaySurfaceRecreate))
            d.onAfterMainDisplaySurfaceRecreate();
    });
}

void RenderPluginArrayDelegate::onFrameResolved()
{
    ForEachDelegate(delegateArray(), [&](RenderPluginDelegate& d) {
        if (d.RespondsTo(kFrameResolved))
            d.onFrameResolved();
    });
}

// The bit is tested against the element's own mask on every notification, so unlike a registered
// listener an element may change its answer at any time.
#define FORWARD_LIFECYCLE(op, bit)                                                     \
    void RenderPluginArrayDelegate::op(const host::Notification& n)                    \
    {                                                                                  \
        ForEachDelegate(delegateArray(), [&](RenderPluginDelegate& d) {                \
            if (d.ImplementedLifeCycleOperations() & (bit))                            \
                d.op(n);                                                               \
        });                                                                            \
    }
FORWARD_LIFECYCLE(didBecomeActive, kDidBecomeActive)
FORWARD_LIFECYCLE(willResignActive, kWillResignActive)
FORWARD_LIFECYCLE(didEnterBackground, kDidEnterBackground)
FORWARD_LIFECYCLE(willEnterForeground, kWillEnterForeground)
FORWARD_LIFECYCLE(willTerminate, kWillTerminate)
#undef FORWARD_LIFECYCLE
