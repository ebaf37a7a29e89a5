#pragma once

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

class PreloadManagerOperation;
class Texture;
class Transform;
namespace Derud
{
class GameObject;
}

// The splash a VR device shows while the first scene loads: a camera and one or two textured
// quads in front of it, shown for a fixed time and until the first scene's background load has
// run; then the quads disappear, the scene may activate, and the device's poses are reset.
// Not started -> started (objects built, load running) -> logo hidden -> finished. Main thread.
class VRSplashScreen
{
public:
    VRSplashScreen(bool loadAsync, double duration, const ColorRGBAf& background, const Vector3f& position, float scale);
    ~VRSplashScreen();
    VRSplashScreen(const VRSplashScreen&) = delete;
    VRSplashScreen& operator=(const VRSplashScreen&) = delete;

    // True while the splash runs.
    bool Update();

    Derud::GameObject* GetCameraObject() const { return m_CameraObject; }
    Derud::GameObject* GetRootObject() const { return m_RootObject; }
    bool GetStarted() const { return m_Started; }
    bool GetLogoVisible() const { return m_LogoVisible; }
    int GetLogoMaterial() const { return m_LogoMaterial; }
    int GetTextMaterial() const { return m_TextMaterial; }

    // How the splash starts and ends the first scene (the player's start-up functions unless a
    // test installs its own).
    struct SceneLoading
    {
        // Starts the first scene; in the background it returns the operation (the caller owns one
        // reference), else null.
        PreloadManagerOperation* (*startFirstScene)(bool async);
        void (*unloadGameScene)();
    };
    static void SetSceneLoading(const SceneLoading* loading);

private:
    void CreateSplashObjects();
    int CreateSplashQuad(Transform& parent, Texture* texture, const Vector3f& position, const Vector3f& scale);
    void Forget();

    Derud::GameObject* m_CameraObject = nullptr;
    Derud::GameObject* m_RootObject = nullptr;
    PreloadManagerOperation* m_LoadOperation = nullptr;
    int m_LogoMaterial = 0;
    int m_TextMaterial = 0;
    int m_QuadMeshID = 0;  // the splash's own copy of the built-in quad
    bool m_Started = false;
    bool m_LogoVisible = true;
    bool m_LoadAsync;
    double m_StartTime = 0.0;
    double m_Duration;
};
