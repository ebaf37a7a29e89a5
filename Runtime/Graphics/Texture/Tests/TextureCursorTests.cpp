#include <gtest/gtest.h>

#include "Runtime/Graphics/Cursor.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/Tests/TextureTestSupport.h"

namespace
{
class TextureCursorTest : public TextureTest
{
protected:
    ~TextureCursorTest() override { Cursors::CleanupCursors(); }
};
}

// A script's cursor texture is stored under its device handle, not its object id: the texture
// classes tell the registry how to read it as soon as they are initialised.
TEST_F(TextureCursorTest, ACursorTextureIsKeyedByItsDeviceHandle)
{
    Texture2D* arrow = CreateObjectFromCode<Texture2D>(kDefaultAwakeFromLoad);
    Texture2D* hand = CreateObjectFromCode<Texture2D>(kDefaultAwakeFromLoad);
    ASSERT_NE(arrow->GetInstanceID(), arrow->GetTextureID().m_ID);
    Cursors::SetCursor(arrow, Vector2f(1.0f, 2.0f), 0);
    Cursors::SetCursor(hand, Vector2f(0.0f, 0.0f), 0);
    const Cursors::CursorManager<Cursors::Cursor>* manager = Cursors::GetCursorManagerPtr();
    ASSERT_NE(nullptr, manager);
    ASSERT_EQ(2u, manager->cursors.size());
    const auto found = manager->cursors.find((Cursors::TextureIDValue)arrow->GetTextureID().m_ID);
    ASSERT_NE(manager->cursors.end(), found);
    EXPECT_EQ(arrow->GetInstanceID(), found->second.textureInstanceID);
    EXPECT_EQ(1.0f, found->second.hotspot.x);
    EXPECT_EQ(1u, manager->cursors.count((Cursors::TextureIDValue)hand->GetTextureID().m_ID));
    DestroySingleObject(arrow);
    DestroySingleObject(hand);
}
