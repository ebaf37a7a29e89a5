#pragma once

#include <functional>

#include "Host/UI/View.h"

// The host compositor: what a window shows, as one RGBA image of the window's pixel size (its
// frame times the screen scale), rows top-down. It draws the views that do not render (images
// scaled over their frames, a spinner for an animating activity indicator, the content views
// draw themselves) and, for views that show the presented frame, that frame scaled over them. Hidden views and their subviews are
// skipped. A view's quarter turns apply to its content and its subviews' content (not to their
// positions: the shell turns only whole-window views). Any thread, on views nobody changes
// meanwhile.
namespace host
{
class Window;
// `presented` may be null or empty (such views stay black).
Image ComposeWindow(Window& window, float scale, const Image* presented);

// The window's host views over a frame already presented, as the window shows them: `frame` is
// that frame, `width` x `height` pixels (rows top-down) covering the whole window, and the views
// that lie over the rendering views (the last shown view showing the presented frame, in
// painter's order) are drawn onto it; those under it are covered by the frame. `load` fills
// `frame` with the presented pixels and runs once, before the first paint: when no view paints
// over the frame (the usual case) it never runs, nothing is drawn and the answer is false, at the
// cost of one walk over the views. False too when `load` fails (then `frame` is not drawn on).
bool ComposeOverPresentedFrame(Window& window, int width, int height, Image& frame, const std::function<bool(Image&)>& load);

// Blends `rgba` (straight alpha) over the pixels of a w x h rectangle at (x0, y0), clipped to the
// image; the covered pixels' alpha grows as paint over them would. Views drawing their own
// content fill with it as the compositor fills backgrounds.
void FillRect(Image& target, const uint8_t rgba[4], int x0, int y0, int w, int h);
}
