/*
 * Keeps the view tree linked both ways and the layer's geometry in step with its view. Frame and
 * scale changes go through UpdateLayerGeometry, which does nothing until GetLayer has made the
 * layer and then copies the current values. A changed frame also marks the view for the next
 * layout pass.
 */
#include "Host/UI/View.h"

#include <algorithm>

namespace host
{
namespace
{
bool s_AnimationsEnabled = true;
}

void View::SetAnimationsEnabled(bool on) { s_AnimationsEnabled = on; }
bool View::AreAnimationsEnabled() { return s_AnimationsEnabled; }

View::View(const Rect& frame) : m_Frame(frame) {}

View::~View()
{
    // Both links are cut, so neither the superview nor a surviving child keeps a pointer to this
    // view.
    RemoveFromSuperview();
    for (View* child : m_Subviews)
        child->m_Superview = nullptr;
}

void View::SetFrame(const Rect& frame)
{
    if (frame == m_Frame)
        return;
    m_Frame = frame;
    m_NeedsLayout = true;
    UpdateLayerGeometry();
}

void View::SetContentScaleFactor(float scale)
{
    m_ContentScale = scale;
    UpdateLayerGeometry();
}

Layer* View::GetLayer()
{
    if (!m_Layer)
    {
        m_Layer = MakeLayer();
        if (!m_Layer)
            m_Layer = std::make_unique<Layer>();
        UpdateLayerGeometry();
    }
    return m_Layer.get();
}

void View::UpdateLayerGeometry()
{
    if (!m_Layer)
        return;
    m_Layer->SetBounds(GetBounds());
    m_Layer->SetContentsScale(m_ContentScale);
}

void View::AddSubview(View* view)
{
    if (!view || view == this)
        return;
    // Detaching first keeps a view in one list, once; adding it again moves it to the end.
    view->RemoveFromSuperview();
    view->m_Superview = this;
    m_Subviews.push_back(view);
}

void View::RemoveFromSuperview()
{
    if (!m_Superview)
        return;
    auto& siblings = m_Superview->m_Subviews;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    m_Superview = nullptr;
}

void View::LayoutIfNeeded()
{
    if (m_NeedsLayout)
    {
        // Cleared before the call, so a request made during LayoutSubviews survives for the next
        // pass.
        m_NeedsLayout = false;
        LayoutSubviews();
    }
    // Iterates over a copy, because a child's layout may change this list.
    const std::vector<View*> children = m_Subviews;
    for (View* child : children)
        child->LayoutIfNeeded();
}
}
