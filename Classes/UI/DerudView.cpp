/*
 * Runs the main game view: reports its pixel size and orientation to the engine, rebuilds the
 * display surface when size or rendering settings change, and routes touches. Layout only marks
 * the surface stale through m_RecreateView; the rebuild comes later, from didRotate or
 * recreateGLESSurfaceIfNeeded. Touches go to the most recently added overlay, or to the input code
 * when there is none. The layer factory and the overlay list are state shared by all views.
 */
#include "Classes/UI/DerudView.h"

#include <algorithm>
#include <vector>

#include "Classes/Derud/DerudDisplaySurfaceGLES.h"
#include "Classes/Derud/DisplayManager.h"
#include "Classes/DerudAppController.h"
#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Classes/UI/OrientationSupport.h"
#include "Host/UI/Screen.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInputImpl.h"

namespace
{
// The layer slot InitializeForAPI fills (the platform's layer-class replacement).
host::LayerFactory s_LayerFactory;
bool s_HasLayerClass = false;
}

void DerudRenderingView::InitializeForAPI(int api)
{
    if (api == apiOpenGLES2 || api == apiOpenGLES3)
    {
        // The GL layer: the drawable whose pixel size the system renderbuffer takes.
        s_LayerFactory = [] { return std::make_unique<host::Layer>(); };
        s_HasLayerClass = true;
    }
    else if (api == apiMetal)
    {
        // The view's layer gives the bounds; its Metal layer (drawables) is the display's.
        s_LayerFactory = [] { return std::make_unique<host::Layer>(); };
        s_HasLayerClass = true;
    }
    else
    {
        // An API outside the cases above also wipes an earlier choice: HasLayerClass turns false,
        // while MakeLayer falls back to a plain layer.
        s_LayerFactory = nullptr;
        s_HasLayerClass = false;
    }
}

bool DerudRenderingView::HasLayerClass() { return s_HasLayerClass; }

std::unique_ptr<host::Layer> DerudRenderingView::MakeLayer()
{
    return s_LayerFactory ? s_LayerFactory() : std::make_unique<host::Layer>();
}

DerudView::DerudView() : DerudRenderingView(host::Rect())
{
    host::Screen* main = host::ScreenList::Get().MainScreen();
    const host::Rect frame = main ? main->GetBounds() : host::Rect();
    SetFrame(frame);
    initImpl(frame, DerudScreenScaleFactor(main));
}

DerudView::DerudView(const host::Rect& frame, float scale) : DerudRenderingView(frame) { initImpl(frame, scale); }

void DerudView::initImpl(const host::Rect& frame, float scale)
{
    SetMultipleTouchEnabled(true);
    SetExclusiveTouch(true);
    // Must precede onUpdateSurfaceSize, which reads the scale back to turn the frame's size into
    // pixels.
    SetContentScaleFactor(scale);
    SetAccessibilityDirectInteraction(true);
    SetShowsPresentedFrame(true);
    onUpdateSurfaceSize(frame.size);
}

void DerudView::onUpdateSurfaceSize(host::Size size)
{
    m_SurfaceSize = size;
    const float scale = GetContentScaleFactor();
    // The cast drops the fraction: a width of 333.5 at scale 3 is 1000.5 and is reported as 1000.
    const unsigned w = (unsigned)(size.width * scale);
    const unsigned h = (unsigned)(size.height * scale);
    // The engine's answer replaces the orientation passed in and becomes the input of the next
    // report.
    m_CurOrientation = DerudReportResizeView(w, h, m_CurOrientation);
}

void DerudView::LayoutSubviews()
{
    const host::Size size = GetBounds().size;
    // Compared before onUpdateSurfaceSize overwrites m_SurfaceSize, or the sizes would always
    // match. The flag stays set until a rebuild, even if a later layout returns to the old size.
    if (size.width != m_SurfaceSize.width || size.height != m_SurfaceSize.height)
        m_RecreateView = true;
    onUpdateSurfaceSize(size);
    for (host::View* child : GetSubviews())
        if (auto* listener = dynamic_cast<host::ViewLayoutListener*>(child))
            listener->OnDerudUpdateViewLayout();
}

void DerudView::willRotateToOrientation(int to, int from)
{
    // A zero `from` gives no start to turn from, so the target is taken as it is. Otherwise the
    // turn between the two is applied to the current orientation, which may differ from `from`.
    if (from == 0)
        m_CurOrientation = ConvertToDerudScreenOrientation(to);
    else
    {
        const AffineTransform t =
            TransformBetweenOrientations(ConvertToDerudScreenOrientation(from), ConvertToDerudScreenOrientation(to));
        m_CurOrientation = OrientationAfterTransform(m_CurOrientation, t);
    }
}

void DerudView::didRotate()
{
    if (!m_RecreateView)
        return;
    recreateGLESSurface();
    DerudAppController* app = GetAppController();
    // The rebuild has already painted once with presenting skipped; this repaint runs with the
    // skip lifted.
    if (app && app->derudAppReady() && !DerudIsPaused())
        DerudRepaint();
}

void DerudView::recreateGLESSurfaceIfNeeded()
{
    unsigned w = 0, h = 0;
    DerudGetRenderingResolution(&w, &h);
    const int samples = DerudGetDesiredMSAASampleCount(0);
    const bool srgb = DerudGetSRGBRequested() != 0;
    DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    DerudDisplaySurfaceBase* s = main ? main->surface() : nullptr;
    // The surface is kept only if every setting matches; a null surface always leads to a rebuild.
    // Sample counts are ignored without MSAA support: a request for 4 against a surface with 1
    // would otherwise rebuild on every call.
    if (s && !m_RecreateView && w == s->targetWidth && h == s->targetHeight &&
        s->noDepthAndStencil == (DerudDisableDepthAndStencilBuffers() != 0) && (!_supportsMSAA || s->sampleCount == samples) &&
        s->srgb == srgb)
        return;
    recreateGLESSurface();
}

void DerudView::recreateGLESSurface()
{
    DerudAppController* app = GetAppController();
    if (app && app->renderingInited())
    {
        unsigned w = 0, h = 0;
        DerudGetRenderingResolution(&w, &h);
        RenderingSurfaceParams params = {DerudGetDesiredMSAASampleCount(0), (int)w, (int)h, DerudGetSRGBRequested(),
                                         DerudDisableDepthAndStencilBuffers(), 0};
        RenderPluginDelegate* delegate = app->renderDelegate();
        // Called ahead of recreateSurface with the address of params, so whatever the delegate
        // changes there shapes the new surface.
        if (delegate && delegate->RespondsTo(RenderPluginDelegate::kBeforeMainDisplaySurfaceRecreate))
            delegate->onBeforeMainDisplaySurfaceRecreate(&params);
        DisplayConnection* main = DisplayManager::Instance().mainDisplay();
        if (main)
        {
            main->recreateSurface(params);
            // The surface is fetched again after the rebuild, so the engine learns the current
            // buffers before the repaint below.
            if (DerudDisplaySurfaceBase* s = main->surface())
                DerudReportBackbufferChange(s->engineColorBuffer, s->engineDepthBuffer);
        }
        if (delegate && delegate->RespondsTo(RenderPluginDelegate::kAfterMainDisplaySurfaceRecreate))
            delegate->onAfterMainDisplaySurfaceRecreate();
        if (app->derudAppReady())
        {
            app->setSkipPresent(true);
            if (!DerudIsPaused())
                DerudRepaint();
            // Lifted even when paused and nothing was painted, so the skip covers no later frame.
            app->setSkipPresent(false);
        }
    }
    m_RecreateView = false;
}

namespace
{
// Ordered oldest to newest, the last being on top. The pointers are not owned: an overlay must
// remove itself before it dies, as CancelOnTouchView's destructor does, or touches would reach a
// dangling pointer.
std::vector<host::TouchResponder*>& TouchOverlays()
{
    static std::vector<host::TouchResponder*> overlays;
    return overlays;
}
host::TouchResponder* TopTouchOverlay() { return TouchOverlays().empty() ? nullptr : TouchOverlays().back(); }
}

void DerudAddTouchOverlay(host::TouchResponder* overlay)
{
    // Removing first keeps an overlay from being listed twice and raises one added again: adding A
    // to [A, B] gives [B, A].
    DerudRemoveTouchOverlay(overlay);
    TouchOverlays().push_back(overlay);
}

void DerudRemoveTouchOverlay(host::TouchResponder* overlay)
{
    std::vector<host::TouchResponder*>& all = TouchOverlays();
    // Removing an overlay that is not listed changes nothing, and the others keep their order.
    all.erase(std::remove(all.begin(), all.end(), overlay), all.end());
}

// An overlay may remove itself (and go away) while it handles the touch: nothing follows it.
void DerudView::TouchesBegan(const host::TouchSet& t, const host::TouchEvent& e)
{
    // The top overlay is looked up anew for each phase, so the receiver can change in the middle
    // of a touch.
    if (host::TouchResponder* overlay = TopTouchOverlay())
        return overlay->TouchesBegan(t, e);
    DerudSendTouchesBegin(&t, &e);
}
void DerudView::TouchesMoved(const host::TouchSet& t, const host::TouchEvent& e)
{
    if (host::TouchResponder* overlay = TopTouchOverlay())
        return overlay->TouchesMoved(t, e);
    DerudSendTouchesMoved(&t, &e);
}
void DerudView::TouchesEnded(const host::TouchSet& t, const host::TouchEvent& e)
{
    if (host::TouchResponder* overlay = TopTouchOverlay())
        return overlay->TouchesEnded(t, e);
    DerudSendTouchesEnded(&t, &e);
}
void DerudView::TouchesCancelled(const host::TouchSet& t, const host::TouchEvent& e)
{
    if (host::TouchResponder* overlay = TopTouchOverlay())
        return overlay->TouchesCancelled(t, e);
    DerudSendTouchesCancelled(&t, &e);
}

void DerudSetViewTouchProcessing(const host::View* view, int policy) { iphone::SetTouchPolicy(view, policy); }
void DerudDropViewTouchProcessing(const host::View* view) { iphone::DropTouchPolicy(view); }

// The four phases reach the same merge: the phase is the touch's own.
void DerudSendTouchesBegin(const host::TouchSet* touches, const host::TouchEvent* event)
{
    // Both pointers are dereferenced below, so an event lacking either is dropped.
    if (touches && event)
        iphone::OnProcessTouchEvents(*touches, event->allTouches);
}
void DerudSendTouchesMoved(const host::TouchSet* touches, const host::TouchEvent* event) { DerudSendTouchesBegin(touches, event); }
void DerudSendTouchesEnded(const host::TouchSet* touches, const host::TouchEvent* event) { DerudSendTouchesBegin(touches, event); }
void DerudSendTouchesCancelled(const host::TouchSet* touches, const host::TouchEvent* event) { DerudSendTouchesBegin(touches, event); }
