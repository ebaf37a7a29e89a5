#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Host/UI/View.h"

// An interface file of the bundle ("<name>.nib"): on this machine a property list whose root
// dictionary holds "objects", the array of its top-level view descriptions. A description is a
// dictionary:
//   "class"            "UIView" (also any class this loader does not know) or "UIImageView"
//   "frame"            array of four reals: x, y, width, height in points
//   "backgroundColor"  array of four reals: red, green, blue, alpha from 0 to 1
//   "image"            an image view's image: a PNG file name (without ".png") in the folder
//                      the loader is given; a missing image leaves the view empty
//   "subviews"         array of descriptions, added in order
// Main thread only.
namespace host
{
// A view loaded from an interface file: it owns the views loaded under it.
class InterfaceFileView : public View
{
public:
    using View::View;
    ~InterfaceFileView() override;
    void Adopt(std::unique_ptr<View> child);

private:
    std::vector<std::unique_ptr<View>> m_Children;
};

// Loads the file's top-level views, in order, into `topLevel`. False with a one-line `error`
// (and nothing loaded) when the file is missing, no property list, or describes no views.
bool LoadInterfaceFile(const std::string& path, const std::string& imageFolder,
                       std::vector<std::unique_ptr<View>>& topLevel, std::string& error);
}
