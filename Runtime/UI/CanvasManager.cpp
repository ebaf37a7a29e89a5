/*
 * Keeps the ordered list of canvases and, per canvas, the set of renderers waiting to be
 * synchronised. Initialisation puts plain functions into the player loop's slots, and these reach
 * the single instance through a global pointer. Before rendering, the script event runs first and
 * the listed canvases then update their batches. The emit and overlay passes walk the list in its
 * stored order and pick canvases by render mode, so that order decides which canvas is handled
 * first. Each pass sets the shared depth-test property before it calls a canvas.
 */
#include "Runtime/UI/CanvasManager.h"

#include <algorithm>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/CameraUtil.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasRenderer.h"

namespace UI
{
namespace
{
// Null before initialisation and after cleanup; the forwarding functions below then do nothing.
CanvasManager* gCanvasManager = nullptr;
WillRenderCanvasesFunction gSendWillRenderCanvases = nullptr;

// What "derud_GUIZTestMode" takes: less-or-equal in the world, always over the screen.
constexpr float kZTestLessEqual = 4.0f;
constexpr float kZTestAlways = 8.0f;

void SetGUIZTestMode(float mode)
{
    // The name is set up on the first call and kept for later ones, so the string is passed to
    // Init only while the name is not valid.
    static DuvoraDod::FastPropertyName name;
    if (!name.IsValid())
        name.Init("derud_GUIZTestMode");
    // Until the pass context exists the mode is dropped, not remembered; the next pass sets its
    // own.
    if (g_SharedPassContext.IsInitialized())
        g_SharedPassContext->properties.SetFloat(name, mode, false);
}

namespace CanvasManagerEmitWorldGeometry
{
// The slots take free functions without an object, so this one and its siblings look up the
// instance at call time.
void Forward()
{
    if (gCanvasManager != nullptr)
        gCanvasManager->EmitWorldGeometry();
}
}
namespace CanvasmanagerEmitScreenSpaceCameraGeometry
{
void Forward()
{
    if (gCanvasManager != nullptr)
        gCanvasManager->EmitScreenSpaceCamerasGeometry();
}
}
namespace CanvasManagerRenderOverlays
{
void Forward(int display)
{
    if (gCanvasManager != nullptr)
        gCanvasManager->RenderOverlays(display);
}
}
namespace UpdateCanvasRectTransform
{
void Forward()
{
    if (gCanvasManager != nullptr)
        gCanvasManager->UpdateCanvasRectTransform();
}
}
namespace AlignCanvasRectTransformWithCamera
{
void Forward()
{
    if (gCanvasManager != nullptr)
        gCanvasManager->AlignCanvasRectTransformWithCamera();
}
}
namespace WillRenderCanvases
{
void Forward()
{
    if (gCanvasManager != nullptr)
        gCanvasManager->WillRenderCanvases();
}
}

const Canvas& SortingRootOf(const Canvas* canvas)
{
    return canvas->GetSortingRoot();
}
}

bool CompareFunc(const Canvas* a, const Canvas* b)
{
    const RenderMode ma = a->GetRenderMode();
    const RenderMode mb = b->GetRenderMode();
    // Canvases of different modes count as equal here, which only works when the caller compares
    // within one mode.
    if (ma != mb)
        return false;
    // The farther plane comes first: a canvas at distance 100 precedes one at 10, giving
    // back-to-front order.
    if (ma == kScreenSpaceCamera)
        return a->GetPlaneDistance() > b->GetPlaneDistance();
    // World canvases all compare equal, so a stable sort leaves them in the order they were
    // listed.
    if (ma == kWorldSpace)
        return false;
    // The order is read from the sorting root, not from the canvas itself, with lower values
    // first.
    return SortingRootOf(a).GetSortingOrder() < SortingRootOf(b).GetSortingOrder();
}

void SortCanvasList(std::vector<Canvas*>& canvases)
{
    // Relies on the render mode values running without gaps from overlay to world space.
    for (int mode = kScreenSpaceOverlay; mode <= kWorldSpace; ++mode)
    {
        // For a list of world, overlay 5, camera, overlay 1, the overlay places are 1 and 3. After
        // sorting, overlay 1 goes to place 1 and overlay 5 to place 3, while the other two stay
        // where they are.
        std::vector<size_t> places;
        std::vector<Canvas*> members;
        for (size_t i = 0; i < canvases.size(); ++i)
        {
            if (canvases[i]->GetRenderMode() == mode)
            {
                places.push_back(i);
                members.push_back(canvases[i]);
            }
        }
        // Stability keeps canvases with equal keys in their earlier order, so repeated sorts don't
        // swap them.
        std::stable_sort(members.begin(), members.end(), &CompareFunc);
        for (size_t i = 0; i < places.size(); ++i)
            canvases[places[i]] = members[i];
    }
}

void CanvasManager::AddCanvas(Canvas* canvas)
{
    if (canvas == nullptr || Contains(canvas))
        return;
    if (canvas->GetRenderMode() != kScreenSpaceOverlay)
    {
        // Other modes go to the end; plane distance is not looked at until SortList runs.
        m_Canvases.push_back(canvas);
        return;
    }
    const int order = SortingRootOf(canvas).GetSortingOrder();
    // Stops at the first strictly greater order, so a new canvas lands behind its equals: 2 added
    // to 0, 2, 5 goes just before the 5. Listed canvases of the other modes count in this search
    // too.
    auto it = std::find_if(m_Canvases.begin(), m_Canvases.end(),
                           [order](const Canvas* listed) { return SortingRootOf(listed).GetSortingOrder() > order; });
    m_Canvases.insert(it, canvas);
}

void CanvasManager::RemoveCanvas(Canvas* canvas)
{
    auto it = std::find(m_Canvases.begin(), m_Canvases.end(), canvas);
    if (it != m_Canvases.end())
        m_Canvases.erase(it);
    // The map is keyed by raw pointer, so the entry has to go along with the canvas.
    m_DirtyRenderers.erase(canvas);
}

bool CanvasManager::Contains(const Canvas* canvas) const
{
    return std::find(m_Canvases.begin(), m_Canvases.end(), canvas) != m_Canvases.end();
}

void CanvasManager::SortList()
{
    SortCanvasList(m_Canvases);
}

int CanvasManager::GetRenderOrder(const Canvas* canvas) const
{
    auto it = std::find(m_Canvases.begin(), m_Canvases.end(), canvas);
    // A canvas that is not listed yields the list's size: 3 when three are listed.
    return (int)(it - m_Canvases.begin());
}

void CanvasManager::MarkAllCanvasesDirty()
{
    for (Canvas* canvas : m_Canvases)
        canvas->MarkOrderDirtyRecursive();
}

void CanvasManager::AddDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer)
{
    // The live test has to come first, since the later ones dereference the canvas.
    if (!Canvas::IsLive(canvas) || canvas->GetGameObjectPtr() == nullptr || !canvas->GetGameObject().IsActive())
        return;
    // The first renderer creates the canvas's entry; adding the same one again changes nothing.
    m_DirtyRenderers[canvas].insert(renderer);
}

void CanvasManager::RemoveDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer)
{
    if (canvas == nullptr)
        return;
    auto it = m_DirtyRenderers.find(canvas);
    // The entry stays even if its set becomes empty; the count is 0 either way.
    if (it != m_DirtyRenderers.end())
        it->second.erase(renderer);
}

void CanvasManager::RemoveAllDirtyRenderers(Canvas* canvas)
{
    if (canvas != nullptr)
        m_DirtyRenderers.erase(canvas);
}

size_t CanvasManager::GetDirtyRendererCount(Canvas* canvas) const
{
    auto it = m_DirtyRenderers.find(canvas);
    return it != m_DirtyRenderers.end() ? it->second.size() : 0;
}

void CanvasManager::UpdateDirtyRenderers(Canvas* canvas)
{
    auto it = m_DirtyRenderers.find(canvas);
    if (it == m_DirtyRenderers.end())
        return;
    // A renderer that is not synchronised (inactive) stays dirty but leaves the set: it is
    // queued again by its next change or activation.
    std::set<CanvasRenderer*> renderers;
    // Emptying the stored set before the loop means a renderer queued during synchronisation waits
    // for the next call and doesn't disturb this iteration.
    renderers.swap(it->second);
    for (CanvasRenderer* renderer : renderers)
        renderer->SyncDirtyElements();
}

void CanvasManager::WillRenderCanvases()
{
    // Runs before the batches are updated, so changes made by the handlers can still go into them.
    if (gSendWillRenderCanvases != nullptr)
        gSendWillRenderCanvases();
    // Handlers may add or remove canvases.
    const std::vector<Canvas*> canvases = m_Canvases;
    // The copy may still hold a canvas that has left the list since it was taken. Contains
    // compares addresses only, so such a canvas is skipped without being dereferenced.
    for (Canvas* canvas : canvases)
        if (Contains(canvas))
            canvas->UpdateBatches(false);
}

void CanvasManager::UpdateCanvasRectTransform()
{
    const std::vector<Canvas*> canvases = m_Canvases;
    for (Canvas* canvas : canvases)
        canvas->UpdateCanvasRectTransform(false);
}

void CanvasManager::AlignCanvasRectTransformWithCamera()
{
    const std::vector<Canvas*> canvases = m_Canvases;
    for (Canvas* canvas : canvases)
        if (canvas->GetRenderMode() == kScreenSpaceCamera)
            canvas->AlignCanvasRectTransformWithCamera();
}

void CanvasManager::EmitWorldGeometry()
{
    // RenderOverlays leaves this shared property at 8, so the world and camera passes have to set
    // it back to 4 first.
    SetGUIZTestMode(kZTestLessEqual);
    // The same variable, 0 at the start of each pass, is handed to the canvases in list order.
    uint16_t depth = 0;
    for (Canvas* canvas : m_Canvases)
        if (canvas->GetRenderMode() == kWorldSpace)
            canvas->EmitWorldGeometry(nullptr, depth, false);
}

void CanvasManager::EmitScreenSpaceCamerasGeometry()
{
    SetGUIZTestMode(kZTestLessEqual);
    uint16_t depth = 0;
    // Each canvas gets its own camera here, where the world pass hands over null.
    for (Canvas* canvas : m_Canvases)
        if (canvas->GetRenderMode() == kScreenSpaceCamera)
            canvas->EmitWorldGeometry(canvas->GetCamera(), depth, false);
}

void CanvasManager::EmitGeometryForCamera(Camera* camera)
{
    SetGUIZTestMode(kZTestLessEqual);
    uint16_t depth = 0;
    for (Canvas* canvas : m_Canvases)
    {
        const RenderMode mode = canvas->GetRenderMode();
        // World canvases go to whichever camera is being rendered, camera canvases only to the one
        // they are assigned to. The last argument is true here and false in the two player loop
        // passes.
        if (mode == kWorldSpace || (mode == kScreenSpaceCamera && canvas->GetCamera() == camera))
            canvas->EmitWorldGeometry(camera, depth, true);
    }
}

void CanvasManager::EmitDataForCamera(Camera* camera)
{
    if (gCanvasManager != nullptr)
        gCanvasManager->EmitGeometryForCamera(camera);
}

void CanvasManager::RenderOverlays(int display)
{
    if (!IsGfxDevice())
        return;
    const ScreenManager* screen = GetScreenManagerPtr();
    const float width = screen != nullptr ? (float)screen->GetWidth() : 0.0f;
    const float height = screen != nullptr ? (float)screen->GetHeight() : 0.0f;
    SetGLViewport(Rectf(0, 0, width, height));
    GfxDevice& device = GetGfxDevice();
    // The size is 0 without a screen manager, and the test keeps the divisions below from running
    // on it. A 100 by 50 screen gives (100, 50, 1.01, 1.02).
    if (width > 0 && height > 0)
        device.GetBuiltinParamValues().SetVectorParam(kShaderVecScreenParams,
                                                      Vector4f(width, height, 1.0f + 1.0f / width, 1.0f + 1.0f / height));
    SetGUIZTestMode(kZTestAlways);
    const std::vector<Canvas*> canvases = m_Canvases;
    for (Canvas* canvas : canvases)
        if (canvas->GetTargetDisplay() == display && canvas->GetRenderMode() == kScreenSpaceOverlay)
            canvas->RenderOverlays();
}

void InitializeCanvasManager()
{
    // A second call keeps the existing instance together with its lists.
    if (gCanvasManager == nullptr)
        gCanvasManager = DERUD_NEW(CanvasManager, kMemManager)();
    gPlayerLoopCallbacks.CanvasManagerEmitWorldGeometry = &CanvasManagerEmitWorldGeometry::Forward;
    gPlayerLoopCallbacks.CanvasmanagerEmitScreenSpaceCameraGeometry = &CanvasmanagerEmitScreenSpaceCameraGeometry::Forward;
    gPlayerLoopCallbacks.CanvasManagerRenderOverlays = &CanvasManagerRenderOverlays::Forward;
    gPlayerLoopCallbacks.UpdateCanvasRectTransform = &UpdateCanvasRectTransform::Forward;
    gPlayerLoopCallbacks.AlignCanvasRectTransformWithCamera = &AlignCanvasRectTransformWithCamera::Forward;
    gPlayerLoopCallbacks.WillRenderCanvases = &WillRenderCanvases::Forward;
    GlobalCallbacks::Get().cameraStandaloneRender.Register(&CanvasManager::EmitDataForCamera);
}

void CleanupCanvasManager()
{
    // Unregistered first, so the camera callback is gone before the instance is deleted.
    GlobalCallbacks::Get().cameraStandaloneRender.Unregister(&CanvasManager::EmitDataForCamera);
    PlayerLoopCallbacks& slots = gPlayerLoopCallbacks;
    // A slot is emptied only while it still holds the function installed above; one that was
    // replaced in the meantime is left alone.
    if (slots.CanvasManagerEmitWorldGeometry == &CanvasManagerEmitWorldGeometry::Forward)
        slots.CanvasManagerEmitWorldGeometry = nullptr;
    if (slots.CanvasmanagerEmitScreenSpaceCameraGeometry == &CanvasmanagerEmitScreenSpaceCameraGeometry::Forward)
        slots.CanvasmanagerEmitScreenSpaceCameraGeometry = nullptr;
    if (slots.CanvasManagerRenderOverlays == &CanvasManagerRenderOverlays::Forward)
        slots.CanvasManagerRenderOverlays = nullptr;
    if (slots.UpdateCanvasRectTransform == &UpdateCanvasRectTransform::Forward)
        slots.UpdateCanvasRectTransform = nullptr;
    if (slots.AlignCanvasRectTransformWithCamera == &AlignCanvasRectTransformWithCamera::Forward)
        slots.AlignCanvasRectTransformWithCamera = nullptr;
    if (slots.WillRenderCanvases == &WillRenderCanvases::Forward)
        slots.WillRenderCanvases = nullptr;
    if (gCanvasManager != nullptr)
        DERUD_DELETE(gCanvasManager, kMemManager);
    // The null pointer is what lets a later initialisation build a new instance.
    gCanvasManager = nullptr;
}

CanvasManager& GetCanvasManager()
{
    // Creating on demand also fills the player loop slots, so a call after cleanup brings all of
    // it back. Code that runs during shutdown should use GetCanvasManagerPtr, which never creates.
    if (gCanvasManager == nullptr)
        InitializeCanvasManager();
    return *gCanvasManager;
}

CanvasManager* GetCanvasManagerPtr()
{
    return gCanvasManager;
}

void SetSendWillRenderCanvasesFunction(WillRenderCanvasesFunction function)
{
    // Independent of the instance: cleanup does not reset it, so the function stays until another
    // call replaces it or passes null.
    gSendWillRenderCanvases = function;
}
}
