#pragma once

#include "Host/Touch/Touch.h"
#include "Host/UI/View.h"

// The rendering views. `DerudRenderingView`'s layer comes from the factory InitializeForAPI
// installed for the selected API (one slot shared by every rendering view, DerudView included);
// before that it has none of its own and makes a plain layer.
//
// `DerudView` is the game view: it reports its pixel size and content orientation to the
// engine, decides when the main display's surface must be made again and makes it, and passes
// touches on. Main thread only.
class DerudRenderingView : public host::View
{
public:
    using host::View::View;
    static void InitializeForAPI(int api);
    static bool HasLayerClass();

protected:
    std::unique_ptr<host::Layer> MakeLayer() override;
};

class DerudView : public DerudRenderingView, public host::TouchResponder
{
public:
    // Bounds of the main screen at its scale.
    DerudView();
    DerudView(const host::Rect& frame, float scale);
    explicit DerudView(const host::Rect& frame) : DerudView(frame, 1.0f) {}

    void onUpdateSurfaceSize(host::Size size);
    void LayoutSubviews() override;
    void willRotateToOrientation(int toInterfaceOrientation, int fromInterfaceOrientation);
    void didRotate();
    void recreateGLESSurfaceIfNeeded();
    void recreateGLESSurface();
    int contentOrientation() const { return m_CurOrientation; }
    bool needsRecreate() const { return m_RecreateView; }

    // Touches from the window system: each set goes to the engine unchanged.
    void TouchesBegan(const host::TouchSet& touches, const host::TouchEvent& event) override;
    void TouchesMoved(const host::TouchSet& touches, const host::TouchEvent& event) override;
    void TouchesEnded(const host::TouchSet& touches, const host::TouchEvent& event) override;
    void TouchesCancelled(const host::TouchSet& touches, const host::TouchEvent& event) override;

private:
    void initImpl(const host::Rect& frame, float scale);

    host::Size m_SurfaceSize;
    int m_CurOrientation = 0;
    bool m_RecreateView = false;
};

// Views shown over the game view that take its touches while they are up (the full-screen
// movie's cancel view, the movie player): the last added receives them instead of the engine.
// Not owned; an overlay removes itself before it goes away.
void DerudAddTouchOverlay(host::TouchResponder* overlay);
void DerudRemoveTouchOverlay(host::TouchResponder* overlay);

// Touch delivery of the engine: the batch and the event's set of all touches go to the input
// layer (iphone::OnProcessTouchEvents). Null arguments are ignored.
// The touch policy of a view over the game view (iphone::kTouchPolicy*), and its removal.
void DerudSetViewTouchProcessing(const host::View* view, int policy);
void DerudDropViewTouchProcessing(const host::View* view);
void DerudSendTouchesBegin(const host::TouchSet* touches, const host::TouchEvent* event);
void DerudSendTouchesMoved(const host::TouchSet* touches, const host::TouchEvent* event);
void DerudSendTouchesEnded(const host::TouchSet* touches, const host::TouchEvent* event);
void DerudSendTouchesCancelled(const host::TouchSet* touches, const host::TouchEvent* event);
