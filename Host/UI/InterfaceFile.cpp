/*
 * Turns a property list into trees of views. The loader walks the top-level descriptions and
 * recurses into their subviews, completing each view before its parent adopts it. Ownership runs
 * down the tree through the adopted children, so an error at any depth frees what was built so far
 * and the caller gets either every top-level view or none.
 */
#include "Host/UI/InterfaceFile.h"

#include "Host/PropertyList/PropertyList.h"
#include "Host/UI/ImageFile.h"

namespace host
{
InterfaceFileView::~InterfaceFileView()
{
    // Children leave first, so none outlives the view that lists it.
    while (!m_Children.empty())
    {
        m_Children.back()->RemoveFromSuperview();
        m_Children.pop_back();
    }
}

// AddSubview gets a bare pointer while m_Children holds the ownership; the destructor walks
// m_Children to detach each child and then delete it.
void InterfaceFileView::Adopt(std::unique_ptr<View> child)
{
    AddSubview(child.get());
    m_Children.push_back(std::move(child));
}

namespace
{
// Takes integers as well as reals, so a frame written 0, 0, 320, 480 works. The count must match
// exactly. On false, `out` may already hold the leading elements, so callers must not use it.
bool ReadReals(const PlistValue* value, float* out, size_t count)
{
    if (value == nullptr || value->GetType() != PlistValue::kArray || value->GetArray().size() != count)
        return false;
    for (size_t i = 0; i < count; ++i)
    {
        const PlistValue& element = value->GetArray()[i];
        if (element.GetType() == PlistValue::kReal)
            out[i] = (float)element.GetReal();
        else if (element.GetType() == PlistValue::kInteger)
            out[i] = (float)element.GetInteger();
        else
            return false;
    }
    return true;
}

std::unique_ptr<View> LoadView(const PlistValue& description, const std::string& imageFolder, int depth, std::string& error)
{
    // Deep enough for any screen; a file nesting further is damaged, and the walk stays bounded.
    constexpr int kMaxDepth = 64;
    if (description.GetType() != PlistValue::kDict)
    {
        error = "a view description is no dictionary";
        return nullptr;
    }
    // Top-level views have depth 0, so a view at depth 64 still loads and one at 65 fails the
    // whole file.
    if (depth > kMaxDepth)
    {
        error = "views nested too deep";
        return nullptr;
    }
    float frame[4] = {0, 0, 0, 0};
    // A missing frame is allowed and leaves the zero rectangle; one that is present but malformed
    // is an error.
    if (const PlistValue* value = description.Find("frame"); value != nullptr && !ReadReals(value, frame, 4))
    {
        error = "a frame is not four numbers";
        return nullptr;
    }
    auto view = std::make_unique<InterfaceFileView>(MakeRect(frame[0], frame[1], frame[2], frame[3]));
    float colour[4];
    if (const PlistValue* value = description.Find("backgroundColor"))
    {
        if (!ReadReals(value, colour, 4))
        {
            error = "a background colour is not four numbers";
            return nullptr;
        }
        view->SetBackgroundColor(View::Color{colour[0], colour[1], colour[2], colour[3]});
    }
    if (description.GetString("class", "UIView") == "UIImageView")
    {
        const std::string name = description.GetString("image", "");
        auto image = std::make_shared<Image>();
        std::string imageError;
        // A name with a slash is skipped, which keeps the lookup directly inside the folder. A
        // failed load does not fail the file: imageError is dropped and the view stays without an
        // image.
        if (!name.empty() && name.find('/') == std::string::npos && LoadImagePNG(imageFolder + "/" + name + ".png", *image, imageError))
            view->SetImage(image);
    }
    if (const PlistValue* subviews = description.Find("subviews"))
    {
        if (subviews->GetType() != PlistValue::kArray)
        {
            error = "subviews is no array";
            return nullptr;
        }
        for (const PlistValue& sub : subviews->GetArray())
        {
            std::unique_ptr<View> child = LoadView(sub, imageFolder, depth + 1, error);
            if (!child)
                return nullptr;
            view->Adopt(std::move(child));
        }
    }
    return view;
}
}

bool LoadInterfaceFile(const std::string& path, const std::string& imageFolder, std::vector<std::unique_ptr<View>>& topLevel,
                       std::string& error)
{
    topLevel.clear();
    PlistValue root;
    if (!LoadPropertyList(path, root, error))
        return false;
    const PlistValue* objects = root.Find("objects");
    if (objects == nullptr || objects->GetType() != PlistValue::kArray || objects->GetArray().empty())
    {
        error = path + ": no top-level views";
        return false;
    }
    // Collected locally, so a bad third view discards the first two as well and topLevel stays
    // empty.
    std::vector<std::unique_ptr<View>> loaded;
    for (const PlistValue& description : objects->GetArray())
    {
        std::unique_ptr<View> view = LoadView(description, imageFolder, 0, error);
        if (!view)
        {
            error = path + ": " + error;
            return false;
        }
        loaded.push_back(std::move(view));
    }
    topLevel = std::move(loaded);
    return true;
}
}
