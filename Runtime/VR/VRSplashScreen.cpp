/*
 * Runs the start-up splash as a small state machine stepped by Update. The constructor makes the
 * camera and an empty root; the first Update adds the quads and may start the background load, and
 * later calls wait, hide the logo and hand over to the first scene. With loadAsync the scene is
 * held back by its activation switch; otherwise it is loaded in one go at the end. The scene
 * functions are reached through gSceneLoading, and a null camera pointer marks the finished state.
 */
#include "Runtime/VR/VRSplashScreen.h"

#include <cmath>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeSinceStartup.h"
#include "Runtime/Player/PlayerFirstScene.h"
#include "Runtime/Resources/BuiltinResourceManager.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/PreloadManager/PreloadManagerOperation.h"
#include "Runtime/SceneManager/SceneManager.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/VR/VRDevice.h"

namespace
{
PreloadManagerOperation* StartFirstScene(bool async)
{
    return PlayerStartFirstScene(async);
}

const VRSplashScreen::SceneLoading kPlayerSceneLoading = {&StartFirstScene, &UnloadGameScene};
VRSplashScreen::SceneLoading gSceneLoading = kPlayerSceneLoading;

// Null without player settings or without a chosen picture. The answer decides both the background
// colour and which quads are built.
Texture2D* CustomSplashTexture()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr ? static_cast<Texture2D*>(settings->m_VirtualRealitySplashScreen.Resolve()) : nullptr;
}

template<class T>
T* Builtin(const char* name)
{
    return static_cast<T*>(GetBuiltinResourceManager().GetResource(T::GetClassIDStatic(), name));
}
} // namespace

void VRSplashScreen::SetSceneLoading(const SceneLoading* loading)
{
    // The table is copied, so the caller's struct need not outlive this call.
    gSceneLoading = loading != nullptr ? *loading : kPlayerSceneLoading;
}

VRSplashScreen::VRSplashScreen(bool loadAsync, double duration, const ColorRGBAf& background, const Vector3f& position, float scale)
    : m_LoadAsync(loadAsync), m_Duration(duration)
{
    m_CameraObject = &CreateGameObject("camera", "Transform", "Camera", nullptr);
    Camera& camera = *m_CameraObject->QueryComponent<Camera>();
    camera.SetBackgroundColor(CustomSplashTexture() != nullptr ? ColorRGBAf(0, 0, 0, 0) : background);
    camera.Clear();
    if (IVRDevice* device = GetIVRDevice())
        device->EnterPlayMode();

    m_RootObject = &CreateGameObject("SplashRootObject", "Transform", nullptr);
    Transform& root = *m_RootObject->QueryComponent<Transform>();
    // Parenting to the camera makes the position relative to it; unparenting with the world pose
    // kept then fixes the root in space. With an unrotated, unscaled camera at (1, 2, 0) and
    // position (0, 0, 10), the root stays at (1, 2, 10) even if the camera moves afterwards.
    root.SetParent(m_CameraObject->QueryComponent<Transform>(), Transform::kKeepWorldPose);
    root.SetLocalPosition(position);
    root.SetLocalScale(Vector3f(scale, scale, 1.0f));
    root.SetParent(nullptr, Transform::kKeepWorldPose);
}

VRSplashScreen::~VRSplashScreen()
{
    // Still set only when the splash is destroyed before its load finished; Update clears it after
    // its own release.
    if (m_LoadOperation != nullptr)
        m_LoadOperation->Release();
    // Looked up by ID because the mesh may have been destroyed already, in which case there is
    // nothing to do.
    if (Object* mesh = Object::IDToPointer(m_QuadMeshID))
        DestroySingleObject(mesh);
}

void VRSplashScreen::Forget()
{
    m_CameraObject = nullptr;
    m_RootObject = nullptr;
}

// Takes at most one step a call. With a duration of 2 and a first call at time 10, the quads are
// built at 10, the first call at 12 or later hides the logo if the load is far enough, and the
// call after that begins the hand-over.
bool VRSplashScreen::Update()
{
    if (m_CameraObject == nullptr)
        return false;
    if (!m_Started)
    {
        CreateSplashObjects();
        if (m_LoadAsync)
        {
            m_LoadOperation = gSceneLoading.startFirstScene(true);
            // Keeps the loaded scene from taking over while the logo is still up. Without an
            // operation the later steps treat the load as finished.
            if (m_LoadOperation != nullptr)
                m_LoadOperation->SetAllowSceneActivation(false);
        }
        // Read after the quads are built and the load is started, so that work does not shorten
        // the time shown.
        m_StartTime = GetTimeSinceStartup();
        m_Started = true;
        return true;
    }
    if (GetTimeSinceStartup() - m_StartTime < m_Duration)
        return true;
    if (m_LogoVisible)
    {
        // The logo waits for the background part of the load as well.
        if (m_LoadAsync && m_LoadOperation != nullptr && m_LoadOperation->GetStatus() < PreloadManagerOperation::kPerformed)
            return true;
        m_RootObject->Deactivate();
        m_LogoVisible = false;
        // Returning here leaves at least one update between hiding the logo and letting the scene
        // activate.
        return true;
    }
    if (m_LoadAsync)
    {
        if (m_LoadOperation != nullptr)
        {
            m_LoadOperation->SetAllowSceneActivation(true);
            // Activation takes its own time, so the splash counts as running until the operation
            // reports done.
            if (!m_LoadOperation->IsDone())
                return true;
        }
        Forget();
        if (IVRDevice* device = GetIVRDevice())
            device->InitializePoses();
        if (m_LoadOperation != nullptr)
            m_LoadOperation->Release();
        // Cleared so the destructor does not release the same reference again.
        m_LoadOperation = nullptr;
        return false;
    }
    // The blocking path: no operation exists, and the splash's pointers are dropped before the
    // scene is unloaded.
    Forget();
    gSceneLoading.unloadGameScene();
    gSceneLoading.startFirstScene(false);
    return false;
}

void VRSplashScreen::CreateSplashObjects()
{
    Transform& root = *m_RootObject->QueryComponent<Transform>();
    if (Texture2D* custom = CustomSplashTexture())
    {
        const float w = (float)custom->GetDataWidth();
        const float h = (float)custom->GetDataHeight();
        // Scales the picture to a diagonal of about 1 with its aspect kept: 1920 by 1080 gives n
        // of about 2202.9 and a scale of 0.872 by 0.490. The added 1 keeps the divisor above zero
        // for an empty texture.
        const float n = std::sqrt(w * w + h * h + 1.0f);
        m_LogoMaterial = CreateSplashQuad(root, custom, Vector3f(0, 0, 3), Vector3f(w / n, h / n, 1));
        return;
    }
    m_LogoMaterial = CreateSplashQuad(root, Builtin<Texture2D>("DerudSplash-cube.png"), Vector3f(0, 0, 3), Vector3f(1, 1, 1));
    // Lower and one unit farther away than the logo. With a custom picture this quad is not made
    // and m_TextMaterial stays 0.
    m_TextMaterial = CreateSplashQuad(root, Builtin<Texture2D>("DerudSplash-text.png"), Vector3f(0, -0.75f, 4), Vector3f(1, 0.21f, 1));
}

// Returns the instance ID of the quad's material, or 0 when the shader is not found.
int VRSplashScreen::CreateSplashQuad(Transform& parent, Texture* texture, const Vector3f& position, const Vector3f& scale)
{
    Derud::GameObject& quad = CreateGameObject("Quad", "Transform", "MeshFilter", "MeshRenderer", nullptr);
    Mesh* builtin = Builtin<Mesh>("Quad.fbx");
    // The first quad makes the copy and later ones find it by its ID, so both share one mesh.
    if (builtin != nullptr && Object::IDToPointer(m_QuadMeshID) == nullptr)
    {
        // A copy of the built-in quad with half-grey vertex colours (the GUI texture shader
        // doubles them to the texture's own): the shared built-in mesh stays as it is.
        Mesh* mesh = CreateObjectFromCode<Mesh>();
        mesh->CopyTransformed(*builtin, Matrix4x4f::identity);
        std::vector<ColorRGBA32> colors(mesh->GetVertexCount(), ColorRGBA32(128, 128, 128, 128));
        mesh->SetColors(colors.data(), colors.size());
        m_QuadMeshID = mesh->GetInstanceID();
    }
    if (Mesh* mesh = static_cast<Mesh*>(Object::IDToPointer(m_QuadMeshID)))
        quad.QueryComponent<MeshFilter>()->SetSharedMesh(mesh);
    int materialID = 0;
    if (Shader* shader = Builtin<Shader>("Internal-GUITexture.shader"))
    {
        Derud::Material* material = Derud::Material::CreateMaterial(*shader, 0);
        DuvoraDod::FastPropertyName mainTex;
        mainTex.Init("_MainTex");
        material->SetTexture(mainTex, texture);
        MeshRenderer& renderer = *quad.QueryComponent<MeshRenderer>();
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(material, 0);
        materialID = material->GetInstanceID();
    }
    Transform& transform = *quad.QueryComponent<Transform>();
    // Parent first: keeping the world pose rewrites the local values, so a position and scale set
    // earlier would be lost.
    transform.SetParent(&parent, Transform::kKeepWorldPose);
    transform.SetLocalPosition(position);
    transform.SetLocalScale(scale);
    return materialID;
}
