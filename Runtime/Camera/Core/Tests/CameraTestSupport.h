#pragma once

// The object model with the render manager (made by the graphics settings' class initialiser)
// and a headless screen of 1024 x 768; cameras on game objects with a transform.
#include <gtest/gtest.h>

#include <memory>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/RenderManager.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshVertexFormat.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Transform.h"

namespace camera_test
{
inline ScopedObjectModel::Options ModelOptions()
{
    ScopedObjectModel::Options options;
    options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
    return options;
}

class CameraTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Model = std::make_unique<ScopedObjectModel>(ModelOptions());
        InitScreenManager();
        ASSERT_NE(nullptr, GetRenderManagerPtr());
    }

    void TearDown() override
    {
        m_Model.reset();
        ReleaseScreenManager();
    }

    static Camera& MakeCamera(const char* name = "Camera", const Vector3f& position = Vector3f(0, 0, 0))
    {
        Derud::GameObject& go = CreateGameObject(name, "Transform", "Camera", nullptr);
        go.QueryComponent<Transform>()->SetPosition(position);
        return *go.QueryComponent<Camera>();
    }

    std::unique_ptr<ScopedObjectModel> m_Model;
};

// The same on a device of its own (the null device, or one that notes its calls), with the game
// objects' message handlers built: renderer components that need no pixels.
template<class Device>
class DeviceCameraTest : public CameraTest
{
protected:
    // The mesh formats cache each device's vertex declarations: they are forgotten whenever the
    // device is swapped, or the null device's (deleted with it) would be handed to the next
    // test's device.
    void SetUp() override
    {
        m_Previous = GetUncheckedGfxDevice();
        GetMeshVertexFormatManager().ClearDeclarationCaches();
        SetGfxDevice(&m_Device);
        CameraTest::SetUp();
        Derud::GameObject::InitializeMessageHandlers();
    }
    void TearDown() override
    {
        CameraTest::TearDown();
        GetMeshVertexFormatManager().ClearDeclarationCaches();
        SetGfxDevice(m_Previous);
    }

    Device m_Device;
    GfxDevice* m_Previous = nullptr;
};

class NullDeviceCameraTest : public DeviceCameraTest<NullGfxDevice>
{
};
}
