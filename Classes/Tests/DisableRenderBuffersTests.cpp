// A display's buffers going away (a disconnected screen; a Metal frame without a drawable
// texture) take the cameras aimed at them back to the screen, and leave the cameras aimed
// elsewhere alone.

#include <gtest/gtest.h>

#include <memory>

#include "Classes/Derud/DerudSurfaceFunctions.h"
#include "Classes/Derud/MetalHelper.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Graphics/ScreenManager.h"

namespace
{
// Gives each test an object model and a screen manager, which cameras need to exist and to fall
// back to the screen.
class DisableRenderBuffersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ScopedObjectModel::Options options;
        options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
        m_Model = std::make_unique<ScopedObjectModel>(options);
        InitScreenManager();
    }

    void TearDown() override
    {
        // The model goes first, so that its cameras are destroyed while the screen manager still
        // exists.
        m_Model.reset();
        ReleaseScreenManager();
    }

    // Makes a camera that renders into raw surfaces with no target texture. The game object owns
    // the camera, so the reference is good only until that object or the model is destroyed.
    static Camera& Aimed(const char* name, RenderSurfaceBase* color, RenderSurfaceBase* depth)
    {
        Derud::GameObject& go = CreateGameObject(name, "Transform", "Camera", nullptr);
        Camera& camera = *go.QueryComponent<Camera>();
        RenderSurfaceHandle colors[1] = {RenderSurfaceHandle(color)};
        camera.SetTargetTextureBuffers(nullptr, 1, colors, RenderSurfaceHandle(depth), nullptr);
        return camera;
    }

    std::unique_ptr<ScopedObjectModel> m_Model;
};

struct Entry
{
    const char* name;
    void (*disable)(RenderSurfaceBase*, RenderSurfaceBase*);
};
// Both graphics APIs have their own entry point and must behave alike, so each test runs through
// the two.
const Entry kEntries[] = {{"OpenGL ES", &DerudDisableRenderBuffers}, {"Metal", &DerudDisableRenderBuffersMTL}};

TEST_F(DisableRenderBuffersTest, CamerasOnTheDisplaysColourOrDepthAreDetachedOthersKeepTheirs)
{
    for (const Entry& entry : kEntries)
    {
        SCOPED_TRACE(entry.name);
        // Local surfaces are enough, since the test tells them apart by address alone.
        RenderSurfaceBase displayColor{}, displayDepth{}, otherColor{}, otherDepth{};
        struct Case
        {
            const char* name;
            RenderSurfaceBase* color;
            RenderSurfaceBase* depth;
            bool detached;
        };
        // One matching buffer is enough to detach a camera: "colour only" has a foreign depth
        // buffer and still loses both targets.
        const Case cases[] = {
            {"both", &displayColor, &displayDepth, true},
            {"colour only", &displayColor, &otherDepth, true},
            {"depth only", &otherColor, &displayDepth, true},
            {"elsewhere", &otherColor, &otherDepth, false},
        };
        Camera* cameras[4] = {};
        for (int i = 0; i < 4; ++i)
            cameras[i] = &Aimed(cases[i].name, cases[i].color, cases[i].depth);

        entry.disable(&displayColor, &displayDepth);

        for (int i = 0; i < 4; ++i)
        {
            const RenderSurfaceBase* color = cameras[i]->GetTargetColorBuffer(0).object;
            const RenderSurfaceBase* depth = cameras[i]->GetTargetDepthBuffer().object;
            if (cases[i].detached)
            {
                // The check is that the display's buffers are gone, without fixing which surfaces
                // the camera now names.
                EXPECT_NE(&displayColor, color) << cases[i].name;
                EXPECT_NE(&displayDepth, depth) << cases[i].name;
                EXPECT_EQ(nullptr, cameras[i]->GetTargetTexture()) << cases[i].name;
            }
            else
            {
                EXPECT_EQ(cases[i].color, color) << cases[i].name;
                EXPECT_EQ(cases[i].depth, depth) << cases[i].name;
            }
        }
        // The cameras may still point at this pass's surfaces, which end with the loop body, and
        // must not be found by the next entry's call.
        for (Camera* camera : cameras)
            DestroyObjectHighLevel(&camera->GetGameObject());
    }
}

// Null arguments mean there is nothing to look for, so a camera with real targets keeps them. One
// camera serves both entries because neither may change it.
TEST_F(DisableRenderBuffersTest, NoBuffersGivenDetachesNoCamera)
{
    RenderSurfaceBase color{}, depth{};
    Camera& camera = Aimed("camera", &color, &depth);
    for (const Entry& entry : kEntries)
    {
        entry.disable(nullptr, nullptr);
        EXPECT_EQ(&color, camera.GetTargetColorBuffer(0).object) << entry.name;
        EXPECT_EQ(&depth, camera.GetTargetDepthBuffer().object) << entry.name;
    }
}
}
