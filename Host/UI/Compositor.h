#pragma once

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

// Blends `rgba` (straight alpha) over the pixels of a w x h rectangle at (x0, y0), clipped to the
// image; the covered pixels' alpha grows as paint over them would. Views drawing their own
// content fill with it as the compositor fills backgrounds.
void FillRect(Image& target, const uint8_t rgba[4], int x0, int y0, int w, int h);
}
