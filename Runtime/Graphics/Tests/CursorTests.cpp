/*
 * Tests the cursor registry: when it comes into being, what a null texture means, and when a
 * stored cursor is reused or replaced. The registry is global, so the fixture removes the texture
 * ID query before each case, then cleans up the registry and puts the query back. Cases act
 * through the Cursors functions and read the outcome from the manager.
 */
#include <gtest/gtest.h>

#include "Runtime/Graphics/Cursor.h"
#include "Runtime/Settings/Tests/SettingsTestSupport.h"

using namespace settingstest;

namespace
{
class CursorTest : public SettingsTest
{
protected:
    // Whatever query the texture module installed comes back after each case.
    CursorTest() : m_Installed(Cursors::SetTextureIDQuery(nullptr)) {}
    ~CursorTest() override
    {
        Cursors::CleanupCursors();
        Cursors::SetTextureIDQuery(m_Installed);
    }
    const Cursors::TextureIDQuery m_Installed;
    // Dereferences without a check, so a SetCursor or InitializeCursors call has to have created
    // the registry first.
    static const Cursors::CursorManager<Cursors::Cursor>& Manager() { return *Cursors::GetCursorManagerPtr(); }
};

// Gives different textures the same key, to show that the key and not the object decides.
Cursors::TextureIDValue SameIDForAll(Object&)
{
    return 7;
}
}

TEST_F(CursorTest, NullBeforeInitializeGivesAnAllZeroCursor)
{
    EXPECT_EQ(nullptr, Cursors::GetCursorManagerPtr());
    // There is no default cursor to fall back on yet, so the hotspot of 5, 5 is dropped as well.
    // The call creates the registry without making it count as initialized.
    Cursors::SetCursor(nullptr, Vector2f(5.0f, 5.0f), 0);
    const Cursors::Cursor& current = Manager().currentCursor;
    EXPECT_EQ(0, current.platformCursor);
    EXPECT_EQ(0, current.textureInstanceID);
    EXPECT_EQ(0.0f, current.hotspot.x);
    EXPECT_EQ(0.0f, current.hotspot.y);
    EXPECT_FALSE(Manager().initialized);
}

TEST_F(CursorTest, InitializeSetsDefaultAndCurrentAndNullChangesNothing)
{
    Object& texture = MakeAsset<CLASS_Texture2D>();
    Cursors::InitializeCursors(nullptr, Vector2f(1.0f, 1.0f));
    EXPECT_FALSE(Manager().initialized);
    Cursors::InitializeCursors(&texture, Vector2f(4.0f, 2.0f));
    EXPECT_TRUE(Manager().initialized);
    EXPECT_EQ(texture.GetInstanceID(), Manager().defaultCursor.textureInstanceID);
    EXPECT_EQ(texture.GetInstanceID(), Manager().currentCursor.textureInstanceID);
    // A later null keeps the default set before, with its hotspot of 4, 2.
    Cursors::InitializeCursors(nullptr, Vector2f(9.0f, 9.0f));
    EXPECT_EQ(4.0f, Manager().defaultCursor.hotspot.x);
}

TEST_F(CursorTest, SetCursorReusesAnEntryWithinTheHotspotToleranceAndReplacesOtherwise)
{
    Object& fallback = MakeAsset<CLASS_Texture2D>();
    Object& arrow = MakeAsset<CLASS_Texture2D>();
    Cursors::InitializeCursors(&fallback, Vector2f(0.0f, 0.0f));

    Cursors::SetCursor(&arrow, Vector2f(1.0f, 1.0f), 0);
    EXPECT_EQ(arrow.GetInstanceID(), Manager().currentCursor.textureInstanceID);
    ASSERT_EQ(1u, Manager().cursors.size());

    // The sum is the next float above 1, so reading back exactly 1 proves that the stored entry
    // was used and not overwritten.
    Cursors::SetCursor(&arrow, Vector2f(1.0f + 1e-7f, 1.0f), 0);
    EXPECT_EQ(1.0f, Manager().currentCursor.hotspot.x);   // the stored entry
    EXPECT_EQ(1.0f, Manager().cursors.begin()->second.hotspot.x);

    // A difference of 0.001 is beyond the tolerance. The entry is replaced under the same key, so
    // the count stays at 1.
    Cursors::SetCursor(&arrow, Vector2f(1.001f, 1.0f), 0);
    ASSERT_EQ(1u, Manager().cursors.size());
    EXPECT_EQ(1.001f, Manager().cursors.begin()->second.hotspot.x);
    EXPECT_EQ(1.001f, Manager().currentCursor.hotspot.x);

    // Once initialized, null selects the default cursor.
    Cursors::SetCursor(nullptr, Vector2f(3.0f, 3.0f), 1);
    EXPECT_EQ(fallback.GetInstanceID(), Manager().currentCursor.textureInstanceID);
}

TEST_F(CursorTest, EntriesAreKeyedByTheGraphicsTextureIdentifier)
{
    Cursors::SetTextureIDQuery(&SameIDForAll);
    Object& first = MakeAsset<CLASS_Texture2D>();
    Object& second = MakeAsset<CLASS_Texture2D>();
    Cursors::SetCursor(&first, Vector2f(0.0f, 0.0f), 0);
    Cursors::SetCursor(&second, Vector2f(0.0f, 0.0f), 0);
    // One identifier, same hotspot: the stored entry (the first texture's) is reused.
    ASSERT_EQ(1u, Manager().cursors.size());
    EXPECT_EQ(first.GetInstanceID(), Manager().currentCursor.textureInstanceID);
}

TEST_F(CursorTest, CleanupLeavesNoRegistry)
{
    Cursors::SetCursor(nullptr, Vector2f(0.0f, 0.0f), 0);
    ASSERT_NE(nullptr, Cursors::GetCursorManagerPtr());
    Cursors::CleanupCursors();
    EXPECT_EQ(nullptr, Cursors::GetCursorManagerPtr());
    // A second cleanup finds no registry and must cope with that; the fixture's destructor adds a
    // third.
    Cursors::CleanupCursors();
}
