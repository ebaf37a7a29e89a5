/*
 * Builds a complete canvas world in memory for one test, with helpers that assemble objects in it
 * and run a frame. SetUp installs the recording device before it creates the object model, and the
 * helpers create their objects in that model, so they belong between SetUp and TearDown.
 * MakeElement joins the smaller helpers into something that can be batched: an object, a quad
 * mesh, a material and a texture. Frame then sends the canvases through the manager and waits for
 * their batch jobs, after which a test may read the batches.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/RectTransform.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"

namespace canvastest
{
inline ScopedObjectModel::Options ModelOptions()
{
    ScopedObjectModel::Options options;
    options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
    return options;
}

// One test's object model (with the canvas classes and their manager), the recording device
// and the 1024 x 768 headless screen.
class CanvasTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Previous = GetUncheckedGfxDevice();
        SetGfxDevice(&m_Device);
        m_Model = std::make_unique<ScopedObjectModel>(ModelOptions());
        Derud::GameObject::InitializeMessageHandlers();
        InitScreenManager();
    }
    void TearDown() override
    {
        // The callback and the forced cell size are global. A callback left in place would run in
        // the next test's frame and could reach objects of a model that is gone.
        UI::SetSendWillRenderCanvasesFunction(nullptr);
        UI::Canvas::SetForcedCellSizeForTests(0);
        // Undone in reverse: the objects go while the screen manager and the device still exist.
        // The device is a member of the fixture, so the global pointer must leave it before the
        // fixture is destroyed.
        m_Model.reset();
        ReleaseScreenManager();
        SetGfxDevice(m_Previous);
    }

    // A game object with a RectTransform, below `parent` when given.
    static Derud::GameObject& MakeObject(const char* name, Transform* parent)
    {
        // The parent is set while the object has nothing but its RectTransform; MakeCanvas and
        // MakeElement add their component afterwards, so no canvas or renderer misses the
        // suppressed parent messages.
        Derud::GameObject& go = CreateGameObject(name, "RectTransform", nullptr);
        if (parent != nullptr)
            go.QueryComponent<Transform>()->SetParent(parent, Transform::kNoParentMessages);
        return go;
    }

    static UI::Canvas& MakeCanvas(const char* name, int mode, Transform* parent = nullptr)
    {
        Derud::GameObject& go = MakeObject(name, parent);
        std::string error;
        EXPECT_NE(nullptr, AddComponent(go, CLASS_Canvas, nullptr, &error)) << error;
        UI::Canvas& canvas = *go.QueryComponent<UI::Canvas>();
        // On a nested canvas this changes the mode of the root, so a caller that passes a parent
        // must pass the root's mode as well, unless it means to change the whole tree.
        canvas.SetRenderMode(mode);
        return canvas;
    }

    static Transform& TransformOf(Derud::Component& component) { return *component.QueryComponent<Transform>(); }

    // A quad mesh over (x, y)..(x + w, y + h) at z, white unless colours are given.
    static Mesh* MakeQuadMesh(float x, float y, float w, float h, float z = 0, bool withColors = true)
    {
        Mesh* mesh = CreateObjectFromCode<Mesh>();
        // The corners run lower left, upper left, upper right, lower right. The UVs use the same
        // order, and the two triangles 0-1-2 and 2-3-0 share the diagonal from 0 to 2.
        const Vector3f positions[4] = {Vector3f(x, y, z), Vector3f(x, y + h, z), Vector3f(x + w, y + h, z), Vector3f(x + w, y, z)};
        mesh->SetVertices(positions, 4);
        if (withColors)
        {
            const ColorRGBA32 colors[4] = {ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255),
                                           ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255)};
            mesh->SetColors(colors, 4);
        }
        const Vector2f uvs[4] = {Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0)};
        mesh->SetUv(0, uvs, 4);
        const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
        mesh->SetIndices(indices, 6, 0, kPrimitiveTriangles);
        mesh->RecalculateBounds();
        return mesh;
    }

    // A plain material (a shader without passes: it batches but draws nothing).
    Derud::Material* MakeMaterial()
    {
        if (m_Shader == nullptr)
            m_Shader = CreateObjectFromCode<Shader>();
        return Derud::Material::CreateMaterial(*m_Shader, 61);
    }

    static Texture2D* MakeTexture(int width, int height, TextureFormat format = kTexFormatRGBA32)
    {
        Texture2D* texture = CreateObjectFromCode<Texture2D>();
        EXPECT_TRUE(texture->InitTexture(width, height, format, 0, 1, -1, 0));
        return texture;
    }

    // An element with a quad of its own rect, one material and optionally a texture.
    UI::CanvasRenderer& MakeElement(const char* name, Transform* parent, const Rectf& quad, Derud::Material* material,
                                    Texture* texture = nullptr)
    {
        Derud::GameObject& go = MakeObject(name, parent);
        std::string error;
        EXPECT_NE(nullptr, AddComponent(go, CLASS_CanvasRenderer, nullptr, &error)) << error;
        UI::CanvasRenderer& renderer = *go.QueryComponent<UI::CanvasRenderer>();
        renderer.SetMesh(MakeQuadMesh(quad.x, quad.y, quad.width, quad.height));
        // The count comes first: index 0 is out of bounds, and SetMaterial would be refused, while
        // the renderer has no material slots.
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(material, 0);
        renderer.SetTexture(texture);
        return renderer;
    }

    // The frame's canvas work: will-render, synchronisation and generation, then waiting.
    static void Frame()
    {
        UI::CanvasManager& manager = UI::GetCanvasManager();
        manager.WillRenderCanvases();
        for (UI::Canvas* canvas : manager.GetCanvases())
            WaitAll(*canvas);
    }
    // Goes down the tree because canvases that do not override sorting are not in the manager's
    // list, yet have batches of their own to wait for.
    static void WaitAll(UI::Canvas& canvas)
    {
        UI::WaitOnBatchGeneration(canvas.GetBatches());
        for (UI::Canvas* nested : canvas.GetNestedCanvases())
            WaitAll(*nested);
    }

    RecordingGfxDevice m_Device;
    GfxDevice* m_Previous = nullptr;
    std::unique_ptr<ScopedObjectModel> m_Model;
    Shader* m_Shader = nullptr;
};
}
