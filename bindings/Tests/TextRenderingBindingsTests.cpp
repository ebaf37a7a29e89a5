// The text script classes through the started runtime: CharacterInfo's metrics and corners,
// settings equality, the generator's cache, warnings, lists and release, fonts over the test
// fonts, the rebuilt announcement's order and the crossing records' layouts.

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Scripting/MainThreadReleaseQueue.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/TextRendering/Tests/TextTestSupport.h"
#include "Runtime/TextRendering/TextRenderingScriptBodies.h"
#include "bindings/Tests/BindingsTestEnvironment.h"
#include "bindings/Tests/ValueProbe.h"
#include "bindings/TextRenderingBindings.h"

using bindings_test::ExpectFloats;
using bindings_test::ProbeCase;

namespace
{
class ScriptCharacterInfoMetrics : public testing::TestWithParam<ProbeCase>
{
};

TEST_P(ScriptCharacterInfoMetrics, GivesTheDocumentedResult)
{
    const ProbeCase& c = GetParam();
    ExpectFloats(c.expected, value_probe::Run("TextProbe", c.op, c.inputs), c.tolerance, c.op);
}

// Inputs: vert (x, y, width, height), uv (x, y, width, height), width (the advance), flipped.
INSTANTIATE_TEST_SUITE_P(
    CharacterInfo, ScriptCharacterInfoMetrics,
    testing::Values(
        // bearing, minX, maxX, maxY, minY, glyphWidth, glyphHeight, advance; corners BL, BR, TR, TL.
        ProbeCase{"Metrics", {2, 10, 6, -12, 0.25f, 0.5f, 0.125f, 0.25f, 7.9f, 0},
                  {2, 2, 8, 10, -2, 6, 12, 7, 0.25f, 0.5f, 0.375f, 0.5f, 0.375f, 0.75f, 0.25f, 0.75f}, 0},
        // Flipped: bottom-right and top-left swap; the advance truncates toward zero.
        ProbeCase{"Metrics", {2, 10, 6, -12, 0.25f, 0.5f, 0.125f, 0.25f, -7.9f, 1},
                  {2, 2, 8, 10, -2, 6, 12, -7, 0.25f, 0.5f, 0.25f, 0.75f, 0.375f, 0.75f, 0.375f, 0.5f}, 0},
        // Setters keep the opposite edge: vert after, then advance.
        ProbeCase{"SetGlyphHeight", {2, 10, 6, -12, 14}, {2, 12, 6, -14, 0}, 0},
        ProbeCase{"SetMinX", {2, 10, 6, -12, 4}, {4, 10, 4, -12, 0}, 0},
        ProbeCase{"SetMaxX", {2, 10, 6, -12, 10}, {2, 10, 8, -12, 0}, 0},
        ProbeCase{"SetMinY", {2, 10, 6, -12, -5}, {2, 10, 6, -15, 0}, 0},
        ProbeCase{"SetMaxY", {2, 10, 6, -12, 12}, {2, 12, 6, -14, 0}, 0},
        ProbeCase{"SetBearing", {2, 10, 6, -12, 3}, {3, 10, 6, -12, 0}, 0},
        ProbeCase{"SetAdvance", {2, 10, 6, -12, 9}, {2, 10, 6, -12, 9}, 0},
        // Corner setters keep the opposite corner (uv after).
        ProbeCase{"SetUvBottomLeft", {0, 0, 0, 0, 0.25f, 0.5f, 0.125f, 0.25f, 0, 0, 0.125f, 0.25f},
                  {0.125f, 0.25f, 0.25f, 0.5f}, 0},
        ProbeCase{"SetUvTopRight", {0, 0, 0, 0, 0.25f, 0.5f, 0.125f, 0.25f, 0, 0, 0.5f, 1.0f}, {0.25f, 0.5f, 0.25f, 0.5f}, 0},
        ProbeCase{"SetUvBottomRight", {0, 0, 0, 0, 0.25f, 0.5f, 0.125f, 0.25f, 0, 0, 0.5f, 0.25f},
                  {0.25f, 0.25f, 0.25f, 0.5f}, 0},
        ProbeCase{"SetUvTopLeft", {0, 0, 0, 0, 0.25f, 0.5f, 0.125f, 0.25f, 0, 0, 0.125f, 1.0f}, {0.125f, 0.5f, 0.25f, 0.5f}, 0},
        // Flipped, the top-left setter writes the stored bottom-right corner.
        ProbeCase{"SetUvTopLeft", {0, 0, 0, 0, 0.25f, 0.5f, 0.125f, 0.25f, 0, 1, 0.5f, 0.25f}, {0.25f, 0.25f, 0.25f, 0.5f}, 0},
        // Four vertices a character plus four.
        ProbeCase{"MaxVerts", {0}, {4}, 0}, ProbeCase{"MaxVerts", {3}, {16}, 0},
        // TextGenerator(0) and the default capacity of 50 characters.
        ProbeCase{"Capacities", {0}, {4, 1, 20}, 0}, ProbeCase{"Capacities", {}, {204, 51, 20}, 0},
        // Colour under the tolerance, colour above, generateOutOfBounds, font size, pivot under
        // the tolerance, extents, overflow, best-fit limit, another font, a destroyed font (null).
        ProbeCase{"Equal", {}, {1, 0, 1, 0, 1, 0, 0, 0, 0, 1}, 0}));

// The test fonts, a null device keeping atlas uploads and a time manager, under the runtime's
// object model.
class ScriptText : public testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(SystemFonts::UseConfigurationFile(DERUD_TEST_FONTS_CONF)); }
    void SetUp() override
    {
        m_Previous = GetUncheckedGfxDevice();
        SetGfxDevice(&m_Device);
        m_Time = CreateObjectFromCode<TimeManager>();
        SetManagerPtrInContext(ManagerContext::kTimeManager, m_Time);
    }
    void TearDown() override
    {
        TextRenderingPrivate::TextMeshGenerator::Flush();
        SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
        DestroySingleObject(m_Time);
        SetGfxDevice(m_Previous);
    }
    static std::string Text(const char* op, const char* text = nullptr, const std::vector<float>& inputs = {})
    {
        return value_probe::Text("TextProbe", op, inputs, text);
    }

private:
    texttest::AtlasDevice m_Device;
    GfxDevice* m_Previous = nullptr;
    TimeManager* m_Time = nullptr;
};

TEST_F(ScriptText, PopulateLaysOutOverADeviceFont)
{
    // Four vertices a character and four more; a tag-free line.
    EXPECT_EQ("valid 12 3 1 2", Text("Populate", "Hi"));
    EXPECT_EQ("valid 4 1 1 0", Text("Populate", ""));
    // An unpaired surrogate lays out as a replacement character of its own.
    EXPECT_EQ("valid 16 4 1 3", Text("Populate", "a<D800>b"));
    EXPECT_EQ("valid 12 3 1 2", Text("Populate", "<D800>b"));
    // Without a font nothing is generated and the counts read 0.
    EXPECT_EQ("invalid 0 0", Text("NullFont", "Hi"));
}

TEST_F(ScriptText, EqualSettingsAnswerFromTheCache)
{
    EXPECT_EQ("cached cached regenerated same list regenerated", Text("Cache", "Hello"));
}

TEST_F(ScriptText, ABitmapFontWarnsOncePerRegeneration)
{
    bindings_test::ResetLog();
    EXPECT_EQ("0", Text("BitmapFont", "Hi", {1}));
    EXPECT_EQ(1, bindings_test::LoggedCount("Font size and style overrides are only supported for dynamic fonts."));
    EXPECT_EQ(1, bindings_test::LoggedCount("BestFit is only supported for dynamic fonts."));
}

TEST_F(ScriptText, ListsAreFilledInPlaceAndANullListIsRefused)
{
    // vertices, characters, lines, the line list's kept capacity, the three arrays, a vertex's
    // normal z (the generator's -1), then the null list.
    EXPECT_EQ("12 3 1 50 12 3 1 -1 ArgumentException: The results list cannot be null", Text("Lists", "Hi"));
}

// A generation that fails answers no records at all, not those of the generation before it:
// counts, lazy lists and filled lists agree.
TEST_F(ScriptText, AFailedGenerationLeavesNoRecordsOfTheOneBefore)
{
    EXPECT_EQ("valid 12 3 1 12 3 1 12 3 1|invalid 0 0 0 0 0 0 0 0 0", Text("FailAfterSuccess", "ab"));
}

TEST_F(ScriptText, ADisposedGeneratorRaisesGetRef)
{
    EXPECT_EQ("NullReferenceException: GetRef|NullReferenceException: GetRef", Text("Disposed"));
}

TEST_F(ScriptText, FinalisedGeneratorsAreReleasedOnTheMainThread)
{
    Scripting::DrainMainThreadReleases();
    EXPECT_EQ("made", Text("Abandon", nullptr, {8}));
    // The finaliser thread queues the releases; the collection returns once it has run them
    // (a conservative scan may keep some generators alive, so not all eight need be there).
    EXPECT_EQ("collected", Text("Collect"));
    const size_t queued = Scripting::GetQueuedMainThreadReleaseCount();
    EXPECT_GE(queued, 1u) << "no finaliser release reached the queue";
    Scripting::DrainMainThreadReleases();
    EXPECT_EQ(0u, Scripting::GetQueuedMainThreadReleaseCount());
}

TEST_F(ScriptText, FontsAnswerGlyphsAndNames)
{
    EXPECT_EQ("False|True 103 20 0 True True True 16 True True True", Text("GetCharacterInfo", "g"));
    EXPECT_EQ("2 81 True 30 Italic -12 False False", Text("CharacterTable"));
    // Sizes above 500 are capped, negative ones taken as 0.
    EXPECT_EQ("Liberation Sans 500 Liberation Sans,Arial DejaVu Sans True 0", Text("FontNames"));
}

TEST_F(ScriptText, TextureRebuiltCallsTheStaticHandlersBeforeTheFontsOwn)
{
    const int id = std::stoi(Text("RebuiltSetup"));
    TextRenderingPrivate::Font* font = PPtr<TextRenderingPrivate::Font>(id);
    ASSERT_NE(nullptr, font);
    TextRenderingBindings::InvokeFontTextureRebuilt(*font);
    EXPECT_EQ("static;own;", Text("RebuiltLog"));
}

// A font loaded and never touched by script has no wrapper yet: its load and its atlas rebuild
// make one and still announce the font, so labels drawn with it rebuild their geometry.
TEST_F(ScriptText, ARebuiltFontWithoutAWrapperIsAnnouncedToo)
{
    using TextRenderingPrivate::Font;
    const int savedMaxTexture = GetGraphicsCaps().maxTextureSize;
    GetGraphicsCaps().maxTextureSize = 4096;
    Font* font = CreateObjectFromCode<Font>();
    font->SetName("Unwrapped");
    font->SetConvertCase(TextRenderingPrivate::kDynamicFontMarker);
    font->GetFontNamesForWriting() = {"Arial"};
    const std::vector<char> data = texttest::ReadTestFont("LiberationSans-Regular.ttf");
    font->SetFontData(data.data(), data.size());
    font->SetFontSize(16);
    font->SetTexture(CreateObjectFromCode<Texture2D>());
    ASSERT_EQ(nullptr, font->GetCachedScriptingObject());
    Text("RebuiltNamesSetup");
    font->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_NE(nullptr, font->GetCachedScriptingObject());
    // Latin, Greek and Cyrillic glyphs overflow the four blocks of the first atlas: it is rebuilt
    // (and grows) once.
    for (unsigned c = 0x21; c < 0x500 && font->GetAtlasHeight() == 256u; ++c)
    {
        if (c >= 0x7F && c < 0xA1)
            continue;
        const uint16_t ch = (uint16_t)c;
        ASSERT_TRUE(font->CacheFontForText(&ch, 1, 0, 1.0f, 0, {}));
    }
    EXPECT_EQ(512u, font->GetAtlasHeight());
    EXPECT_EQ("Unwrapped;Unwrapped;", Text("RebuiltNamesLog")) << "the load, then the rebuild";
    GetGraphicsCaps().maxTextureSize = savedMaxTexture;
    DestroySingleObject(font);
}

TEST_F(ScriptText, TextMeshPropertiesReachTheComponent)
{
    EXPECT_EQ("True 1 4 1 UpperLeft 1|Hello True MiddleCenter Right 20 Bold 0.5 1 128", Text("TextMesh", "Hello"));
}

TEST_F(ScriptText, GUITextPropertiesReachTheElement)
{
    EXPECT_EQ("True 4 1 UpperLeft Left 0 1|Hello True LowerRight Center 24 Italic 1.5 8 False 10 -5 1 128|True True True True",
              Text("GUIText", "Hello"));
}

// The crossing records: each script struct's size and field offsets equal the native mirror's.
TEST(ScriptTextRecords, LayoutsMatchTheNativeRecords)
{
    struct FieldCase
    {
        const char* field;
        size_t offset;
    };
    struct RecordCase
    {
        const char* name;
        size_t size;
        std::vector<FieldCase> fields;
    };
    using TextRenderingPrivate::ScriptCharacterInfo;
    const RecordCase records[] = {
        {"CharacterInfo",
         sizeof(ScriptCharacterInfo),
         {{"index", offsetof(ScriptCharacterInfo, index)},
          {"uv", offsetof(ScriptCharacterInfo, uv)},
          {"vert", offsetof(ScriptCharacterInfo, vert)},
          {"width", offsetof(ScriptCharacterInfo, width)},
          {"size", offsetof(ScriptCharacterInfo, size)},
          {"style", offsetof(ScriptCharacterInfo, style)},
          {"flipped", offsetof(ScriptCharacterInfo, flipped)}}},
        {"UIVertex",
         sizeof(UI::UIVertex),
         {{"position", offsetof(UI::UIVertex, position)},
          {"normal", offsetof(UI::UIVertex, normal)},
          {"color", offsetof(UI::UIVertex, color)},
          {"uv0", offsetof(UI::UIVertex, uv0)},
          {"uv1", offsetof(UI::UIVertex, uv1)},
          {"tangent", offsetof(UI::UIVertex, tangent)}}},
        {"UICharInfo",
         sizeof(TextRenderingPrivate::CharInfo),
         {{"cursorPos", offsetof(TextRenderingPrivate::CharInfo, cursorPos)},
          {"charWidth", offsetof(TextRenderingPrivate::CharInfo, charWidth)}}},
        {"UILineInfo",
         sizeof(TextRenderingPrivate::LineInfo),
         {{"startCharIdx", offsetof(TextRenderingPrivate::LineInfo, startCharIdx)},
          {"height", offsetof(TextRenderingPrivate::LineInfo, height)},
          {"topY", offsetof(TextRenderingPrivate::LineInfo, topY)}}},
    };
    const std::vector<size_t> expectedSizes = {52, 60, 12, 12};
    for (size_t r = 0; r < std::size(records); ++r)
    {
        const RecordCase& record = records[r];
        EXPECT_EQ(expectedSizes[r], record.size) << record.name;
        ScriptingClass* klass = value_probe::EngineClass("VuzerAroved", record.name);
        ASSERT_NE(nullptr, klass) << record.name;
        EXPECT_EQ((int)record.size, scripting_class_array_element_size(klass)) << record.name;
        // A value type's field offsets count the boxed object's header.
        const int header = scripting_class_instance_size(klass) - (int)record.size;
        for (const FieldCase& field : record.fields)
        {
            ScriptingField* f = scripting_class_get_field_from_name(klass, field.field);
            ASSERT_NE(nullptr, f) << record.name << "." << field.field;
            EXPECT_EQ((int)field.offset, scripting_field_get_offset(f) - header) << record.name << "." << field.field;
        }
    }
    // TextGenerator keeps its native generator in its first field.
    ScriptingClass* generator = value_probe::EngineClass("VuzerAroved", "TextGenerator");
    ASSERT_NE(nullptr, generator);
    ScriptingField* first = value_probe::FirstInstanceField(generator);
    ASSERT_NE(nullptr, first);
    EXPECT_STREQ("m_Ptr", scripting_field_get_name(first));
}

TEST(ScriptTextRecords, ReleasesFromOtherThreadsWaitForTheMainThread)
{
    Scripting::DrainMainThreadReleases();
    static int released = 0;
    released = 0;
    int target = 0;
    std::thread other([&] { Scripting::ReleaseOnMainThread(+[](void*) { ++released; }, &target); });
    other.join();
    EXPECT_EQ(0, released);
    EXPECT_EQ(1u, Scripting::GetQueuedMainThreadReleaseCount());
    Scripting::DrainMainThreadReleases();
    EXPECT_EQ(1, released);
    // On the main thread a release runs at once.
    Scripting::ReleaseOnMainThread(+[](void*) { ++released; }, &target);
    EXPECT_EQ(2, released);
    EXPECT_EQ(0u, Scripting::GetQueuedMainThreadReleaseCount());
}
}
