#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <memory>

#include "Classes/Derud/PlatformEvents.h"
#include "Classes/Derud/ScreenKeyboardShell.h"
#include "Classes/DerudAppController.h"
#include "Classes/PluginBase/LifeCycleListener.h"
#include "Classes/Tests/ShellTestSupport.h"
#include "Classes/UI/DerudView.h"
#include "Classes/UI/Keyboard.h"
#include "Host/RunLoop/RunLoop.h"
#include "Host/SystemFonts/SystemFonts.h"
#include "Host/TextDrawing/TextRasterizer.h"
#include "Host/TextInput/TextInput.h"
#include "Host/Touch/FingerTracker.h"
#include "Host/UI/Compositor.h"
#include "Runtime/GfxDevice/opengles/Tests/GoldenImage.h"
#include "Runtime/Input/ScreenKeyboard.h"

namespace
{
class KeyboardTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        Start(controller);
    }
    void TearDown() override
    {
        // The fixture's controller outlives the fake backend ShellTest uninstalls: its context is
        // given back while the backend is there.
        if (controller.glesContext())
            gl.DestroyContext(controller.glesContext());
        ShellTest::TearDown();
    }
    // Between two refreshes the main queue runs the deferred hides; then the refresh delivers the
    // UI events, which bring up a keyboard a script opened (the recording engine leaves that
    // delivery to the test).
    void Frame()
    {
        host::RunLoop::Main().RunOnce();
        iphone::DeliverDerudUIEvents();
    }
    KeyboardDelegate& K() { return KeyboardDelegate::Instance(); }

    DerudAppController controller;
};
}

TEST_F(KeyboardTest, OpeningShowsAtTheNextFrameAndReopeningReplaces)
{
    KeyboardOnScreen first("one", 0, true, false, false, false, "name");
    EXPECT_FALSE(host::TextInput::Shared().IsKeyboardShown());   // not inside the script call
    Frame();
    EXPECT_TRUE(host::TextInput::Shared().IsKeyboardShown());
    EXPECT_TRUE(first.isActive());
    EXPECT_EQ(&K().textField(), host::TextInput::Shared().GetFirstResponder());
    EXPECT_EQ("name", K().textField().placeholder);

    KeyboardOnScreen second("two", 0, true, true, false, false, "");
    EXPECT_EQ("two", second.getText());
    Frame();
    EXPECT_EQ(&K().textView(), host::TextInput::Shared().GetFirstResponder());
    EXPECT_TRUE(second.isActive());
    EXPECT_FALSE(second.isDone());
    host::TextInput::Shared().TypeText(" more");
    EXPECT_EQ("two more", second.getText());
}

TEST_F(KeyboardTest, ReturnIsDoneAndEscapeCancelsToTheInitialText)
{
    KeyboardOnScreen k("start", 0, true, false, false, false, "");
    Frame();
    host::TextInput::Shared().TypeText("ed");
    EXPECT_EQ("started", k.getText());
    host::TextInput::Shared().PressKey("return");
    EXPECT_TRUE(k.isDone());
    EXPECT_FALSE(k.wasCanceled());
    EXPECT_EQ("started", k.getText());

    KeyboardOnScreen again("initial", 0, true, false, false, false, "");
    Frame();
    host::TextInput::Shared().TypeText(" typed");
    host::TextInput::Shared().PressKey("escape");
    EXPECT_TRUE(again.wasCanceled());
    EXPECT_TRUE(again.isDone());
    EXPECT_EQ("initial", again.getText());
    Frame();
    EXPECT_FALSE(host::TextInput::Shared().IsKeyboardShown());
    EXPECT_FALSE(again.isActive());
}

TEST_F(KeyboardTest, CapitalisationAndHiddenInputFollowTheType)
{
    struct Row
    {
        unsigned type;
        int capitalization;
        bool inputHidden;
    };
    const Row rows[] = {{0, 2, true}, {1, 2, true}, {2, 2, true}, {3, 0, true}, {4, 2, false},
                        {5, 2, false}, {6, 2, false}, {7, 0, true}, {8, 2, true}, {1000, 2, true}};
    DerudKeyboard_SetInputHidden(1);
    for (const Row& r : rows)
    {
        KeyboardOnScreen k("", r.type, true, false, true, true, "");
        EXPECT_EQ(r.capitalization, K().textField().capitalization) << r.type;
        EXPECT_EQ(r.inputHidden, K().inputHidden()) << r.type;
        EXPECT_EQ(r.type < 8 ? (int)r.type : 0, K().textField().keyboardType) << r.type;   // past the table: default
        EXPECT_TRUE(K().textField().secure);
        EXPECT_EQ(1, K().textField().appearance);
        EXPECT_EQ(0, K().textField().autocorrectionType);
        Frame();
        EXPECT_EQ(r.inputHidden ? 9 : 0, K().textField().returnKeyType) << r.type;
    }
    EXPECT_EQ(1, DerudKeyboard_IsInputHidden());
    DerudKeyboard_SetInputHidden(0);
}

TEST_F(KeyboardTest, TheAreaIsInPixelsWithXZero)
{
    KeyboardOnScreen k("", 0, false, false, false, false, "");
    Frame();
    // Landscape 667 x 375 points at scale 2: the keyboard's 162 points and the bar's 64 above it.
    const host::Rect area = KeyboardOnScreen::GetRect();
    EXPECT_EQ(0.0f, area.origin.x);
    EXPECT_FLOAT_EQ((375.0f - 162.0f - 64.0f) * 2.0f, area.origin.y);
    EXPECT_FLOAT_EQ(1334.0f, area.size.width);
    EXPECT_FLOAT_EQ((162.0f + 64.0f) * 2.0f, area.size.height);
    EXPECT_FLOAT_EQ(667.0f - 154.0f, K().textField().GetFrame().size.width);
}

TEST_F(KeyboardTest, AFrameBelowTheViewHidesTheKeyboard)
{
    KeyboardOnScreen k("", 0, false, false, false, false, "");
    Frame();
    EXPECT_GT(K().area().size.height, 0.0f);
    host::NotificationCenter::Default().Post(host::kKeyboardDidChangeFrameNotification, nullptr,
                                             std::any(host::MakeRect(0, 375, 667, 162)));
    EXPECT_EQ(0.0f, K().area().size.height);
    EXPECT_TRUE(K().editView()->IsHidden());
    EXPECT_TRUE(k.isActive());   // the field still has the focus
}

TEST_F(KeyboardTest, TheSingleLineFieldRefusesEmoji)
{
    KeyboardOnScreen k("", 0, false, false, false, false, "");
    Frame();
    for (const char* typed : {"\xF0\x9F\x99\x82", "1\xE2\x83\xA3", "\xE2\x9C\x8A", "\xE2\x84\xA2", "\xE2\xAC\x85"})
        host::TextInput::Shared().TypeText(typed);
    host::TextInput::Shared().TypeText("ok \xC3\xA9");
    EXPECT_EQ("ok \xC3\xA9", k.getText());
    EXPECT_TRUE(StringContainsEmoji("a\xF0\x9F\x98\x80"));
    EXPECT_FALSE(StringContainsEmoji("plain \xE2\x82\xAC"));
    // The multi-line view has no filter.
    KeyboardOnScreen multi("", 0, false, true, false, false, "");
    Frame();
    host::TextInput::Shared().TypeText("\xF0\x9F\x99\x82");
    EXPECT_EQ("\xF0\x9F\x99\x82", multi.getText());
}

// Judged by composed character sequence: a character with its variation selector is a sequence of
// two units, which only the keycap or a raised-fist base makes emoji.
TEST(KeyboardEmojiFilter, SequencesAreJudgedWhole)
{
    struct Case
    {
        const char* text;
        bool emoji;
    };
    const Case cases[] = {
        {"\xE2\x9D\xA4\xEF\xB8\x8F", false},        // U+2764 U+FE0F: the heart with its selector
        {"I \xE2\x9D\xA4\xEF\xB8\x8F you", false},
        {"\xE2\x9D\xA4", true},                        // the heart alone
        {"\xE2\x9C\x8A\xEF\xB8\x8F", true},            // U+270A with a selector
        {"1\xE2\x83\xA3", true},                       // a keycap
        {"e\xCC\x81", false},                          // e with a combining acute
        {"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", true},    // a thumb with its skin tone
        {"\xE2\x82\xAC 5", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.emoji, StringContainsEmoji(c.text)) << c.text;
}

namespace
{
// What reaches the game view: it hands its touches to its top overlay.
class TouchRecorder : public host::TouchResponder
{
public:
    void TouchesBegan(const host::TouchSet& t, const host::TouchEvent&) override { Record(t); }
    void TouchesMoved(const host::TouchSet& t, const host::TouchEvent&) override { Record(t); }
    void TouchesEnded(const host::TouchSet& t, const host::TouchEvent&) override { Record(t); }
    void TouchesCancelled(const host::TouchSet& t, const host::TouchEvent&) override { Record(t); }
    std::vector<const host::View*> views;

private:
    void Record(const host::TouchSet& touches)
    {
        for (const auto& touch : touches)
            views.push_back(touch->GetView());
    }
};

// A finger down and up at a point of `view` (its points; it may go up at another one), through
// the window's tracker into the game view, as the shell's input feeds it.
void Tap(host::FingerTracker& tracker, const host::View& view, host::Point local, const host::Point* upAt = nullptr)
{
    const host::Point origin = host::ViewOriginInWindow(&view);
    const host::Point up = upAt ? *upAt : local;
    tracker.Began(1, host::Point{origin.x + local.x, origin.y + local.y}, 1.0);
    tracker.Ended(1, host::Point{origin.x + up.x, origin.y + up.y}, 1.1);
}

// Fingers on the game view through the window's tracker, with what reaches the game recorded.
class KeyboardTouchTest : public KeyboardTest
{
protected:
    void SetUp() override
    {
        KeyboardTest::SetUp();
        game = dynamic_cast<DerudView*>(DerudGetGLView());
        ASSERT_NE(nullptr, game);
        tracker.SetTarget(game, game);
        DerudAddTouchOverlay(&recorder);
    }
    void TearDown() override
    {
        DerudRemoveTouchOverlay(&recorder);
        KeyboardTest::TearDown();
    }
    DerudView* game = nullptr;
    host::FingerTracker tracker;
    TouchRecorder recorder;
};

// The middle of the bar's item `index`.
host::Point ItemCentre(const KeyboardToolbar& bar, size_t index)
{
    const std::vector<std::pair<int, int>> spans = bar.ItemSpans((int)bar.GetFrame().size.width, 1.0f);
    return host::Point{(float)(spans.at(index).first + spans.at(index).second) / 2.0f, bar.GetFrame().size.height / 2.0f};
}
}

// The bars' done and cancel items, tapped where the window shows them: the editing ends as Return
// and Escape end it, and the taps never reach the game view; a touch elsewhere on the bar goes on
// to it as the bar's own, which the input layer ignores.
TEST_F(KeyboardTouchTest, TheBarsItemsEndTheEditingAndTheirTapsStayOffTheGame)
{
    struct Case
    {
        bool multiline;
        size_t item;
        bool canceled;
        const char* text;
    };
    const Case cases[] = {{false, 0, false, "Old title"}, {false, 1, true, "Old"}, {true, 0, false, "Old title"}, {true, 1, true, "Old"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.multiline ? "multi-line " : "single-line ") + (c.canceled ? "cancel" : "done"));
        KeyboardOnScreen k("Old", 0, false, c.multiline, false, false, "");
        Frame();
        KeyboardToolbar& bar = c.multiline ? K().viewToolbar() : K().fieldToolbar();
        ASSERT_EQ(game, bar.GetSuperview());
        ASSERT_FALSE(bar.IsHidden());
        ASSERT_EQ(2u, bar.items().size());
        EXPECT_EQ(0, bar.items()[0].systemItem);
        EXPECT_EQ(1, bar.items()[1].systemItem);
        if (c.multiline)
        {
            // The text view's accessory: on top of the keyboard, whose frame holds it.
            EXPECT_EQ(&bar, K().textView().inputAccessoryView);
            const host::Rect keyboard = host::TextInput::Shared().GetKeyboardFrame();
            EXPECT_FLOAT_EQ(162.0f + 64.0f, keyboard.size.height);
            EXPECT_FLOAT_EQ(keyboard.origin.y, bar.GetFrame().origin.y);
            EXPECT_FLOAT_EQ(keyboard.origin.y - 64.0f, K().textView().GetFrame().origin.y);
        }
        else
            EXPECT_EQ(&K().textField(), bar.firstItemView());
        host::TextInput::Shared().TypeText(" title");
        recorder.views.clear();
        Tap(tracker, bar, host::Point{bar.GetFrame().size.width / 3.0f, 5.0f});
        EXPECT_EQ((std::vector<const host::View*>{&bar, &bar}), recorder.views) << "the bar's own touch";
        EXPECT_FALSE(k.isDone());
        recorder.views.clear();
        Tap(tracker, bar, ItemCentre(bar, c.item));
        EXPECT_TRUE(recorder.views.empty()) << "the item's tap reached the game";
        EXPECT_TRUE(k.isDone());
        EXPECT_EQ(c.canceled, k.wasCanceled());
        EXPECT_EQ(c.text, k.getText());
        Frame();
        EXPECT_FALSE(host::TextInput::Shared().IsKeyboardShown());
        EXPECT_TRUE(bar.IsHidden());
        // With the bar gone, a tap at the same place is the game's.
        recorder.views.clear();
        Tap(tracker, *game, host::Point{bar.GetFrame().origin.x + ItemCentre(bar, c.item).x, bar.GetFrame().origin.y + 32.0f});
        EXPECT_EQ((std::vector<const host::View*>{game, game}), recorder.views);
    }
}

// The single-line field has the rounded border and a clear button while it is edited and holds
// text: a finger that comes down and goes up on the button (the field's right end, as the window
// shows it) empties the field and the editing goes on; anywhere else on the field, or lifted off
// the button, it changes nothing. None of these touches reaches the game view.
TEST_F(KeyboardTouchTest, TheFieldsClearButtonEmptiesItWhileItIsEdited)
{
    KeyboardTextView& field = K().textField();
    EXPECT_EQ(kKeyboardTextBorderRoundedRect, field.borderStyle);
    EXPECT_EQ(kKeyboardClearButtonWhileEditing, field.clearButtonMode);
    struct Case
    {
        const char* name;
        bool downOnButton, upOnButton;
        const char* text;
    };
    const Case cases[] = {
        {"a tap on the button", true, true, ""},
        {"a tap left of it", false, false, "Old title"},
        {"down on the button, up off it", true, false, "Old title"},
        {"down off the button, up on it", false, true, "Old title"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        KeyboardOnScreen k("Old", 0, false, false, false, false, "Title");
        Frame();
        ASSERT_FALSE(field.IsHidden());
        ASSERT_EQ(&K().fieldToolbar(), field.GetSuperview());
        host::TextInput::Shared().TypeText(" title");
        ASSERT_TRUE(field.ShowsClearButton());
        const host::Rect button = field.ClearButtonRect();
        EXPECT_FLOAT_EQ(field.GetFrame().size.width, button.origin.x + button.size.width) << "at the field's right end";
        const host::Point on{button.origin.x + button.size.width / 2.0f, button.origin.y + button.size.height / 2.0f};
        const host::Point off{10.0f, field.GetFrame().size.height / 2.0f};
        recorder.views.clear();
        Tap(tracker, field, c.downOnButton ? on : off, c.upOnButton ? &on : &off);
        EXPECT_TRUE(recorder.views.empty()) << "the touch reached the game";
        EXPECT_EQ(c.text, k.getText());
        EXPECT_FALSE(k.isDone());
        EXPECT_EQ(&field, host::TextInput::Shared().GetFirstResponder());
        // An empty field shows no button; the typing goes on and Return keeps what it typed.
        EXPECT_EQ(c.text[0] != 0, field.ShowsClearButton());
        host::TextInput::Shared().TypeText("Ape");
        host::TextInput::Shared().PressKey("return");
        EXPECT_TRUE(k.isDone());
        EXPECT_EQ(std::string(c.text) + "Ape", k.getText());
        Frame();
        EXPECT_FALSE(field.ShowsClearButton()) << "the field is no longer edited";
    }
}

// The multi-line text view shows from 64 points above the bar down to it: a tap there, anywhere
// across, stays with the keyboard and never presses what the game shows under it; once the
// keyboard is gone the same place is the game's again.
TEST_F(KeyboardTouchTest, TapsOnTheShownTextViewStayOffTheGame)
{
    for (bool reopened : {false, true})
    {
        SCOPED_TRACE(reopened ? "reopened" : "first opening");
        KeyboardOnScreen k("Once upon a time", 0, false, true, false, false, "");
        Frame();
        KeyboardTextView& view = K().textView();
        const KeyboardToolbar& bar = K().viewToolbar();
        ASSERT_EQ(game, view.GetSuperview());
        ASSERT_FALSE(view.IsHidden());
        const float top = bar.GetFrame().origin.y - 64.0f;
        ASSERT_FLOAT_EQ(top, view.GetFrame().origin.y);
        const float width = view.GetFrame().size.width;
        recorder.views.clear();
        for (const host::Point at : {host::Point{width / 2.0f, 1.0f}, host::Point{10.0f, 32.0f}, host::Point{width - 10.0f, 63.0f}})
        {
            Tap(tracker, view, at);
            EXPECT_TRUE(recorder.views.empty()) << "a tap at " << at.x << ", " << at.y << " reached the game";
        }
        EXPECT_FALSE(k.isDone());
        EXPECT_EQ(&view, host::TextInput::Shared().GetFirstResponder());
        host::TextInput::Shared().TypeText(", a figure");
        EXPECT_EQ("Once upon a time, a figure", k.getText());
        k.setActive(false);
        Frame();
        ASSERT_TRUE(view.IsHidden());
        recorder.views.clear();
        Tap(tracker, *game, host::Point{width / 2.0f, top + 32.0f});
        EXPECT_EQ((std::vector<const host::View*>{game, game}), recorder.views);
    }
}

// The text field's end of editing, posted when it stops being the first responder, finishes the
// keyboard, except when the keyboard's own hide resigns it: a keyboard opened meanwhile stays open.
TEST_F(KeyboardTest, TheFieldsEndOfEditingIsDone)
{
    struct Other : host::TextInputClient
    {
        void InsertText(const std::string&) override {}
        void DeleteBackward() override {}
        void ReturnPressed() override {}
        void EscapePressed() override {}
    } other;
    KeyboardOnScreen k("kept", 0, false, false, false, false, "");
    Frame();
    host::TextInput::Shared().BecomeFirstResponder(&other);
    EXPECT_TRUE(k.isDone());
    EXPECT_FALSE(k.wasCanceled());
    EXPECT_EQ("kept", k.getText());
    host::TextInput::Shared().ResignFirstResponder(&other);

    KeyboardOnScreen first("one", 0, false, false, false, false, "");
    Frame();
    KeyboardOnScreen second("two", 0, false, false, false, false, "");
    Frame();
    EXPECT_FALSE(second.isDone());
    EXPECT_TRUE(second.isActive());
    EXPECT_EQ(&K().textField(), host::TextInput::Shared().GetFirstResponder());
}

TEST_F(KeyboardTest, ASecondInitializeIsReported)
{
    AssertionReports().clear();
    KeyboardDelegate::Initialize();
    ASSERT_EQ(1u, AssertionReports().size());
    EXPECT_EQ("[KeyboardDelegate Initialize] called after creating keyboard", AssertionReports()[0]);
}

TEST(KeyboardWithoutViews, QueriesAnswerZeroAndAZeroViewGivesAZeroRectangle)
{
    KeyboardDelegate::Destroy();
    EXPECT_EQ(0, DerudKeyboard_IsActive());
    EXPECT_EQ(0, DerudKeyboard_IsDone());
    EXPECT_EQ(0, DerudKeyboard_WasCanceled());
    DerudKeyboard_Show();
    DerudKeyboard_Hide();
    EXPECT_EQ(nullptr, KeyboardDelegate::InstanceIfExists());
    float x = 1, y = 1, w = 1, h = 1;
    DerudKeyboard_GetRect(&x, &y, &w, &h);
    EXPECT_EQ(0.0f, x);
    EXPECT_EQ(0.0f, y);
    EXPECT_EQ(0.0f, w);
    EXPECT_EQ(0.0f, h);
    KeyboardDelegate::Destroy();
}

namespace
{
// The edit view as the window shows it: the bar's rows of the composed window (scale 2), bottom
// row first as the golden images keep them.
golden::Image EditViewRows(DerudAppController& controller)
{
    const host::Image shown = host::ComposeWindow(*controller.window(), 2.0f, nullptr);
    const host::Rect bar = KeyboardDelegate::Instance().editView()->GetFrame();
    const int top = (int)(bar.origin.y * 2.0f), rows = (int)(bar.size.height * 2.0f);
    golden::Image image;
    image.width = shown.width;
    image.height = rows;
    const size_t row = (size_t)shown.width * 4;
    image.rgba.resize(row * (size_t)rows);
    for (int y = 0; y < rows; ++y)
        std::memcpy(&image.rgba[(size_t)(rows - 1 - y) * row], &shown.rgba[(size_t)(top + y) * row], row);
    return image;
}

class KeyboardDrawingTest : public KeyboardTest
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(SystemFonts::UseConfigurationFile(DERUD_TEST_FONTS_CONF));
        host::TextRasterizer::Shared().Reset();
    }
};
}

TEST_F(KeyboardDrawingTest, GoldenSingleLineFieldWithTypedText)
{
    KeyboardOnScreen k("Movie ", 0, false, false, false, false, "Title");
    Frame();
    host::TextInput::Shared().TypeText("n\xC2\xBA 3");
    EXPECT_EQ("", golden::Compare(EditViewRows(controller), std::string(DERUD_SHELL_GOLDEN_DIR) + "/keyboard_field.png"));
}

TEST_F(KeyboardDrawingTest, SecureTextShowsOneBulletPerCharacterAndAnEmptyFieldItsPlaceholder)
{
    KeyboardOnScreen secret("p\xC3\xA4ss", 0, false, false, true, false, "");
    Frame();
    const golden::Image masked = EditViewRows(controller);
    EXPECT_EQ("p\xC3\xA4ss", secret.getText());   // only the drawing is masked
    KeyboardOnScreen bullets("\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2", 0, false, false, false, false, "");
    Frame();
    EXPECT_EQ(masked.rgba, EditViewRows(controller).rgba);

    KeyboardOnScreen empty("", 0, false, false, false, false, "");
    Frame();
    const golden::Image nothing = EditViewRows(controller);
    KeyboardOnScreen placeholder("", 0, false, false, false, false, "Title");
    Frame();
    EXPECT_NE(nothing.rgba, EditViewRows(controller).rgba);
    // Hidden input draws no edit view at all: the rows are the black game view.
    DerudKeyboard_SetInputHidden(1);
    const golden::Image hidden = EditViewRows(controller);
    EXPECT_TRUE(std::all_of(hidden.rgba.begin(), hidden.rgba.end(), [](uint8_t v) { return v == 0 || v == 255; }));
    DerudKeyboard_SetInputHidden(0);
}

// The engine's keyboard seam over the shell's keyboard: what script keyboards reach.
TEST_F(KeyboardTest, TheEngineSeamDrivesTheShellKeyboard)
{
    InstallShellScreenKeyboard(true);
    ScreenKeyboardService& service = GetScreenKeyboardService();
    ScreenKeyboardParams params;
    params.text = "title";
    params.placeholder = "Name your movie";
    std::unique_ptr<ScreenKeyboard> keyboard(service.Open(params));
    ASSERT_NE(nullptr, keyboard);
    Frame();
    EXPECT_TRUE(keyboard->IsActive());
    EXPECT_TRUE(service.IsVisible());
    EXPECT_EQ("Name your movie", K().textField().placeholder);
    host::TextInput::Shared().TypeText("d");
    EXPECT_EQ("titled", keyboard->GetText());
    keyboard->SetText("renamed");
    EXPECT_EQ("renamed", keyboard->GetText());
    service.SetInputHidden(true);
    EXPECT_TRUE(service.IsInputHidden());
    service.SetInputHidden(false);
    EXPECT_EQ(0.0f, service.GetArea().x);
    host::TextInput::Shared().PressKey("return");
    EXPECT_TRUE(keyboard->IsDone());
    EXPECT_FALSE(keyboard->WasCanceled());
    InstallShellScreenKeyboard(false);
    EXPECT_EQ(nullptr, GetScreenKeyboardService().Open(params));
}

// An auto-rotation with the keyboard open takes the field and its bar off and puts them back
// for the new orientation; view animations stay off through it when the engine asks for
// unanimated rotation. From iOS 8 the size transition carries it and tells plug-ins nothing;
// before, the old callbacks post the two orientation notifications.
TEST_F(ShellTest, AnAutoRotationTakesTheKeyboardOffAndBringsItBack)
{
    const bool saved = _ios80orNewer;
    for (const bool ios8 : {true, false})
    {
        SCOPED_TRACE(ios8);
        ResetWorld();
        _ios80orNewer = ios8;
        engine.autorotate = true;
        engine.animatedAutorotation = false;
        DerudAppController controller;
        Start(controller);
        ASSERT_EQ(1, controller.interfaceOrientation());
        KeyboardOnScreen keyboard("one", 0, true, false, false, false, "");
        host::RunLoop::Main().RunOnce();
        iphone::DeliverDerudUIEvents();
        KeyboardDelegate& k = KeyboardDelegate::Instance();
        ASSERT_TRUE(host::TextInput::Shared().IsKeyboardShown());

        int shows = 0;
        std::vector<std::string> posted;
        host::NotificationCenter& center = host::NotificationCenter::Default();
        center.AddObserver(&shows, host::kKeyboardDidShowNotification, nullptr, [&](const host::Notification&) { ++shows; });
        for (const char* name : {kDerudInterfaceWillChangeOrientation, kDerudInterfaceDidChangeOrientation})
            center.AddObserver(&posted, name, nullptr, [&posted, name](const host::Notification&) { posted.push_back(name); });
        engine.animationsAtResize = true;
        host::Application::Shared().SetDeviceOrientation(host::kInterfaceOrientationLandscapeRight);
        host::RunLoop::Main().RunOnce();  // the deferred hide of the rotation's start

        EXPECT_EQ(3, controller.interfaceOrientation());
        EXPECT_EQ(3, DerudCurrentOrientation());
        // The transition resizes the view before its completion turns animations on again.
        if (ios8)
            EXPECT_FALSE(engine.animationsAtResize) << "the engine asked for no animation";
        EXPECT_TRUE(host::View::AreAnimationsEnabled()) << "on again after the rotation";
        EXPECT_EQ(1, shows) << "the field is shown again in the new orientation";
        EXPECT_TRUE(host::TextInput::Shared().IsKeyboardShown());
        ASSERT_NE(nullptr, k.editView());
        EXPECT_FALSE(k.editView()->IsHidden());
        EXPECT_EQ(DerudGetGLView(), k.editView()->GetSuperview());
        EXPECT_TRUE(keyboard.isActive());
        if (ios8)
            EXPECT_TRUE(posted.empty());
        else
            EXPECT_EQ((std::vector<std::string>{kDerudInterfaceWillChangeOrientation, kDerudInterfaceDidChangeOrientation}), posted);
        center.RemoveObserver(&shows);
        center.RemoveObserver(&posted);
        host::Application::Shared().SetDelegate(nullptr);
    }
    _ios80orNewer = saved;
}

// A hide queued before the delegate is destroyed never reaches the views of the one made after.
TEST_F(ShellTest, AHideQueuedBeforeDestroyLeavesTheNextKeyboardAlone)
{
    DerudAppController controller;
    Start(controller);
    KeyboardOnScreen first("one", 0, true, false, false, false, "");
    host::RunLoop::Main().RunOnce();
    iphone::DeliverDerudUIEvents();
    ASSERT_TRUE(host::TextInput::Shared().IsKeyboardShown());
    KeyboardDelegate::Instance().hide();  // queued on the main queue
    KeyboardDelegate::Destroy();
    KeyboardOnScreen second("two", 0, true, false, false, false, "");
    iphone::DeliverDerudUIEvents();
    KeyboardDelegate& k = KeyboardDelegate::Instance();
    ASSERT_NE(nullptr, k.editView());
    host::RunLoop::Main().RunOnce();  // the old hide runs now
    EXPECT_TRUE(host::TextInput::Shared().IsKeyboardShown());
    EXPECT_FALSE(k.editView()->IsHidden());
    EXPECT_EQ("two", second.getText());
    host::Application::Shared().SetDelegate(nullptr);
}
