/*
 * Exercises the text mesh component together with the mesh renderer on the same game object:
 * setters regenerate a private mesh, the renderer draws it, and the font supplies the material for
 * an empty slot. MakeTextMesh builds the pair and connects it, which has to happen after the font
 * is set. GetApplyCount lets the tests tell a real regeneration from a setter that changed
 * nothing. Positions are read back from the mesh's vertices and compared with the font's line
 * spacing times its pixel scale.
 */
#include "Runtime/TextRendering/Tests/TextTestSupport.h"

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/TextRendering/FontAtlas.h"
#include "Runtime/TextRendering/TextMesh.h"

using namespace TextRenderingPrivate;
using texttest::TextTest;

namespace
{
class TextMeshTest : public TextTest
{
protected:
    void SetUp() override
    {
        TextTest::SetUp();
        Derud::GameObject::InitializeMessageHandlers();
        m_Font = MakeDynamicFont();
        // At the default character size of 1, one layout unit becomes 0.1 units in the mesh, the
        // factor the anchor test uses for its block height.
        m_Font->SetPixelScale(0.1f);
    }
    void TearDown() override
    {
        // Renderer updates still pending are run before the base class takes its own state down.
        Renderer::UpdateAllRenderersInternal(true);
        TextTest::TearDown();
    }
    // A game object with a mesh renderer of one empty slot and a text mesh in m_Font.
    TextMesh& MakeTextMesh(Derud::GameObject*& go)
    {
        go = &CreateGameObject("Label", "Transform", nullptr);
        MeshRenderer& renderer = *static_cast<MeshRenderer*>(AddComponent(*go, CLASS_MeshRenderer, nullptr, nullptr));
        renderer.SetMaterialCount(1);
        TextMesh& text = *static_cast<TextMesh*>(AddComponent(*go, CLASS_TextMesh, nullptr, nullptr));
        text.SetFont(m_Font);
        // The font came after the component was added: connect it as the add message would have.
        text.SetupMeshRenderer();
        return text;
    }
    // Reads the vertices themselves, not the stored bounds, so that the two can be checked
    // separately. A mesh with nothing but the closing quad leaves the starting values of 1e9 and
    // -1e9 in place.
    static void Extent(Mesh& mesh, float& minX, float& maxX, float& minY, float& maxY, float& minZ)
    {
        std::vector<Vector3f> v(mesh.GetVertexCount());
        mesh.ExtractVertexArray(v.data());
        minX = minY = minZ = 1e9f;
        maxX = maxY = -1e9f;
        // Adding 4 to the index avoids the unsigned wrap that subtracting 4 from the size of an
        // empty mesh would cause. For "Hello", 20 of the 24 vertices are read.
        for (size_t i = 0; i + 4 < v.size(); ++i)   // the closing quad is not drawn
        {
            minX = std::min(minX, v[i].x);
            maxX = std::max(maxX, v[i].x);
            minY = std::min(minY, v[i].y);
            maxY = std::max(maxY, v[i].y);
            minZ = std::min(minZ, v[i].z);
        }
    }
    Font* m_Font = nullptr;
};

TEST_F(TextMeshTest, ANewComponentHasItsDefaults)
{
    // Created without a game object or a font, so nothing but creation has set these values.
    TextMesh* text = CreateObjectFromCode<TextMesh>();
    EXPECT_TRUE(text->GetRichText());
    EXPECT_EQ(255, text->GetColor().a);
    EXPECT_EQ(1.0f, text->GetCharacterSize());
    EXPECT_EQ(4.0f, text->GetTabSize());
    EXPECT_EQ(1.0f, text->GetLineSpacing());
    EXPECT_EQ(0, text->GetAnchor());
    EXPECT_EQ(0, text->GetAlignment());
}

// A clean-up of every object may destroy the private mesh before its text mesh: the text mesh
// then neither frees it twice nor draws through it, and makes a new one when asked.
TEST_F(TextMeshTest, APrivateMeshDestroyedFirstIsNeitherFreedAgainNorUsed)
{
    Derud::GameObject* go = nullptr;
    TextMesh& text = MakeTextMesh(go);
    text.SetText("Hi");
    Mesh* first = text.GetMesh();
    // IDs are compared because the destroyed mesh can no longer be read, and a new one might be
    // placed at the same address.
    const int firstID = first->GetInstanceID();
    DestroySingleObject(first);
    Mesh* second = text.GetMesh();
    ASSERT_NE(nullptr, second);
    EXPECT_NE(firstID, second->GetInstanceID());
    const int secondID = second->GetInstanceID();
    DestroySingleObject(second);
    ScopedLogCapture capture;
    // Capturing starts once the second mesh is gone, so the log covers just the destruction of the
    // game object, where a second attempt to free that mesh would be reported.
    DestroyObjectHighLevel(go);
    // The streamed message is evaluated just on failure, when there is a first line to read; with
    // an empty log the index would be out of range.
    EXPECT_TRUE(capture.GetLines().empty()) << capture.GetLines()[0];
    EXPECT_EQ(nullptr, Object::IDToPointer(secondID));
}

TEST_F(TextMeshTest, SettersRegenerateOnlyOnChange)
{
    Derud::GameObject* go = nullptr;
    TextMesh& text = MakeTextMesh(go);
    text.SetText("Hello");
    const int applied = text.GetApplyCount();
    text.SetText("Hello");
    // White and anchor 0 are the defaults of a new component, so these calls set what is already
    // there.
    text.SetColor(ColorRGBA32(255, 255, 255, 255));
    text.SetAnchor(0);
    EXPECT_EQ(applied, text.GetApplyCount());
    text.SetColor(ColorRGBA32(255, 255, 255, 128));
    EXPECT_EQ(applied + 1, text.GetApplyCount());
    MeshRenderer* renderer = go->QueryComponent<MeshRenderer>();
    // Regenerating is of use only if the renderer draws the same private mesh that the component
    // fills.
    EXPECT_EQ(text.GetMesh(), renderer->GetMeshUsedForRendering());
}

TEST_F(TextMeshTest, AMiddleCentreAnchorCentresTheTextOnItsOrigin)
{
    Derud::GameObject* go = nullptr;
    TextMesh& text = MakeTextMesh(go);
    text.SetAnchor(4);
    text.SetAlignment(1);
    text.SetText("Hello");
    float minX, maxX, minY, maxY, minZ;
    Extent(*text.GetMesh(), minX, maxX, minY, maxY, minZ);
    // The tolerance is wider than for the bounds below, because the glyph quads need not fill the
    // width of the line evenly.
    EXPECT_NEAR(0.0f, (minX + maxX) * 0.5f, 0.15f);
    // The block (one line) is 0.1 units a layout unit, y up, centred on 0.
    const float block = m_Font->GetLineSpacing() * 0.1f;
    // One-sided checks, since the glyphs have to stay within the line's block but need not reach
    // its edges.
    EXPECT_LT(maxY, block * 0.5f + 0.01f);
    EXPECT_GT(minY, -block * 0.5f - 0.01f);
    const AABB& bounds = text.GetMesh()->GetBounds();
    EXPECT_NEAR(0.0f, bounds.GetCenter().y, 0.01f);
    // The stored bounds span the whole line, not just the glyphs, so the half height matches the
    // block exactly.
    EXPECT_NEAR(block * 0.5f, bounds.GetExtent().y, 0.01f);
    text.SetOffsetZ(0.5f);
    Extent(*text.GetMesh(), minX, maxX, minY, maxY, minZ);
    EXPECT_FLOAT_EQ(0.5f, minZ);
}

TEST_F(TextMeshTest, AnEmptyFirstMaterialSlotGetsTheFontsMaterial)
{
    Derud::Material* material = CreateObjectFromCode<Derud::Material>();
    // The material has to be on the font before MakeTextMesh runs, because the slot is filled when
    // the renderer is connected.
    m_Font->SetDefaultMaterial(material);
    Derud::GameObject* go = nullptr;
    MakeTextMesh(go);
    MeshRenderer* renderer = go->QueryComponent<MeshRenderer>();
    EXPECT_EQ(material->GetInstanceID(), renderer->GetMaterial(0).GetInstanceID());
    // A slot already set keeps its material.
    Derud::GameObject& other = CreateGameObject("Other", "Transform", nullptr);
    MeshRenderer& second = *static_cast<MeshRenderer*>(AddComponent(other, CLASS_MeshRenderer, nullptr, nullptr));
    Derud::Material* own = CreateObjectFromCode<Derud::Material>();
    second.SetMaterialCount(1);
    // The slot is filled before the text mesh is added, so that adding it meets a material already
    // in place.
    second.SetMaterial(own, 0);
    AddComponent(other, CLASS_TextMesh, nullptr, nullptr);
    EXPECT_EQ(own->GetInstanceID(), second.GetMaterial(0).GetInstanceID());
}

TEST_F(TextMeshTest, AnAtlasRebuildReappliesEveryTextMesh)
{
    Derud::GameObject* go = nullptr;
    TextMesh& text = MakeTextMesh(go);
    text.SetText("abc");
    const int applied = text.GetApplyCount();
    // Called directly, without growing an atlas. No property has changed, so the extra application
    // cannot come from a setter.
    ApplyToMeshes();
    EXPECT_EQ(applied + 1, text.GetApplyCount());
}
}
