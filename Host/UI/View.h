#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Host/UI/Geometry.h"

// Views and their layers. A view's layer is made on first use by the view's layer factory: the
// plain layer, or for rendering views the factory the shell installs once the rendering API is
// chosen. The pixel size of a layer is its bounds times its contents scale.
//
// Ownership: whoever creates a view owns it; superviews and windows only refer to their subviews,
// and a view leaving removes itself from its superview. Main thread only.
namespace host
{
class Layer
{
public:
    virtual ~Layer() = default;
    Rect GetBounds() const { return m_Bounds; }
    void SetBounds(const Rect& bounds) { m_Bounds = bounds; }
    float GetContentsScale() const { return m_ContentsScale; }
    void SetContentsScale(float scale) { m_ContentsScale = scale; }
    bool IsOpaque() const { return m_Opaque; }
    void SetOpaque(bool opaque) { m_Opaque = opaque; }

private:
    Rect m_Bounds;
    float m_ContentsScale = 1.0f;
    bool m_Opaque = false;
};

typedef std::function<std::unique_ptr<Layer>()> LayerFactory;

// RGBA pixels, rows top-down, for the views the host compositor draws (splash, snapshot).
struct Image
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    bool Empty() const { return width <= 0 || height <= 0; }
};

// A subview that takes part in its superview's layout pass ("onDerudUpdateViewLayout").
class ViewLayoutListener
{
public:
    virtual ~ViewLayoutListener() = default;
    virtual void OnDerudUpdateViewLayout() = 0;
};

class View
{
public:
    explicit View(const Rect& frame = Rect());
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // Whether changes of views animate (the platform's switch for all views; on by default).
    static void SetAnimationsEnabled(bool on);
    static bool AreAnimationsEnabled();

    Rect GetFrame() const { return m_Frame; }
    void SetFrame(const Rect& frame);
    Rect GetBounds() const { return MakeRect(0, 0, m_Frame.size.width, m_Frame.size.height); }
    float GetContentScaleFactor() const { return m_ContentScale; }
    void SetContentScaleFactor(float scale);
    int GetAutoresizingMask() const { return m_AutoresizingMask; }
    void SetAutoresizingMask(int mask) { m_AutoresizingMask = mask; }
    bool IsHidden() const { return m_Hidden; }
    void SetHidden(bool hidden) { m_Hidden = hidden; }
    // RGBA, 0 to 1; transparent (the default) draws nothing of its own.
    struct Color
    {
        float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
    };
    Color GetBackgroundColor() const { return m_Background; }
    void SetBackgroundColor(const Color& color) { m_Background = color; }
    void SetMultipleTouchEnabled(bool on) { m_MultipleTouch = on; }
    void SetExclusiveTouch(bool on) { m_ExclusiveTouch = on; }
    bool IsMultipleTouchEnabled() const { return m_MultipleTouch; }
    bool IsExclusiveTouch() const { return m_ExclusiveTouch; }
    void SetAccessibilityDirectInteraction(bool on) { m_DirectInteraction = on; }
    bool AllowsDirectInteraction() const { return m_DirectInteraction; }

    Layer* GetLayer();
    void AddSubview(View* view);
    void RemoveFromSuperview();
    View* GetSuperview() const { return m_Superview; }
    const std::vector<View*>& GetSubviews() const { return m_Subviews; }

    // What the compositor draws for a non-rendering view: an image scaled over the frame, or a
    // spinner; a rendering view shows the last presented frame instead.
    void SetImage(std::shared_ptr<const Image> image) { m_Image = std::move(image); }
    const std::shared_ptr<const Image>& GetImage() const { return m_Image; }
    // The view's transform as the compositor applies it: quarter turns about the frame's centre
    // (positive = clockwise on screen), the content drawn over the unrotated bounds.
    void SetQuarterTurns(int turns) { m_QuarterTurns = ((turns % 4) + 4) % 4; }
    int GetQuarterTurns() const { return m_QuarterTurns; }
    // Rendering views and snapshots show the last presented frame.
    void SetShowsPresentedFrame(bool on) { m_ShowsPresentedFrame = on; }
    bool ShowsPresentedFrame() const { return m_ShowsPresentedFrame; }

    // Content a view draws itself (text fields, bars): an image of `width` x `height` pixels at
    // `scale` pixels per point, blended over the view's frame by the compositor. Empty (the
    // default) draws nothing.
    virtual Image DrawContent(int width, int height, float scale) const
    {
        (void)width, (void)height, (void)scale;
        return Image();
    }

    // The layout pass: LayoutSubviews once, then the subviews' passes.
    void LayoutIfNeeded();
    void SetNeedsLayout() { m_NeedsLayout = true; }
    virtual void LayoutSubviews() {}

protected:
    virtual std::unique_ptr<Layer> MakeLayer() { return std::make_unique<Layer>(); }
    void UpdateLayerGeometry();

private:
    Rect m_Frame;
    float m_ContentScale = 1.0f;
    int m_AutoresizingMask = 0;
    bool m_Hidden = false;
    Color m_Background;
    bool m_MultipleTouch = false;
    bool m_ExclusiveTouch = false;
    bool m_DirectInteraction = false;
    bool m_NeedsLayout = true;
    bool m_ShowsPresentedFrame = false;
    int m_QuarterTurns = 0;
    std::unique_ptr<Layer> m_Layer;
    View* m_Superview = nullptr;
    std::vector<View*> m_Subviews;
    std::shared_ptr<const Image> m_Image;
};

// An activity indicator: the compositor draws a spinner while it animates.
class ActivityIndicatorView : public View
{
public:
    explicit ActivityIndicatorView(int style) : m_Style(style) {}
    int GetStyle() const { return m_Style; }
    void StartAnimating() { m_Animating = true; }
    void StopAnimating() { m_Animating = false; }
    bool IsAnimating() const { return m_Animating; }

private:
    int m_Style;
    bool m_Animating = false;
};
}
