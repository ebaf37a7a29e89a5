/*
 * Exercises the first-responder logic and the UTF-8 filter with clients that record what they
 * receive. The fixture resets the shared text input and notification center around each test, and
 * writes the keyboard notifications down as "name y+height". Order and frame can thus be checked
 * together. The default window is 667 by 375 points, hence landscape.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Host/NotificationCenter/NotificationCenter.h"
#include "Host/TextInput/TextInput.h"
#include "Host/UI/View.h"

using namespace host;

namespace
{
// Logs the callbacks in the order they arrive, so a test can compare a whole sequence at once.
class Client : public TextInputClient
{
public:
    std::vector<std::string> log;
    void InsertText(const std::string& t) override { log.push_back("text " + t); }
    void DeleteBackward() override { log.push_back("back"); }
    void ReturnPressed() override { log.push_back("return"); }
    void EscapePressed() override { log.push_back("escape"); }
};

class TextInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TextInput::Shared().Reset();
        NotificationCenter::Default().Reset();
        for (const char* name : {kKeyboardDidShowNotification, kKeyboardWillHideNotification, kKeyboardDidChangeFrameNotification})
        {
            NotificationCenter::Default().AddObserver(this, name, nullptr, [this](const Notification& n) {
                // The pointer form of any_cast gives null when the argument is not a Rect, which
                // shows up as "?" in the log instead of throwing.
                const Rect* frame = std::any_cast<Rect>(&n.userInfo);
                posted.push_back(n.name + " " + (frame ? std::to_string((int)frame->origin.y) + "+" + std::to_string((int)frame->size.height) : "?"));
            });
        }
    }
    void TearDown() override
    {
        // The observers capture this fixture, so they are dropped before it is destroyed.
        NotificationCenter::Default().Reset();
        // Reset clears the client without calling it, which matters because a test may end while
        // its local client is still first responder.
        TextInput::Shared().Reset();
    }
    std::vector<std::string> posted;
};
}

TEST_F(TextInputTest, TheFirstResponderGetsTheKeyboardAndItsFrame)
{
    TextInput& input = TextInput::Shared();
    Client a, b;
    EXPECT_EQ(0.0f, input.GetKeyboardFrame().size.height);
    input.BecomeFirstResponder(&a);
    input.BecomeFirstResponder(&b);   // taking over shows again
    // By now `b` has taken over, so a late resignation by `a` must not hide the keyboard.
    input.ResignFirstResponder(&a);   // not the responder: nothing
    input.SetWindowSize(Size{375, 667});   // portrait now
    input.ResignFirstResponder(&b);
    input.SetWindowSize(Size{667, 375});   // hidden: no notification
    // Landscape gives 375 - 162 = 213 and portrait 667 - 216 = 451. The hide notification still
    // carries the last visible frame.
    EXPECT_EQ((std::vector<std::string>{"UIKeyboardDidShowNotification 213+162", "UIKeyboardDidShowNotification 213+162",
                                        "UIKeyboardDidChangeFrameNotification 451+216",
                                        "UIKeyboardWillHideNotification 451+216"}),
              posted);
    EXPECT_FALSE(input.IsKeyboardShown());
}

TEST_F(TextInputTest, TypingAndKeysReachOnlyTheFirstResponder)
{
    TextInput& input = TextInput::Shared();
    Client a;
    // Text typed without a responder is dropped, not kept for the next one, so it must be absent
    // from the log.
    input.TypeText("lost");
    EXPECT_TRUE(input.PressKey("return"));   // a text key, but nobody listens
    input.BecomeFirstResponder(&a);
    // The two-byte "é" passes while the stray 0xFF is removed, and the rest still arrives in one
    // call.
    input.TypeText("h\xC3\xA9\xFF");
    input.TypeText("\x80");   // nothing valid: no call
    EXPECT_TRUE(input.PressKey("backspace"));
    EXPECT_TRUE(input.PressKey("escape"));
    EXPECT_TRUE(input.PressKey("return"));
    EXPECT_FALSE(input.PressKey("space"));
    EXPECT_EQ((std::vector<std::string>{"text h\xC3\xA9", "back", "escape", "return"}), a.log);
}

TEST(KeepValidUTF8, DropsEveryByteThatIsNotWellFormed)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    // The rejected sequences decode to 0x2F in two bytes, 0xD800 and 0x110000. Each is dropped
    // whole because its continuation bytes cannot start a character either.
    const Case cases[] = {
        {"a\xC0\xAF" "b", "ab"},                   // overlong "/"
        {"\xF0\x9F\x99\x82", "\xF0\x9F\x99\x82"},   // an emoji stays
        {"\xED\xA0\x80x", "x"},                    // a surrogate
        {"\xF4\x90\x80\x80", ""},                  // past U+10FFFF
        {"\xE2\x82", ""},                          // cut short
        {"\xE2\x82\xAC", "\xE2\x82\xAC"},          // the euro sign
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(c.out), KeepValidUTF8(c.in)) << c.in;
}

// A client may refuse to begin, bring a bar that sits on top of the keyboard (its height counted
// in the frame), and says when it stops editing: it resigned or another client took over.
TEST_F(TextInputTest, AClientsAccessoryBarAndItsEndOfEditing)
{
    // Overrides the optional hooks; `bar` and `begins` are set per instance, so the same type
    // serves as the willing and the refusing client.
    struct Field : Client
    {
        View* bar = nullptr;
        bool begins = true;
        bool ShouldBeginEditing() override { return begins; }
        View* InputAccessoryView() const override { return bar; }
        const char* DidEndEditingNotification() const override { return kTextFieldTextDidEndEditingNotification; }
    };
    View bar(MakeRect(0, 0, 320, 64));
    Field field, other, refusing;
    field.bar = &bar;
    refusing.begins = false;
    std::vector<const void*> ended;
    NotificationCenter::Default().AddObserver(this, kTextFieldTextDidEndEditingNotification, nullptr,
                                              [&](const Notification& n) { ended.push_back(n.object); });
    TextInput& input = TextInput::Shared();
    input.BecomeFirstResponder(&field);
    // The bar adds to the landscape keyboard, 162 + 64 = 226, and the top moves up to 375 - 226 =
    // 149.
    EXPECT_EQ(std::vector<std::string>{"UIKeyboardDidShowNotification 149+226"}, posted);
    // A refusal comes before any state changes, so the previous client stays and does not end its
    // editing.
    input.BecomeFirstResponder(&refusing);
    EXPECT_EQ(&field, input.GetFirstResponder());
    input.BecomeFirstResponder(&other);
    // The sender is posted as a TextInputClient pointer, so the expected address is converted to
    // that base before it becomes a void pointer.
    EXPECT_EQ(std::vector<const void*>{static_cast<TextInputClient*>(&field)}, ended);
    EXPECT_FLOAT_EQ(162.0f, input.GetKeyboardFrame().size.height) << "the other client has no bar";
    input.ResignFirstResponder(&other);
    // Each client appears once: the first from being replaced, the second from resigning.
    EXPECT_EQ((std::vector<const void*>{static_cast<TextInputClient*>(&field), static_cast<TextInputClient*>(&other)}), ended);
}
