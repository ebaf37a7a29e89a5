// The unused-asset sweep and a scene's render settings: the settings and the skybox only they
// hold are the scene's, and stay; an asset nothing holds goes.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Camera/Lighting/Tests/LightTestSupport.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Resources/GarbageCollectSharedAssets.h"
#include "Runtime/SceneManager/SceneManager.h"
#include "Runtime/Shaders/Material/Material.h"

namespace
{
class RenderSettingsSweepTest : public ::testing::Test
{
protected:
    // The members are built before this body runs, so the device handed over here already exists.
    // It is set before the scene manager starts, and the destructor undoes the two in reverse.
    RenderSettingsSweepTest()
    {
        SetGfxDevice(&m_Device);
        StaticInitializeRuntimeSceneManager(nullptr);
    }
    ~RenderSettingsSweepTest() override
    {
        StaticDestroyRuntimeSceneManager(nullptr);
        SetGfxDevice(nullptr);
    }

    lighttest::ScopedLightingModel m_Model;
    RecordingGfxDevice m_Device;
};

TEST_F(RenderSettingsSweepTest, TheSkyboxOnlyTheScenesRenderSettingsHoldSurvivesTheSweep)
{
    RuntimeSceneManager& manager = GetSceneManager();
    DerudScene* scene = manager.CreateScene();
    // A scene counts its own managers from zero, so the first scene-level index is taken off the
    // index the manager has in the whole context.
    const int settingsID = scene->GetLevelGameManagerID(ManagerContext::kRenderSettings - ManagerContext::kSceneSettings);
    RenderSettings* settings = dynamic_pptr_cast<RenderSettings>(Object::IDToPointer(settingsID));
    ASSERT_NE(nullptr, settings);
    Derud::Material* sky = CreateObjectFromCode<Derud::Material>();
    // The control: nothing refers to this material, so its loss shows that the sweep collects
    // materials and that the other one stayed because of the settings.
    Derud::Material* loose = CreateObjectFromCode<Derud::Material>();
    // The IDs are read while both objects exist. A later lookup by ID tells a collected object
    // from a live one without touching a dangling pointer.
    const int skyID = sky->GetInstanceID();
    const int looseID = loose->GetInstanceID();
    settings->SetSkyboxMaterial(sky);

    GarbageCollectSharedAssets(false);
    EXPECT_EQ(settings, Object::IDToPointer(settingsID));
    EXPECT_EQ(sky, Object::IDToPointer(skyID));
    EXPECT_EQ(sky, settings->GetSkyboxMaterial());
    EXPECT_EQ(nullptr, Object::IDToPointer(looseID)) << "the sweep ran";

    // Once the scene is gone, its settings no longer keep the skybox.
    scene->UnloadLevelGameManagers();
    manager.RemoveScene(scene);
    GarbageCollectSharedAssets(false);
    EXPECT_EQ(nullptr, Object::IDToPointer(skyID));
}
}
