#pragma once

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

class DerudView : public DerudRenderingView
{
public:
    // Bounds of the main screen at its scale.
    DerudView();
    DerudView(const host::Rect& frame, float scale);

    void onUpdateSurfaceSize(host::Size size);
    void LayoutSubviews() override;
    void willRotateToOrientation(int toInterfaceOrientation, int fromInterfaceOrientation);
    void didRotate();
    void recreateGLESSurfaceIfNeeded();
    void recreateGLESSurface();
    int contentOrientation() const { return m_CurOrientation; }
    bool needsRecreate() const { return m_RecreateView; }

    // Touches from the window system: each set goes to the engine unchanged.
    void touchesBegan(const void* touches, const void* event);
    void touchesMoved(const void* touches, const void* event);
    void touchesEnded(const void* touches, const void* event);
    void touchesCancelled(const void* touches, const void* event);

private:
    void initImpl(const host::Rect& frame, float scale);

    host::Size m_SurfaceSize;
    int m_CurOrientation = 0;
    bool m_RecreateView = false;
};

// Touch delivery of the engine (its touch processing is the input issue's; until it lands the
// engine answers as a device without touches).
void DerudSendTouchesBegin(const void* touches, const void* event);
void DerudSendTouchesMoved(const void* touches, const void* event);
void DerudSendTouchesEnded(const void* touches, const void* event);
void DerudSendTouchesCancelled(const void* touches, const void* event);
