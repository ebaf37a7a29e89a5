/*
 * Checks the cache of generated text meshes: which requests share an entry, which settings are
 * changed before they are stored, when unused entries are collected, and what geometry and caret
 * answers an entry gives. The fixture's Get fixes the settings that the tests do not vary, so two
 * calls differ just in the arguments passed. The cache is reached through static functions and
 * outlives a single call, so the size checks need it to be empty when a test starts. Entries come
 * back as plain pointers that the cache destroys on a flush or collection, after which they must
 * not be used.
 */
#include "Runtime/TextRendering/Tests/TextTestSupport.h"

#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"

using namespace TextRenderingPrivate;
using texttest::TextTest;

namespace
{
class TextMeshGeneratorTest : public TextTest
{
protected:
    void SetUp() override
    {
        TextTest::SetUp();
        m_Font = MakeDynamicFont();
    }
    // A null font stands for m_Font, which SetUp has to create first. The UTF-16 string is a
    // temporary, so an entry cannot rely on it after the call.
    TextMeshGenerator* Get(const char* text, int anchor = 0, int alignment = 0, ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255),
                           Font* font = nullptr, int fontSize = 0)
    {
        return TextMeshGenerator::Get(UTF16String(text), font != nullptr ? font : m_Font, anchor, alignment, 0.0f, 4.0f, 1.0f,
                                      true, false, color, 1.0f, fontSize, 0);
    }
    Font* m_Font = nullptr;
};

TEST_F(TextMeshGeneratorTest, EqualSettingsShareOneEntryAndAnyChangeMakesAnother)
{
    TextMeshGenerator* first = Get("Hello");
    EXPECT_EQ(first, Get("Hello"));
    EXPECT_EQ(1u, TextMeshGenerator::GetCacheSize());
    EXPECT_NE(first, Get("Hello", 0, 0, ColorRGBA32(255, 255, 255, 254))) << "only the alpha differs";
    EXPECT_NE(first, Get("Hellp"));
    EXPECT_NE(first, Get("Hello", 1));
    // One entry each for the first request, the changed alpha, the changed text and the changed
    // anchor; the repeated "Hello" added none.
    EXPECT_EQ(4u, TextMeshGenerator::GetCacheSize());
    // Anchor 9 takes any anchor and alignment.
    EXPECT_EQ(first, Get("Hello", 9, 2));
}

TEST_F(TextMeshGeneratorTest, AlignmentThreeFollowsTheAnchorsColumn)
{
    // Anchors run three to a row, so the column is the anchor modulo 3: 5 gives 2 and 7 gives 1.
    EXPECT_EQ(2, Get("x", 5, 3)->GetAlignment());
    EXPECT_EQ(1, Get("x", 7, 3)->GetAlignment());
    // The text has to be new to the cache: for "x", anchor 9 would match an entry made above and
    // report that entry's anchor.
    EXPECT_EQ(0, Get("new", 9, 3)->GetAnchor()) << "anchor 9 is stored as 0";
}

TEST_F(TextMeshGeneratorTest, EntriesAreCollectedAfterFiveUnusedFrames)
{
    // Going to a known frame first fixes the entry's last use at frame 10. At frame 15 its age is
    // 5 and it stays; at 16 the age is 6 and it goes.
    while (Frame() < 10)
        NextFrame();
    TextMeshGenerator* entry = Get("old");
    (void)entry;
    while (Frame() < 15)
        NextFrame();
    TextMeshGenerator::GarbageCollect();
    EXPECT_EQ(1u, TextMeshGenerator::GetCacheSize()) << "frame 15 keeps it";
    NextFrame();
    TextMeshGenerator::GarbageCollect();
    EXPECT_EQ(0u, TextMeshGenerator::GetCacheSize()) << "frame 16 collects it";
}

TEST_F(TextMeshGeneratorTest, OverridesOnAStaticFontAreDroppedWithOneWarning)
{
    Font* font = CreateObjectFromCode<Font>();
    Font::CharacterInfo x;
    x.index = 'x';
    x.advance = 5;
    font->SetCharacterInfos({x});
    ScopedLogCapture log;
    TextMeshGenerator* entry = Get("x", 0, 0, ColorRGBA32(255, 255, 255, 255), font, 20);
    EXPECT_EQ(0, entry->GetFontSize());
    // The repeated request still carries size 20 and finds the entry stored with size 0, so the
    // override is dropped before the lookup as well.
    EXPECT_EQ(entry, Get("x", 0, 0, ColorRGBA32(255, 255, 255, 255), font, 20));
    EXPECT_EQ(1, log.Count(kFontOverridesOnStaticFontWarning));
}

TEST_F(TextMeshGeneratorTest, TheMeshHoldsTheQuadsOfTheText)
{
    TextMeshGenerator* entry = Get("ab <color=red>c</color>");
    Mesh* mesh = entry->GetMesh();
    ASSERT_NE(nullptr, mesh);
    // Each of the 23 characters, markup included, keeps four vertices, and a closing quad follows:
    // 4 * 24 = 96.
    EXPECT_EQ(4u * 24u, mesh->GetVertexCount());
    EXPECT_EQ(1u, mesh->GetSubMeshCount());
    std::vector<uint32_t> triangles;
    mesh->GetTriangles(triangles);
    // The space and the tags own vertices but get no triangles, which leaves three quads of six
    // indices.
    EXPECT_EQ(3u * 6u, triangles.size()) << "a, b and c";
    std::vector<ColorRGBA32> colors(mesh->GetVertexCount());
    mesh->ExtractColorArray(colors.data());
    // Since tags keep their quads, a character's index is also its quad's index. The prefix has 14
    // characters, so the quad of c starts at vertex 56.
    const int c = (int)std::string("ab <color=red>").size();
    EXPECT_EQ(255, colors[4 * (size_t)c].r);
    EXPECT_EQ(0, colors[4 * (size_t)c].g);
    EXPECT_EQ(entry->GetRect().width, mesh->GetBounds().GetExtent().x * 2.0f);
    EXPECT_EQ(24u, entry->GetCursorPositions().size()) << "23 characters and the end";
    EXPECT_EQ(kGfxBufferLabelInternal, mesh->GetBufferLabel()) << "text meshes are the engine's own";
}

TEST_F(TextMeshGeneratorTest, CaretQueriesFindPositionsAndIndices)
{
    TextMeshGenerator* entry = Get("ab\ncd");
    const RectT<float> rect(0, 0, 100, 100);
    const Vector2f b = entry->GetCursorPosition(rect, 1);
    EXPECT_EQ(entry->GetCursorPositions()[1].x, b.x);
    EXPECT_EQ(entry->GetCursorPosition(rect, 5).x, entry->GetCursorPosition(rect, 99).x) << "clamped to the length";
    const float line = m_Font->GetLineSpacing();
    // The answer is 2, the place before the line break; 3 would already put the caret on the
    // second line.
    EXPECT_EQ(2, entry->GetCursorIndexAtPosition(rect, Vector2f(1000, line * 0.5f))) << "far right of the first line";
    EXPECT_EQ(5, entry->GetCursorIndexAtPosition(rect, Vector2f(1000, line * 1.5f))) << "far right of the second";
    EXPECT_EQ(0, entry->GetCursorIndexAtPosition(rect, Vector2f(0, -1000))) << "far above";
    // Left of a line gives that line's first index: a and b are 0 and 1, the line break is 2, so c
    // is 3.
    EXPECT_EQ(3, entry->GetCursorIndexAtPosition(rect, Vector2f(-50, line * 1.5f)));
}

TEST_F(TextMeshGeneratorTest, FlushEmptiesTheCacheAndMeshesGoWithTheirEntries)
{
    // The ID is kept instead of the pointer, because it can still be looked up once the mesh is
    // destroyed.
    const int meshID = Get("x")->GetMesh()->GetInstanceID();
    ASSERT_NE(nullptr, Object::IDToPointer(meshID));
    TextMeshGenerator::Flush();
    EXPECT_EQ(0u, TextMeshGenerator::GetCacheSize());
    EXPECT_EQ(nullptr, Object::IDToPointer(meshID));
}
}

namespace
{
// The player's ending destroys every object before the module's clean-up flushes the cache: an
// entry whose mesh is gone is destroyed without touching it (the shell's windowed run crashed
// with a double free here once GUI texts kept entries to the end).
TEST_F(TextMeshGeneratorTest, AnEntryOutlivingItsMeshIsFlushedSafely)
{
    TextMeshGenerator* entry = Get("Hello");
    Mesh* mesh = entry->GetMesh();
    ASSERT_NE(nullptr, mesh);
    DestroySingleObject(mesh);
    // The entry has to notice that its mesh is gone and answer null, not hand out the old pointer.
    EXPECT_EQ(nullptr, entry->GetMesh());
    TextMeshGenerator::Flush();
    EXPECT_EQ(0u, TextMeshGenerator::GetCacheSize());
}
}
