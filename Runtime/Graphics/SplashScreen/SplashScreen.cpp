#include "Runtime/Graphics/SplashScreen/SplashScreen.h"

#include "Runtime/Camera/Core/CameraUtil.h"
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/GraphicsHelper/GraphicsHelper.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/SplashScreen/SplashScreenLayout.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Input/TimeSinceStartup.h"
#include "Runtime/Interfaces/IVRDevice.h"
#include "Runtime/Player/PlayerSplashScreen.h"
#include "Runtime/Resources/BuiltinResourceManager.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace
{
const ColorRGBAf kSplashBackground(34.0f / 255.0f, 44.0f / 255.0f, 55.0f / 255.0f, 1.0f);
Texture2D* gTestCube = nullptr;
Texture2D* gTestText = nullptr;

// Looked up by instance id, so an image the built-in resources lack is silently none (the
// resource lookup would log an error every frame of the splash).
Texture2D* BuiltinTexture(const char* name)
{
    const int id = GetBuiltinResourceManager().GetResourceInstanceID(CLASS_Texture2D, name);
    return id != 0 ? dynamic_pptr_cast<Texture2D>(PPtr<Object>(id).Resolve()) : nullptr;
}

void DrawLogo(const SplashScreenLayout& layout, Texture2D& cube, Texture2D& text, float alpha)
{
    DrawGUITexture(layout.cube, &cube, ColorRGBA32(ColorRGBAf(0.5f, 0.5f, 0.5f, alpha)), nullptr);
    DrawGUITexture(layout.text, &text, ColorRGBA32(ColorRGBAf(1.0f, 1.0f, 1.0f, alpha)), nullptr);
}

// Installed when the engine library loads; the player's overlay pass calls it through the seam.
const bool gInstalled = (SetSplashScreenDrawer(&DrawSplashScreen), true);
}

void DrawSplashScreen(bool)
{
    if (IVRDevice* vr = GetIVRDevice(); vr != nullptr && vr->GetShowVRSplashScreen())
    {
        EndSplashScreenForVRSplash();
        return;
    }
    const float t = (float)(GetTimeSinceStartup() - GetSplashScreenStartTime());
    Texture2D* cube = gTestCube != nullptr ? gTestCube : BuiltinTexture("DerudSplash-cube.png");
    Texture2D* text = gTestText != nullptr ? gTestText : BuiltinTexture("DerudSplash-text.png");
    ScreenManager* screen = GetScreenManagerPtr();
    if (cube == nullptr || text == nullptr || screen == nullptr || !IsGfxDevice())
        return;
    const SplashScreenLayout layout = ComputeSplashScreenLayout((float)screen->GetWidth(), (float)screen->GetHeight());

    GfxDevice& device = GetGfxDevice();
    const bool wasInsideFrame = device.IsInsideFrame();
    if (!wasInsideFrame)
        device.BeginFrame();
    if (!device.IsValidState())
    {
        device.HandleInvalidState();
        // A frame begun here ends here, drawn or not: the device is left as it was found.
        if (!wasInsideFrame)
            device.EndFrame();
        return;
    }
    GraphicsHelper::Clear(kGfxClearAll, kSplashBackground, 1.0f, 0, *g_SharedPassContext);
    {
        DeviceMVPMatricesState savedMatrices(device);
        SetupPixelCorrectCoordinates();
        DrawLogo(layout, *cube, *text, SplashScreenAlpha(t));
        if (!wasInsideFrame)
            device.EndFrame();
        device.SwapDynamicVBOBuffers(DynamicVBO::NextFrame());
    }
}

void SetSplashScreenTextures(Texture2D* cube, Texture2D* text)
{
    gTestCube = cube;
    gTestText = text;
}
