/*
 * Checks the functions behind the script calls for fonts and text generation, and the records
 * exchanged with scripts. Character records are converted both ways, population turns script
 * settings into vertices, and result lists are copied into arrays that the script side owns. Wrong
 * arguments are reported through a ScriptCallFault value, which the tests read next to the normal
 * result. Sizes and offsets are pinned because both sides read the same memory.
 */
#include "Runtime/TextRendering/Tests/TextTestSupport.h"

#include "Runtime/TextRendering/TextRenderingScriptBodies.h"

using namespace TextRenderingPrivate;
using texttest::TextTest;

namespace
{
class ScriptBodiesTest : public TextTest
{
};

TEST_F(ScriptBodiesTest, ScriptRecordsKeepTheirLayouts)
{
    EXPECT_EQ(60u, sizeof(UI::UIVertex));
    EXPECT_EQ(12u, sizeof(CharInfo));
    EXPECT_EQ(12u, sizeof(LineInfo));
    EXPECT_EQ(52u, sizeof(ScriptCharacterInfo));
    // In a record of 52 bytes, a flag at offset 48 leaves four bytes from its start to the end, so
    // a field added or widened before it shows up here.
    EXPECT_EQ(48u, offsetof(ScriptCharacterInfo, flipped));
}

TEST_F(ScriptBodiesTest, CharacterInfoRoundTripsWithoutItsFrameStamp)
{
    Font::CharacterInfo info;
    info.index = 'Q';
    // The fractions are exact in binary, so they can be compared for equality, and the negative
    // heights show that signs survive the conversion.
    info.uv = Rectf(0.25f, 0.5f, 0.125f, -0.0625f);
    info.vert = Rectf(1, 11, 9, -12);
    info.advance = 10;
    info.size = 30;
    info.style = kStyleBold;
    // Any value but 0 would do: it shows that the stamp is dropped on the way and not merely unset
    // from the start.
    info.lastUsedFrame = 77;
    info.flipped = true;
    const Font::CharacterInfo back = FromScriptCharacterInfo(ToScriptCharacterInfo(info));
    EXPECT_EQ(info.index, back.index);
    EXPECT_EQ(info.uv, back.uv);
    EXPECT_EQ(info.vert, back.vert);
    EXPECT_EQ(info.advance, back.advance);
    EXPECT_EQ(info.size, back.size);
    EXPECT_EQ(info.style, back.style);
    EXPECT_TRUE(back.flipped);
    EXPECT_EQ(0, back.lastUsedFrame);
    Font* font = CreateObjectFromCode<Font>();
    Font_SetCharacterInfo(*font, {ToScriptCharacterInfo(info)});
    ASSERT_EQ(1u, Font_GetCharacterInfo(*font).size());
    EXPECT_EQ((int)'Q', Font_GetCharacterInfo(*font)[0].index);
}

TEST_F(ScriptBodiesTest, RequestedCharactersAreAnsweredFromTheTexture)
{
    Font* font = MakeDynamicFont();
    ScriptCharacterInfo info{};
    // Asking does not add a glyph: the lookup fails until the character has been requested at this
    // size and style.
    EXPECT_FALSE(Font_GetCharacterInfo(*font, 'g', info, 20, 0));
    Font_RequestCharactersInTexture(*font, UTF16String("g"), 20, 0);
    ASSERT_TRUE(Font_GetCharacterInfo(*font, 'g', info, 20, 0));
    EXPECT_EQ((int)'g', info.index);
    EXPECT_EQ(20, info.size);
    EXPECT_GT(info.width, 5.0f);
    // The height is negative because the rectangle starts at its top edge and extends downwards
    // with y pointing up.
    EXPECT_LT(info.vert.height, 0.0f);
    // The script functions answer in whole numbers, and the cast drops any fraction just as they
    // are expected to.
    EXPECT_EQ((int)font->GetAscent(), Font_GetAscent(*font));
    EXPECT_EQ((int)font->GetLineSpacing(), Font_GetLineHeight(*font));
}

TEST_F(ScriptBodiesTest, PopulateConvertsTheColourAndRefusesAMissingGenerator)
{
    Font* font = MakeDynamicFont();
    PopulateSettings settings;
    settings.text = "Hi";
    settings.font = font;
    settings.color = ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f);
    settings.fontSize = 16;
    settings.horizontalOverflow = 1;
    settings.verticalOverflow = 1;
    settings.extentsX = 100;
    settings.extentsY = 50;
    ScriptCallFault fault = ScriptCallFault::kNone;
    EXPECT_FALSE(TextGenerator_Populate(nullptr, settings, fault));
    EXPECT_EQ(ScriptCallFault::kNullGeneratorReference, fault);
    ScriptingTextGenerator generator;
    // The fault still holds the value from the refused call, so the check below also shows that a
    // successful call resets it.
    ASSERT_TRUE(TextGenerator_Populate(&generator, settings, fault));
    EXPECT_EQ(ScriptCallFault::kNone, fault);
    // 0.5 * 255 is 127.5, which rounds up to 128; cutting off the fraction would give 127.
    EXPECT_EQ(128, generator.GetVertices()[0].color.g);
    EXPECT_EQ(255, generator.GetVertices()[0].color.r);
}

TEST_F(ScriptBodiesTest, ResultListsAreFilledInPlaceOrRefusedWhenNull)
{
    dynamic_array<LineInfo> native(kMemTempAlloc);
    native.push_back(LineInfo{0, 18, -1.0f});
    native.push_back(LineInfo{5, 18, -19.0f});
    std::vector<LineInfo> replaced;
    // Room for one record against two to copy, so the first fill has to ask for a longer array.
    LineInfo small[1] = {};
    int size = 0, version = 4;
    ScriptListView<LineInfo> list;
    list.array = small;
    list.arrayLength = 1;
    list.size = &size;
    list.version = &version;
    list.context = &replaced;
    // The plus sign turns the lambda into a plain function pointer. It can capture nothing, so the
    // vector arrives through context.
    list.replaceArray = +[](void* context, int length) {
        auto& storage = *static_cast<std::vector<LineInfo>*>(context);
        storage.resize((size_t)length);
        return storage.data();
    };
    EXPECT_EQ(ScriptCallFault::kNone, FillScriptList(native, list));
    EXPECT_EQ(2, size);
    // The version goes from 4 to 5, one step for the whole fill and not one for each record.
    EXPECT_EQ(5, version);
    ASSERT_EQ(2u, replaced.size()) << "the shorter backing array was replaced";
    EXPECT_EQ(5, replaced[1].startCharIdx);
    // A second fill reuses the array, which is long enough now.
    EXPECT_EQ(ScriptCallFault::kNone, FillScriptList(native, list));
    // The version rises even though size and array stay the same, since the contents were written
    // again.
    EXPECT_EQ(6, version);
    ScriptListView<LineInfo> none;
    // The other fields are not filled in, so the refusal has to come before the array, size or
    // version is used.
    none.isNull = true;
    EXPECT_EQ(ScriptCallFault::kNullResultsList, FillScriptList(native, none));
    EXPECT_STREQ("The results list cannot be null", kNullResultsListMessage);
}
}
