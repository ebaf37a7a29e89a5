#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "Runtime/Input/InputInjection.h"
#include "Runtime/Input/Tests/InputTestSupport.h"
#include "Runtime/Serialize/TransferFunctions.h"

using namespace inputtest;

namespace
{
class InputManagerTest : public ObjectModelTest
{
protected:
    void SetUp() override { m_Input = &MakeInputManager(); }

    InputManager& Input() { return *m_Input; }

    // One frame of the player loop's input steps.
    void Frame(float deltaTime = 0.1f)
    {
        Input().ProcessInput(deltaTime);
    }
    void EndFrame() { Input().InputEndFrame(); }

    const InputAxis* FindAxis(const char* name, int type) const
    {
        for (const InputAxis& axis : m_Input->GetAxes())
        {
            if (axis.GetName() == name && axis.GetType() == type)
                return &axis;
        }
        return nullptr;
    }

    InputManager* m_Input = nullptr;
};

struct DefaultAxisRow
{
    const char* name;
    int type;
    int positive, negative, altPositive, altNegative;
    float gravity, dead, sensitivity;
    bool snap;
    int axis;
    bool invert;
};

const DefaultAxisRow kDefaultAxes[] = {
    {"Horizontal", 0, 275, 276, 100, 97, 3, 0.001f, 3, true, 0, false},
    {"Vertical", 0, 273, 274, 119, 115, 3, 0.001f, 3, true, 0, false},
    {"Fire1", 0, 306, 0, 323, 0, 1000, 0.001f, 1000, false, 0, false},
    {"Fire2", 0, 308, 0, 324, 0, 1000, 0.001f, 1000, false, 0, false},
    {"Fire3", 0, 304, 0, 325, 0, 1000, 0.001f, 1000, false, 0, false},
    {"Jump", 0, 32, 0, 0, 0, 1000, 0.001f, 1000, false, 0, false},
    {"Mouse X", 1, 0, 0, 0, 0, 0, 0, 0.1f, false, 0, false},
    {"Mouse Y", 1, 0, 0, 0, 0, 0, 0, 0.1f, false, 1, false},
    {"Mouse ScrollWheel", 1, 0, 0, 0, 0, 0, 0, 0.1f, false, 2, false},
    {"Horizontal", 2, 0, 0, 0, 0, 0, 0.19f, 1, false, 0, false},
    {"Vertical", 2, 0, 0, 0, 0, 0, 0.19f, 1, false, 1, true},
    {"Fire1", 0, 330, 0, 0, 0, 1000, 0.001f, 1000, false, 0, false},
    {"Fire2", 0, 331, 0, 0, 0, 1000, 0.001f, 1000, false, 0, false},
    {"Fire3", 0, 332, 0, 0, 0, 1000, 0.001f, 1000, false, 0, false},
    {"Jump", 0, 333, 0, 0, 0, 1000, 0.001f, 1000, false, 0, false},
    {"Submit", 0, 13, 0, 330, 0, 1000, 0.001f, 1000, false, 0, false},
    {"Submit", 0, 271, 0, 32, 0, 1000, 0.001f, 1000, false, 0, false},
    {"Cancel", 0, 27, 0, 331, 0, 1000, 0.001f, 1000, false, 0, false},
};

void ExpectDefaultAxes(const InputManager::Axes& axes)
{
    ASSERT_EQ(std::size(kDefaultAxes), axes.size());
    for (size_t i = 0; i < axes.size(); ++i)
    {
        const DefaultAxisRow& row = kDefaultAxes[i];
        const InputAxis& axis = axes[i];
        SCOPED_TRACE(testing::Message() << "row " << i << " " << row.name);
        EXPECT_EQ(row.name, axis.GetName());
        EXPECT_EQ(FNVHash(row.name), axis.GetNameHash());
        EXPECT_EQ(row.type, axis.GetType());
        EXPECT_EQ(row.positive, axis.GetPositiveButton());
        EXPECT_EQ(row.negative, axis.GetNegativeButton());
        EXPECT_EQ(row.altPositive, axis.GetAltPositiveButton());
        EXPECT_EQ(row.altNegative, axis.GetAltNegativeButton());
        EXPECT_EQ(row.gravity, axis.GetGravity());
        EXPECT_EQ(row.dead, axis.GetDeadZone());
        EXPECT_EQ(row.sensitivity, axis.GetSensitivity());
        EXPECT_EQ(row.snap, axis.GetSnap());
        EXPECT_EQ(row.axis, axis.GetAxis());
        EXPECT_EQ(row.invert, axis.GetInvert());
        EXPECT_EQ(0, axis.GetJoystickNumber());
        EXPECT_EQ("", axis.GetDescriptiveName());
        EXPECT_EQ("", axis.GetDescriptiveNegativeName());
    }
}

// Little-endian stream bytes, built by hand.
class Bytes
{
public:
    Bytes& Int(int32_t value)
    {
        Append(&value, 4);
        return *this;
    }
    Bytes& Float(float value)
    {
        Append(&value, 4);
        return *this;
    }
    Bytes& Bool(bool value)
    {
        m_Data.push_back(value ? 1 : 0);
        return *this;
    }
    // int32 length, the characters, padding to a multiple of 4.
    Bytes& String(const std::string& text)
    {
        Int((int32_t)text.size());
        m_Data.insert(m_Data.end(), text.begin(), text.end());
        return Align();
    }
    Bytes& Align()
    {
        while (m_Data.size() % 4 != 0)
            m_Data.push_back(0);
        return *this;
    }
    const std::vector<uint8_t>& Data() const { return m_Data; }

private:
    void Append(const void* data, size_t size)
    {
        const uint8_t* bytes = (const uint8_t*)data;
        m_Data.insert(m_Data.end(), bytes, bytes + size);
    }
    std::vector<uint8_t> m_Data;
};

Bytes& AppendAxis(Bytes& bytes, const char* name, const char* negative, const char* positive, const char* altNegative,
                  const char* altPositive, float gravity, float dead, float sensitivity, bool snap, bool invert, int type,
                  int axis, int joystick)
{
    return bytes.String(name)
        .String("")
        .String("")
        .String(negative)
        .String(positive)
        .String(altNegative)
        .String(altPositive)
        .Float(gravity)
        .Float(dead)
        .Float(sensitivity)
        .Bool(snap)
        .Bool(invert)
        .Align()
        .Int(type)
        .Int(axis)
        .Int(joystick);
}

std::vector<uint8_t> Write(InputManager& input)
{
    dynamic_array<uint8_t> data(kMemTempAlloc);
    {
        MemoryCacheWriter sink(data);
        StreamedBinaryWrite<false> writer;
        writer.Init(kNoTransferInstructionFlags).InitWrite(sink);
        input.VirtualRedirectTransfer(writer);
        EXPECT_TRUE(writer.GetCachedWriter().CompleteWriting());
    }
    return std::vector<uint8_t>(data.begin(), data.end());
}

// Reads through `reader` (a StreamedBinaryRead<false> or a reader derived from it).
template<class Reader>
void Read(InputManager& input, const std::vector<uint8_t>& bytes, Reader& reader)
{
    dynamic_array<uint8_t> data(kMemTempAlloc);
    data.assign(bytes.begin(), bytes.end());
    MemoryCacheReader source(data);
    reader.Init(kNoTransferInstructionFlags).InitRead(source, 0, data.size());
    input.Transfer(reader);
    reader.GetCachedReader().End();
}

// A reader of data stored at version 1 (the tolerant reader answers version questions this way
// for old data).
class VersionOneReader : public StreamedBinaryRead<false>
{
public:
    bool IsVersionSmallerOrEqual(int version) const { return 1 <= version; }
};
}

TEST_F(InputManagerTest, BuildsTheDefaultAxes)
{
    ExpectDefaultAxes(Input().GetAxes());
    EXPECT_TRUE(Input().GetEatKeyPressOnTextFieldFocus());
    EXPECT_TRUE(Input().GetSimulateMouseWithTouches());
    EXPECT_FALSE(Input().GetTextFieldInput());
    EXPECT_FALSE(Input().GetShouldQuit());
    EXPECT_FALSE(Input().GetBackButtonLeavesApp());
    EXPECT_EQ(&Input(), GetInputManagerPtr());
}

TEST_F(InputManagerTest, ResetRebuildsTheDefaultsAndClearsTheComposition)
{
    Input().GetAxes().clear();
    Input().GetAxes().push_back(InputAxis("Custom"));
    Input().SetCompositionString("ka");
    Input().Reset();
    ExpectDefaultAxes(Input().GetAxes());
    EXPECT_EQ("", Input().GetCompositionString());
}

TEST_F(InputManagerTest, DefaultHorizontalRampsWithTheRightArrow)
{
    Input().SetKeyState(275, true);
    const float up[] = {0.3f, 0.6f, 0.9f, 1.0f, 1.0f};
    for (float expected : up)
    {
        Frame();
        EXPECT_NEAR(expected, Input().GetAxis("Horizontal"), 1e-6);
        EXPECT_EQ(1.0f, Input().GetAxisRaw("Horizontal"));
        EndFrame();
    }
    Input().SetKeyState(275, false);
    const float down[] = {0.7f, 0.4f, 0.1f, 0.0f};
    for (float expected : down)
    {
        Frame();
        EXPECT_NEAR(expected, Input().GetAxis("Horizontal"), 1e-6);
        EndFrame();
    }
}

TEST_F(InputManagerTest, KeyDownAndUpWithinOneFrame)
{
    Input().SetKeyState(32, true);
    Input().SetKeyState(32, false);
    Frame();
    EXPECT_TRUE(Input().GetButtonDown("Jump"));
    EXPECT_TRUE(Input().GetButtonUp("Jump"));
    EXPECT_TRUE(Input().GetButton("Jump"));   // down this frame counts as pressed
    EXPECT_GT(Input().GetAxis("Jump"), 0.0f);
    EXPECT_FALSE(Input().GetKey(32));
    EndFrame();
    EXPECT_FALSE(Input().GetButtonDown("Jump"));
    EXPECT_FALSE(Input().GetButtonUp("Jump"));
    EXPECT_FALSE(Input().GetButton("Jump"));
}

TEST_F(InputManagerTest, ButtonDownOnlyInTheFrameOfThePress)
{
    Input().SetKeyState(306, true);
    EXPECT_TRUE(Input().GetButtonDown("Fire1"));
    EXPECT_TRUE(Input().GetButton("Fire1"));
    EndFrame();
    // A repeated "down" of a held key is not a new press.
    Input().SetKeyState(306, true);
    EXPECT_FALSE(Input().GetButtonDown("Fire1"));
    EXPECT_TRUE(Input().GetButton("Fire1"));
    EXPECT_TRUE(Input().GetKey(306));
    Input().SetKeyState(306, false);
    EXPECT_TRUE(Input().GetButtonUp("Fire1"));
    EXPECT_FALSE(Input().GetButton("Fire1"));
    EndFrame();
    // Releasing a key that is not held reports nothing.
    Input().SetKeyState(306, false);
    EXPECT_FALSE(Input().GetButtonUp("Fire1"));
    EXPECT_FALSE(Input().GetKeyUp(306));
}

TEST_F(InputManagerTest, KeyCodesOutsideTheTableAreIgnored)
{
    const int codes[] = {-1, -100, kKeyCodeCount, 575, 576, 100000};
    for (int code : codes)
    {
        Input().SetKeyState(code, true);
        EXPECT_FALSE(Input().GetKey(code)) << code;
        EXPECT_FALSE(Input().GetKeyDown(code)) << code;
    }
    EXPECT_FALSE(Input().GetAnyKey());
    Input().SetKeyState(569, true);
    EXPECT_TRUE(Input().GetKey(569));
}

TEST_F(InputManagerTest, AnyKey)
{
    EXPECT_FALSE(Input().GetAnyKey());
    Input().SetKeyState(97, true);
    EXPECT_TRUE(Input().GetAnyKey());
    EXPECT_TRUE(Input().GetAnyKeyThisFrame());
    EndFrame();
    EXPECT_TRUE(Input().GetAnyKey());
    EXPECT_FALSE(Input().GetAnyKeyThisFrame());
    Input().SetKeyState(97, false);
    EXPECT_FALSE(Input().GetAnyKey());
    // Pressed and released in one frame: still "any key" for that frame.
    Input().SetKeyState(98, true);
    Input().SetKeyState(98, false);
    EXPECT_TRUE(Input().GetAnyKey());
    EXPECT_TRUE(Input().GetAnyKeyThisFrame());
}

TEST_F(InputManagerTest, SharedNamesAnswerForEveryAxisOfTheName)
{
    // "Fire1" is left ctrl / mouse 0 and, separately, joystick button 0.
    Input().SetKeyState(330, true);
    EXPECT_TRUE(Input().GetButton("Fire1"));
    EXPECT_TRUE(Input().GetButtonDown("Fire1"));
    // The joystick "Horizontal" is larger than the key "Horizontal": the larger magnitude wins.
    Input().SetKeyState(276, true);
    Input().SetJoystickPosition(1, 0, 0.9f);
    Frame();
    EXPECT_NEAR((0.9f - 0.19f) / 0.81f, Input().GetAxis("Horizontal"), 1e-6);
    // Raw: the key axis' -1 beats the joystick's processed 0.876.
    EXPECT_EQ(-1.0f, Input().GetAxisRaw("Horizontal"));
}

TEST_F(InputManagerTest, EqualMagnitudesKeepTheFirstAxis)
{
    InputManager::Axes& axes = Input().GetAxes();
    axes.clear();
    InputAxis first("Twin");
    first.SetValue(0.5f);
    InputAxis second("Twin");
    second.SetValue(-0.5f);
    axes.push_back(first);
    axes.push_back(second);
    EXPECT_EQ(0.5f, Input().GetAxis("Twin"));
    std::swap(axes[0], axes[1]);
    EXPECT_EQ(-0.5f, Input().GetAxis("Twin"));
}

TEST_F(InputManagerTest, UnknownNamesGiveNothing)
{
    Input().SetKeyState(32, true);
    EXPECT_EQ(0.0f, Input().GetAxis("jump"));   // names are case-sensitive
    EXPECT_EQ(0.0f, Input().GetAxis("No Such Axis"));
    EXPECT_EQ(0.0f, Input().GetAxisRaw(nullptr));
    EXPECT_FALSE(Input().GetButton(nullptr));
    EXPECT_FALSE(Input().GetButton(""));
    EXPECT_FALSE(Input().GetButtonDown("JUMP"));
}

TEST_F(InputManagerTest, InvertedJoystickVertical)
{
    Input().SetJoystickPosition(1, 1, 0.5f);
    Frame();
    const float expected = -((0.5f - 0.19f) / (1.0f - 0.19f));
    const InputAxis* vertical = FindAxis("Vertical", 2);
    ASSERT_NE(nullptr, vertical);
    EXPECT_FLOAT_EQ(expected, vertical->GetValue());
    EXPECT_FLOAT_EQ(expected, Input().GetAxis("Vertical"));
    EXPECT_FLOAT_EQ(expected, Input().GetAxisRaw("Vertical"));
    // Frame after frame with the stick held the value stays put (no sign flip-flop).
    Frame();
    EXPECT_FLOAT_EQ(expected, vertical->GetValue());
}

TEST_F(InputManagerTest, JoystickRowZeroCombinesAllJoysticks)
{
    Input().SetJoystickPosition(3, 5, -0.7f);
    Input().SetJoystickPosition(4, 5, 0.6f);
    Input().SetJoystickPosition(2, 6, 0.4f);
    Input().SetJoystickPosition(5, 6, -0.4f);   // tie: the lower joystick number wins
    Input().SetJoystickPosition(0, 7, 0.9f);    // row 0 is recomputed, never kept
    Frame();
    EXPECT_EQ(-0.7f, Input().GetJoystickPosition(0, 5));
    EXPECT_EQ(0.4f, Input().GetJoystickPosition(0, 6));
    EXPECT_EQ(0.0f, Input().GetJoystickPosition(0, 7));
    EXPECT_EQ(0.6f, Input().GetJoystickPosition(4, 5));
}

TEST_F(InputManagerTest, JoystickPositionsOutOfRangeReadZeroAndAreIgnored)
{
    const int bad[][2] = {{-1, 0}, {12, 0}, {0, -1}, {0, 28}, {100, 100}};
    for (const auto& c : bad)
    {
        Input().SetJoystickPosition(c[0], c[1], 1.0f);
        EXPECT_EQ(0.0f, Input().GetJoystickPosition(c[0], c[1]));
    }
    Input().SetJoystickPosition(11, 27, 0.25f);
    EXPECT_EQ(0.25f, Input().GetJoystickPosition(11, 27));
}

TEST_F(InputManagerTest, MouseAxesAndRawValues)
{
    Input().SetMouseDelta(Vector2f(20.0f, -10.0f));
    Input().SetMouseScrollDelta(Vector2f(0.0f, 3.0f));
    Frame();
    EXPECT_FLOAT_EQ(2.0f, Input().GetAxis("Mouse X"));
    EXPECT_FLOAT_EQ(-1.0f, Input().GetAxis("Mouse Y"));
    EXPECT_FLOAT_EQ(0.3f, Input().GetAxis("Mouse ScrollWheel"));
    // Raw on a mouse axis is the processed value, not the device's 20.
    EXPECT_FLOAT_EQ(2.0f, Input().GetAxisRaw("Mouse X"));
    EndFrame();
    Frame();
    EXPECT_EQ(0.0f, Input().GetAxis("Mouse X"));
}

TEST_F(InputManagerTest, ButtonDownIgnoresMouseAndJoystickAxesButButtonDoesNot)
{
    InputManager::Axes& axes = Input().GetAxes();
    axes.clear();
    InputAxis mouse("Look");
    mouse.MakeButton(32, 0);
    mouse.MakeMouse(0);   // keeps its button
    axes.push_back(mouse);
    Input().SetKeyState(32, true);
    EXPECT_TRUE(Input().GetButton("Look"));
    EXPECT_FALSE(Input().GetButtonDown("Look"));
    Input().SetKeyState(32, false);
    EXPECT_FALSE(Input().GetButtonUp("Look"));
}

TEST_F(InputManagerTest, EndFrameForgetsOnlyThePerFrameState)
{
    Input().SetKeyState(97, true);
    Input().SetKeyState(98, true);
    Input().SetKeyState(98, false);
    Input().SetMouseDelta(Vector2f(1.0f, 2.0f));
    Input().SetMouseScrollDelta(Vector2f(3.0f, 4.0f));
    Input().SetMousePosition(Vector2f(50.0f, 60.0f));
    Input().AppendInputString("ab");
    Input().AppendInputString("c");
    EXPECT_EQ("abc", Input().GetInputString());
    Input().SetJoystickPosition(1, 0, 0.5f);
    Input().SetKeyState(275, true);
    Frame();
    const float horizontal = Input().GetAxis("Horizontal");
    EndFrame();
    EXPECT_TRUE(Input().GetKey(97));
    EXPECT_FALSE(Input().GetKeyDown(97));
    EXPECT_FALSE(Input().GetKeyUp(98));
    EXPECT_EQ(0.0f, Input().GetMouseDelta().x);
    EXPECT_EQ(0.0f, Input().GetMouseScrollDelta().y);
    EXPECT_EQ(50.0f, Input().GetMousePosition().x);
    EXPECT_EQ("", Input().GetInputString());
    EXPECT_EQ(0.5f, Input().GetJoystickPosition(1, 0));
    EXPECT_EQ(horizontal, Input().GetAxis("Horizontal"));
}

TEST_F(InputManagerTest, ResetInputAxesClearsEverything)
{
    Input().SetKeyState(275, true);
    Input().SetKeyState(98, true);
    Input().SetKeyState(98, false);
    Input().SetJoystickPosition(2, 3, 0.5f);
    Input().SetMouseDelta(Vector2f(1.0f, 2.0f));
    Input().SetMouseScrollDelta(Vector2f(3.0f, 4.0f));
    Frame();
    ASSERT_NE(0.0f, Input().GetAxis("Horizontal"));
    Input().ResetInputAxes();
    EXPECT_FALSE(Input().GetAnyKey());
    EXPECT_FALSE(Input().GetKeyUp(98));
    EXPECT_EQ(0.0f, Input().GetAxis("Horizontal"));
    EXPECT_EQ(0.0f, Input().GetAxisRaw("Horizontal"));
    EXPECT_EQ(0.0f, Input().GetJoystickPosition(2, 3));
    EXPECT_EQ(0.0f, Input().GetMouseDelta().y);
    EXPECT_EQ(0.0f, Input().GetMouseScrollDelta().x);
    // CheckConsistency (after loading) does the same.
    Input().SetKeyState(275, true);
    Input().CheckConsistency();
    EXPECT_FALSE(Input().GetKey(275));
}

TEST_F(InputManagerTest, ProcessInputTakesTheTimeManagersDelta)
{
    TimeManager& time = MakeTimeManager();
    time.SetCaptureFramerate(10);
    time.Update();
    Input().SetKeyState(275, true);
    Input().ProcessInput();
    EXPECT_NEAR(0.3f, Input().GetAxis("Horizontal"), 1e-6);
    SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
    Input().ProcessInput();   // no time manager: a frame without time
    EXPECT_NEAR(0.3f, Input().GetAxis("Horizontal"), 1e-6);
    SetManagerPtrInContext(ManagerContext::kTimeManager, &time);
}

TEST_F(InputManagerTest, PlainFunctionEntriesForwardToTheGlobalManager)
{
    SetKeyState(32, true);
    EXPECT_TRUE(Input().GetButtonDown("Jump"));
    SetJoystickPosition(3, 4, 0.75f);
    EXPECT_EQ(0.75f, Input().GetJoystickPosition(3, 4));
    SetManagerPtrInContext(ManagerContext::kInputManager, nullptr);
    SetKeyState(33, true);   // no manager: ignored
    SetJoystickPosition(3, 4, 0.1f);
    EXPECT_FALSE(Input().GetKey(33));
    EXPECT_EQ(0.75f, Input().GetJoystickPosition(3, 4));
    SetManagerPtrInContext(ManagerContext::kInputManager, &Input());
}

TEST_F(InputManagerTest, WritesAxesWithButtonsAsKeyNames)
{
    InputManager::Axes& axes = Input().GetAxes();
    axes.clear();
    InputAxis jump("Jump");
    jump.MakeButton(32, 323);
    axes.push_back(jump);
    InputAxis stick("Stick");
    stick.MakeJoystick(7);
    stick.SetJoystickNumber(3);
    stick.SetInvert(true);
    stick.SetDescriptiveName("left/right");
    axes.push_back(stick);
    InputAxis odd("Odd");
    odd.MakeAnalogKey(600, -3, 0, 0);   // codes outside the table are written as ""
    axes.push_back(odd);

    Bytes expected;
    expected.Int(3);
    AppendAxis(expected, "Jump", "", "space", "", "mouse 0", 1000, 0.001f, 1000, false, false, 0, 0, 0);
    // The descriptive name is the second string of the record.
    Bytes stickBytes;
    stickBytes.String("Stick").String("left/right").String("").String("").String("").String("").String("")
        .Float(0).Float(0.19f).Float(1).Bool(false).Bool(true).Align().Int(2).Int(7).Int(3);
    std::vector<uint8_t> all = expected.Data();
    all.insert(all.end(), stickBytes.Data().begin(), stickBytes.Data().end());
    Bytes oddBytes;
    AppendAxis(oddBytes, "Odd", "", "", "", "", 3, 0.001f, 3, true, false, 0, 0, 0);
    all.insert(all.end(), oddBytes.Data().begin(), oddBytes.Data().end());

    EXPECT_EQ(all, Write(Input()));
}

TEST_F(InputManagerTest, AxesRoundTripThroughTheStream)
{
    Input().GetAxes()[0].SetDescriptiveNegativeName("left");
    Input().GetAxes()[5].SetSensitivity(12.5f);
    const std::vector<uint8_t> bytes = Write(Input());

    InputManager* loaded = CreateObjectFromCode<InputManager>();
    loaded->GetAxes().clear();
    StreamedBinaryRead<false> reader;
    Read(*loaded, bytes, reader);
    ASSERT_EQ(Input().GetAxes().size(), loaded->GetAxes().size());
    for (size_t i = 0; i < loaded->GetAxes().size(); ++i)
    {
        const InputAxis& a = Input().GetAxes()[i];
        const InputAxis& b = loaded->GetAxes()[i];
        EXPECT_EQ(a.GetName(), b.GetName());
        EXPECT_EQ(a.GetNameHash(), b.GetNameHash());
        EXPECT_EQ(a.GetDescriptiveNegativeName(), b.GetDescriptiveNegativeName());
        EXPECT_EQ(a.GetPositiveButton(), b.GetPositiveButton());
        EXPECT_EQ(a.GetNegativeButton(), b.GetNegativeButton());
        EXPECT_EQ(a.GetAltPositiveButton(), b.GetAltPositiveButton());
        EXPECT_EQ(a.GetAltNegativeButton(), b.GetAltNegativeButton());
        EXPECT_EQ(a.GetSensitivity(), b.GetSensitivity());
        EXPECT_EQ(a.GetInvert(), b.GetInvert());
        EXPECT_EQ(a.GetType(), b.GetType());
        EXPECT_EQ(a.GetAxis(), b.GetAxis());
    }
    // A loaded axis answers by name (the hash was refreshed after reading).
    loaded->SetKeyState(32, true);
    EXPECT_TRUE(loaded->GetButtonDown("Jump"));
    DestroySingleObject(loaded);
}

TEST_F(InputManagerTest, StoredKeyNamesAreMatchedExactly)
{
    Bytes stored;
    stored.Int(1);
    AppendAxis(stored, "Jump", "", "Space", "", "joystick button 3", 1000, 0.001f, 1000, false, false, 0, 0, 0);
    StreamedBinaryRead<false> reader;
    Read(Input(), stored.Data(), reader);
    ASSERT_EQ(1u, Input().GetAxes().size());
    EXPECT_EQ(0, Input().GetAxes()[0].GetPositiveButton());   // "Space" is no key name
    EXPECT_EQ(333, Input().GetAxes()[0].GetAltPositiveButton());
    Input().SetKeyState(32, true);
    EXPECT_FALSE(Input().GetButton("Jump"));
}

TEST_F(InputManagerTest, VersionOneDataGetsTheInterfaceAxesAppended)
{
    Bytes stored;
    stored.Int(1);
    AppendAxis(stored, "Only", "", "a", "", "", 3, 0.001f, 3, false, false, 0, 0, 0);
    VersionOneReader oldReader;
    Read(Input(), stored.Data(), oldReader);
    const InputManager::Axes& axes = Input().GetAxes();
    ASSERT_EQ(4u, axes.size());
    EXPECT_EQ("Only", axes[0].GetName());
    EXPECT_EQ("Submit", axes[1].GetName());
    EXPECT_EQ(13, axes[1].GetPositiveButton());
    EXPECT_EQ("Submit", axes[2].GetName());
    EXPECT_EQ(271, axes[2].GetPositiveButton());
    EXPECT_EQ("Cancel", axes[3].GetName());

    // Current data is taken as it is.
    StreamedBinaryRead<false> reader;
    Read(Input(), stored.Data(), reader);
    EXPECT_EQ(1u, Input().GetAxes().size());
}

TEST_F(InputManagerTest, TruncatedAxisDataReadsAsZeros)
{
    Bytes stored;
    stored.Int(1);
    AppendAxis(stored, "Jump", "", "space", "", "", 1000, 0.001f, 1000, false, false, 0, 0, 0);
    std::vector<uint8_t> cut = stored.Data();
    cut.resize(cut.size() - 10);
    StreamedBinaryRead<false> reader;
    Read(Input(), cut, reader);
    ASSERT_EQ(1u, Input().GetAxes().size());
    EXPECT_EQ("Jump", Input().GetAxes()[0].GetName());
    EXPECT_EQ(32, Input().GetAxes()[0].GetPositiveButton());
    EXPECT_EQ(0, Input().GetAxes()[0].GetJoystickNumber());
}

TEST_F(InputManagerTest, CorruptAxisCountIsRefused)
{
    Bytes stored;
    stored.Int(0x7FFFFFFF);
    StreamedBinaryRead<false> reader;
    Read(Input(), stored.Data(), reader);
    EXPECT_TRUE(Input().GetAxes().empty());
    EXPECT_EQ(0.0f, Input().GetAxis("Horizontal"));
}
