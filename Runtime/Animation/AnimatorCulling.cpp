// The animator's visibility culling: the first renderer of every transform below it is watched;
// while none is visible, culling mode 1 skips the writes and mode 2 the evaluation too (after
// the first). Coming back into view brings the animator up to date at once. Main thread.
#include <algorithm>

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorHumanoid.h"
#include "Runtime/BaseClasses/EventManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/Director/Core/FrameData.h"
#include "Runtime/Director/Core/RecursivePlayableTraverser.h"
#include "Runtime/Director/PlayableController.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Graphics/Renderer/RendererAnimationBinding.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"

void Animator::InitializeVisibilityCulling()
{
    ClearContainedRenderers();
    if (GetGameObjectPtr() == nullptr || !GetGameObject().IsActive())
        return;
    if (m_CullingMode == kNoCulling)
    {
        m_Visible = true;
        return;
    }
    RecomputeContainedRenderersRecurse(*GetGameObject().QueryComponent<Transform>());
    if (m_ContainedRenderers.empty())
        m_Visible = IsAnyRendererVisible();
}

void Animator::RecomputeContainedRenderersRecurse(Transform& transform)
{
    if (Renderer* renderer = transform.GetGameObject().QueryComponent<Renderer>())
    {
        m_ContainedRenderers.push_back(renderer);
        renderer->AddEvent(&AnimatorVisibilityCallback, this);
    }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        RecomputeContainedRenderersRecurse(transform.GetChild(i));
}

void Animator::ClearContainedRenderers()
{
    for (Renderer* renderer : m_ContainedRenderers)
        renderer->RemoveEvent(&AnimatorVisibilityCallback, this);
    m_ContainedRenderers.clear();
}

void Animator::CollectAnimatedRenderers()
{
    for (size_t f = 0; f < m_Bindings.GetFloatCount(); ++f)
    {
        const AnimatorGenericBindings::FloatBinding& binding = m_Bindings.GetFloat(f);
        if (binding.binding.customType != RendererMaterialAnimationBinding::kBindingKind)
            continue;
        const Renderer* renderer = dynamic_cast<const Renderer*>(binding.bound.targetObject);
        if (renderer == nullptr)
            continue;
        // Rebinding (a new graph, an override) lists the same renderers again.
        const int id = renderer->GetInstanceID();
        if (std::find(m_AnimatedRenderers.begin(), m_AnimatedRenderers.end(), id) == m_AnimatedRenderers.end())
            m_AnimatedRenderers.push_back(id);
    }
}

void Animator::ClearRelatedPropertyBlocks()
{
    for (const int id : m_AnimatedRenderers)
        if (Renderer* renderer = dynamic_cast<Renderer*>(Object::IDToPointer(id)))
            renderer->ClearCustomProperties();
    m_AnimatedRenderers.clear();
}

bool Animator::IsAnyRendererVisible() const
{
    for (const Renderer* renderer : m_ContainedRenderers)
        if (renderer->IsVisibleInScene())
            return true;
    return false;
}

void Animator::AnimatorVisibilityCallback(void* userData, void* sender, int event)
{
    Animator& animator = *static_cast<Animator*>(userData);
    Renderer* renderer = static_cast<Renderer*>(static_cast<Object*>(sender));
    if (event == kBecameVisibleEvent)
    {
        animator.SetVisibleRenderers(true);
        return;
    }
    if (event == kWillDestroyEvent)
    {
        std::vector<Renderer*>& renderers = animator.m_ContainedRenderers;
        auto found = std::find(renderers.begin(), renderers.end(), renderer);
        if (found == renderers.end())
            return;
        *found = renderers.back();
        renderers.pop_back();
    }
    else if (event != kBecameInvisibleEvent)
        return;
    animator.SetVisibleRenderers(animator.IsAnyRendererVisible());
}

// Culling mode 2 skipped the evaluation while out of view (the state machines went on): coming
// into view, the animator catches up at once. Its director controller is advanced by the frame's
// step; where it evaluates (culling mode 2, or before its first written step) the state machines
// move by that step and the graph is evaluated; every mode writes what is pending. A graph a
// script plays has no step of its own here (the frame's was taken by its stages already): it
// starts its evaluation afresh and the next frame evaluates it by that frame's step.
void Animator::SetVisibleRenderers(bool visible)
{
    const bool cameIntoView = visible && !m_Visible;
    m_Visible = visible;
    const TimeManager* time = GetTimeManagerPtr();
    PlayableController* controller = GetController();
    if (!cameIntoView || !IsWorldPlaying() || time == nullptr || time->GetDeltaTime() == 0.0f || controller == nullptr ||
        !Prepare())
        return;
    const bool evaluate = m_CullingMode == kCullEvaluation || m_FirstEvaluation;
    m_FirstEvaluation = true;
    if (m_Humanoid != nullptr)
        m_Humanoid->memory->m_FirstEval = true;
    // The pose left from before the animator went out of view is no pose of the catch-up.
    if (evaluate)
        SkeletonPoseReady() = false;
    if (m_ControllerPlayable == nullptr)
        return;
    const float step = time->GetDeltaTime();
    controller->Tick(step);
    if (evaluate && m_BoundPlayable != nullptr)
    {
        m_EvaluationStep = step;
        PrepareBoundGraph(controller->GetFrameData());
    }
    std::vector<Animator*> self{this};
    if (evaluate)
        EvaluateAnimators(self);
    // What the frame's write stage left culled is written now, once: an animator written already
    // this frame and not evaluated again has nothing pending.
    if (IsInitialized())
        WriteAnimators(self);
}

bool Animator::IsCulledFromEvaluation() const
{
    return m_CullingMode == kCullEvaluation && !m_Visible && !m_FirstEvaluation;
}

bool Animator::IsCulledFromWriting() const
{
    return m_CullingMode != kNoCulling && !m_Visible;
}

void Animator::SetCullingMode(int mode)
{
    if (mode == m_CullingMode)
        return;
    m_CullingMode = mode;
    InitializeVisibilityCulling();
}

void Animator::OnAddComponent(void* receiver, int, MessageData& data)
{
    Animator& animator = *static_cast<Animator*>(static_cast<Derud::Component*>(receiver));
    if (dynamic_pptr_cast<Renderer>(data.GetPointer<Object>()) != nullptr)
        animator.InitializeVisibilityCulling();
}
