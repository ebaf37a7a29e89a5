/*
 * Follows the text module from initialisation to clean-up: the interface it publishes, the
 * callbacks it hooks, and the caches those callbacks empty. The callback lists, the player loop's
 * pointer and the published interface are global, so the fixture cleans the module up after each
 * test to keep its hooks from reaching the next one. The tests invoke the callbacks by hand in
 * place of a real scene load, frame or device reset, then look at the generator's cache and the
 * font's character rectangles.
 */
#include "Runtime/TextRendering/Tests/TextTestSupport.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/TextRendering/TextRenderingModule.h"

using namespace TextRenderingPrivate;
using texttest::TextTest;

namespace
{
class TextRenderingModuleTest : public TextTest
{
protected:
    void TearDown() override
    {
        // The first test has already cleaned up by itself when this runs, so the clean-up has to
        // bear a second call. It comes before the base class's TearDown, while the fixture is
        // still whole.
        CleanupTextRenderingModule();
        TextTest::TearDown();
    }
};

TEST_F(TextRenderingModuleTest, InitialisationPublishesAndHooksAndCleanupUndoesAllOfIt)
{
    // Other code may have registered callbacks too, so the counts are compared with these starting
    // values and not with zero.
    const int loads = GlobalCallbacks::Get().cleanupAfterLoad.GetNumRegistered();
    const int starts = GfxDevice::InitializeGfxDeviceResourcesCallbacks.GetNumRegistered();
    const int ends = GfxDevice::CleanupGfxDeviceResourcesCallbacks.GetNumRegistered();
    EXPECT_EQ(nullptr, TextRendering::GetITextRendering());
    InitializeTextRenderingModule();
    ASSERT_NE(nullptr, TextRendering::GetITextRendering());
    EXPECT_NE(nullptr, gPlayerLoopCallbacks.TextRenderingGarbageCollect);
    EXPECT_EQ(loads + 1, GlobalCallbacks::Get().cleanupAfterLoad.GetNumRegistered());
    EXPECT_EQ(starts + 1, GfxDevice::InitializeGfxDeviceResourcesCallbacks.GetNumRegistered());
    EXPECT_EQ(ends + 1, GfxDevice::CleanupGfxDeviceResourcesCallbacks.GetNumRegistered());
    CleanupTextRenderingModule();
    EXPECT_EQ(nullptr, TextRendering::GetITextRendering());
    // The pointer has to be cleared, or the player loop would go on calling into a module that is
    // shut down.
    EXPECT_EQ(nullptr, gPlayerLoopCallbacks.TextRenderingGarbageCollect);
    EXPECT_EQ(loads, GlobalCallbacks::Get().cleanupAfterLoad.GetNumRegistered());
    EXPECT_EQ(starts, GfxDevice::InitializeGfxDeviceResourcesCallbacks.GetNumRegistered());
    EXPECT_EQ(ends, GfxDevice::CleanupGfxDeviceResourcesCallbacks.GetNumRegistered());
}

TEST_F(TextRenderingModuleTest, TheInterfaceReachesTheGeneratorAndTheFont)
{
    InitializeTextRenderingModule();
    Font* font = MakeDynamicFont();
    TextRendering::ITextRendering* text = TextRendering::GetITextRendering();
    // The interface hands out its own entry type, which callers pass back to it; the cast below
    // reaches the concrete class so that both routes can be compared.
    TextRendering::TextMeshGenerator* entry = text->TMGenGet(UTF16String("ab"), font, 0, 0, 0, 4, 1, true, false,
                                                             ColorRGBA32(255, 255, 255, 255), 1, 0, 0);
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(1u, TextMeshGenerator::GetCacheSize());
    const RectT<float> rect(0, 0, 50, 50);
    EXPECT_EQ(static_cast<TextMeshGenerator*>(entry)->GetCursorPosition(rect, 1).x, text->TMGenGetCursorPosition(entry, rect, 1).x);
    // 500 lies far right of two letters, so the caret goes to the end, index 2.
    EXPECT_EQ(2, text->TMGenGetCursorIndexAtPosition(entry, rect, Vector2f(500, 2)));
    EXPECT_EQ(2, text->FontGetNumCharactersThatFitWithinWidth(font, UTF16String("ab"), 500, 0, 0));
    text->TMGenFlush();
    EXPECT_EQ(0u, TextMeshGenerator::GetCacheSize());
}

TEST_F(TextRenderingModuleTest, SceneLoadsFramesAndDeviceResetsKeepTheCachesConsistent)
{
    InitializeTextRenderingModule();
    Font* font = MakeDynamicFont();
    TextMeshGenerator::Get(UTF16String("cached"), font, 0, 0, 0, 4, 1, true, false, ColorRGBA32(255, 255, 255, 255), 1, 0, 0);
    // The entry was requested in this very frame, so its age cannot be why it is removed: a load
    // empties the cache whatever was used last.
    GlobalCallbacks::Get().cleanupAfterLoad.Invoke();
    EXPECT_EQ(0u, TextMeshGenerator::GetCacheSize()) << "a scene load flushes";

    TextMeshGenerator::Get(UTF16String("cached"), font, 0, 0, 0, 4, 1, true, false, ColorRGBA32(255, 255, 255, 255), 1, 0, 0);
    // Six frames without use is one more than an entry survives; after five the collection would
    // still keep it.
    for (int i = 0; i < 6; ++i)
        NextFrame();
    gPlayerLoopCallbacks.TextRenderingGarbageCollect();
    EXPECT_EQ(0u, TextMeshGenerator::GetCacheSize()) << "the frame's collection";

    TextMeshGenerator::Get(UTF16String("cached"), font, 0, 0, 0, 4, 1, true, false, ColorRGBA32(255, 255, 255, 255), 1, 0, 0);
    // The rectangles have to exist before the reset, or finding none afterwards would prove
    // nothing.
    ASSERT_FALSE(font->GetCharacterRects().empty());
    GfxDevice::InitializeGfxDeviceResourcesCallbacks.Invoke();
    EXPECT_TRUE(font->GetCharacterRects().empty()) << "the atlas was reset";
    EXPECT_EQ(0u, TextMeshGenerator::GetCacheSize());
    // With the cache emptied, this request has to lay the text out again, which brings the glyphs
    // back. A surviving entry would have been returned with places in an atlas that was reset.
    TextMeshGenerator::Get(UTF16String("cached"), font, 0, 0, 0, 4, 1, true, false, ColorRGBA32(255, 255, 255, 255), 1, 0, 0);
    EXPECT_FALSE(font->GetCharacterRects().empty()) << "glyphs requested again";
    GfxDevice::CleanupGfxDeviceResourcesCallbacks.Invoke();
    EXPECT_EQ(0u, TextMeshGenerator::GetCacheSize());
}
}
