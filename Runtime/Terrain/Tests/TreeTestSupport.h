/*
 * Makes tree prefabs from small meshes and plain materials, registers them as prototypes in a
 * terrain's tree database, and can put a tree renderer over that terrain. A mesh goes into a
 * prefab, prefabs go into Trees, and Trees leaves the terrain in data, which MakeRenderer
 * dereferences; so a test calls Trees before MakeRenderer. The renderer fixture also changes a
 * global graphics capability for the length of each test.
 */
#pragma once

#include <memory>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"
#include "Runtime/Terrain/TreeRenderer.h"

// Tree prefabs and a tree database over them, for the tree tests.
class TreeTest : public TerrainDataTest
{
protected:
    // A mesh of one box from (-1, 0, -0.5) to (1, 4, 0.5).
    Mesh& MakeMesh()
    {
        Mesh* mesh = CreateObjectFromCode<Mesh>();
        const Vector3f corners[2] = {Vector3f(-1.0f, 0.0f, -0.5f), Vector3f(1.0f, 4.0f, 0.5f)};
        mesh->SetVertices(corners, 2);
        // The triangle repeats corner 0 and so has no area, yet it refers to both corners that
        // span the box.
        const uint16_t indices[3] = {0, 1, 0};
        mesh->SetIndices(indices, 3, 0, kPrimitiveTriangles);
        mesh->RecalculateBounds();
        return *mesh;
    }
    // With materials at 0 the prefab has no material, which the tree database turns down with a
    // warning.
    Derud::GameObject& MakeMeshTree(const char* name, int materials = 1)
    {
        Derud::GameObject& tree = CreateGameObject(name, "Transform", "MeshFilter", "MeshRenderer", nullptr);
        tree.QueryComponent<MeshFilter>()->SetSharedMesh(&MakeMesh());
        MeshRenderer& renderer = *tree.QueryComponent<MeshRenderer>();
        renderer.SetMaterialCount(materials);
        for (int i = 0; i < materials; ++i)
            renderer.SetMaterial(CreateObjectFromCode<Derud::Material>(), i);
        return tree;
    }
    // The data of the last Trees call.
    TerrainData* data = nullptr;

    // The order of prefabs gives the prototype index that tree instances refer to.
    TreeDatabase& Trees(std::vector<Derud::GameObject*> prefabs, Vector3f size = Vector3f(32.0f, 10.0f, 32.0f))
    {
        data = &MakeData(33, size);
        TreeDatabase& trees = data->GetTreeDatabase();
        std::vector<TreePrototype> prototypes;
        for (Derud::GameObject* prefab : prefabs)
        {
            TreePrototype prototype;
            prototype.prefab = prefab;
            prototype.bendFactor = 0.25f;
            prototypes.push_back(prototype);
        }
        // This builds the runtime prototypes at once, so the prefabs need their meshes and
        // materials by now.
        trees.SetTreePrototypes(prototypes);
        return trees;
    }
};

// A tree renderer over the data of the last Trees call, with render textures on (so far trees
// are billboards from the imposter atlas).
class TreeRendererTestBase : public TreeTest
{
protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        m_HadRenderToTexture = GetGraphicsCaps().hasRenderToTexture;
        GetGraphicsCaps().hasRenderToTexture = true;
    }
    void TearDown() override
    {
        // The renderer was built over the terrain data, so it goes before the base fixture tears
        // down.
        m_Renderer.reset();
        GetGraphicsCaps().hasRenderToTexture = m_HadRenderToTexture;
        TreeTest::TearDown();
    }
    TreeRenderer& MakeRenderer()
    {
        // On a second call the new renderer is built before the old one is destroyed, so both
        // exist for a moment.
        m_Renderer = std::make_unique<TreeRenderer>(*data, Vector3f(0.0f, 0.0f, 0.0f));
        return *m_Renderer;
    }

    std::unique_ptr<TreeRenderer> m_Renderer;
    bool m_HadRenderToTexture = false;
};
