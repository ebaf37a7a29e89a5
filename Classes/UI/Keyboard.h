#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Host/NotificationCenter/NotificationCenter.h"
#include "Host/Touch/Touch.h"

#include "Host/TextInput/TextInput.h"
#include "Host/UI/View.h"

// The on-screen keyboard's controller: one per process (`KeyboardDelegate::Instance`), owning the
// multi-line text view, the single-line text field, the two toolbars above the keyboard and the
// keyboard state. Script keyboards (KeyboardOnScreen) reach it through the DerudKeyboard_*
// functions; the Host's text input brings the typing, Return (done) and Escape (cancel), the bars'
// done and cancel items their taps.
//
// Main thread only; hiding the views is deferred to the main queue.

class KeyboardDelegate;

// The points between the bar's items, and between the last one and the bar's right edge.
constexpr float kKeyboardToolbarItemGap = 12.0f;

// The field's border styles and the modes of its clear button, as the platform numbers them.
enum KeyboardTextBorderStyle : int
{
    kKeyboardTextBorderNone = 0,
    kKeyboardTextBorderRoundedRect = 3,
};
enum KeyboardClearButtonMode : int
{
    kKeyboardClearButtonNever = 0,
    kKeyboardClearButtonWhileEditing = 1,
};

// One editable text: the text view or the field. Keeps the text and the input traits. Shown
// over the game view, it takes the touches landing on it: typing goes on at the end of its text,
// so a tap on it changes nothing, and it never presses what the game shows under it; a tap on
// the field's clear button (a finger that comes down and goes up on it) empties the field.
class KeyboardTextView : public host::View, public host::TextInputClient, public host::TouchResponder
{
public:
    KeyboardTextView(const host::Rect& frame, bool singleLine) : host::View(frame), m_SingleLine(singleLine) {}
    ~KeyboardTextView() override;

    // The text view's bar on top of the keyboard (the multi-line toolbar), set as it begins
    // editing; null for the field, whose bar holds the field itself.
    host::View* inputAccessoryView = nullptr;

    std::string text;
    std::string placeholder;
    int keyboardType = 0;
    int autocorrectionType = 0;
    bool secure = false;
    int appearance = 0;
    int capitalization = 0;
    int returnKeyType = 0;   // 9: the "done" key
    int borderStyle = kKeyboardTextBorderNone;
    int clearButtonMode = kKeyboardClearButtonNever;

    // The clear button shows while the view is being edited (the text input's first responder)
    // and holds text, when its mode says so. Its touch area is the view's right end, a square
    // as tall as the view (the view's points).
    bool ShowsClearButton() const;
    host::Rect ClearButtonRect() const;

    void InsertText(const std::string& utf8) override;
    void DeleteBackward() override;
    void ReturnPressed() override;
    void EscapePressed() override;
    // The text view asks the controller (textViewShouldBeginEditing:); the field begins as it is.
    bool ShouldBeginEditing() override;
    host::View* InputAccessoryView() const override { return inputAccessoryView; }
    const char* DidEndEditingNotification() const override;

    // As the platform draws a text view: a white box with a grey edge, rounded at the corners
    // with the rounded-rectangle border, the text (a bullet per character when secure; the
    // placeholder in grey while empty) in the system font of size 18 points, lines top down in
    // the multi-line view; the clear button, when it shows, a grey disc with a white cross.
    host::Image DrawContent(int width, int height, float scale) const override;

    void TouchesBegan(const host::TouchSet& touches, const host::TouchEvent& event) override;
    void TouchesMoved(const host::TouchSet&, const host::TouchEvent&) override {}
    void TouchesEnded(const host::TouchSet& touches, const host::TouchEvent& event) override;
    void TouchesCancelled(const host::TouchSet& touches, const host::TouchEvent& event) override;

private:
    bool m_SingleLine;
    // The touches that came down on the clear button.
    std::vector<const host::Touch*> m_OnClearButton;
};

// The bar above the keyboard: its first item (the given view, the text field of the single-line
// bar) on the left, then the system items, laid out from the right edge and drawn as their
// labels: "Done" (system item 0) and "Cancel" (1). A tap on an item (a finger that comes down and
// goes up on it) sends the item's action to its target; what lands elsewhere on the bar goes on
// to the view under it, the game view, which drops it: the bar is registered with the input layer
// as a view whose touches are ignored, and with the window as a view taking its own touches.
class KeyboardToolbar : public host::View, public host::TouchResponder
{
public:
    typedef void (KeyboardDelegate::*Action)();
    struct Item
    {
        int systemItem;
        Action action;
    };
    // Made hidden, with `view` (may be null) as its first item; the items target `target`.
    KeyboardToolbar(const host::Rect& frame, host::View* view, std::vector<Item> items, KeyboardDelegate* target);
    ~KeyboardToolbar() override;

    const std::vector<Item>& items() const { return m_Items; }
    host::View* firstItemView() const { return m_View; }
    // The item whose touch area holds the point (the bar's points), or -1.
    int ItemAt(host::Point point) const;

    host::Image DrawContent(int width, int height, float scale) const override;

    void TouchesBegan(const host::TouchSet& touches, const host::TouchEvent& event) override;
    void TouchesMoved(const host::TouchSet& touches, const host::TouchEvent& event) override;
    void TouchesEnded(const host::TouchSet& touches, const host::TouchEvent& event) override;
    void TouchesCancelled(const host::TouchSet& touches, const host::TouchEvent& event) override;

    // The items' left and right edges in pixels of a bar `width` pixels wide at `scale`, in
    // item order; the drawing and the touch areas both lay out from it.
    std::vector<std::pair<int, int>> ItemSpans(int width, float scale) const;

private:
    // The touches of the batch that are not followed on an item, to the next responder.
    template <typename Pass>
    void PassOn(const host::TouchSet& touches, Pass pass);
    host::TouchResponder* NextResponder() const;

    host::View* m_View;
    std::vector<Item> m_Items;
    KeyboardDelegate* m_Target;
    // The touches that came down on an item, with that item.
    std::vector<std::pair<const host::Touch*, int>> m_Followed;
};

class KeyboardDelegate
{
public:
    // Makes the controller; a second call reports "[KeyboardDelegate Initialize] called after
    // creating keyboard" through the Host's assertion handler.
    static void Initialize();
    static KeyboardDelegate& Instance();
    static KeyboardDelegate* InstanceIfExists();
    static void StartReorientation();
    static void FinishReorientation();
    // Gone for good (tests start each case fresh).
    static void Destroy();

    struct Params
    {
        const char* text;
        const char* placeholder;
        int keyboardType;
        int autocorrectionType;
        int appearance;
        bool multiline;
        bool secure;
    };
    void setKeyboardParams(const Params& params);
    void show();
    void hide();
    void systemHideKeyboard();
    void updateInputHidden();
    void shouldHideInput(bool hide);
    void positionInput(const host::Rect& keyboard, float x, float y);
    host::Rect queryArea() const;
    std::string getText() const;
    void setText(const std::string& text);
    void textInputDone();
    void textInputCancel();
    // Gives the text view its input accessory view, the multi-line toolbar; true.
    bool textViewShouldBeginEditing(KeyboardTextView& view);
    // The bar of the toolbar's view: a toolbar 320 x 64 points, hidden, whose touches the input
    // layer ignores, holding `view` (when given), the done item and the cancel item.
    std::unique_ptr<KeyboardToolbar> createToolbarWithView(host::View* view);

    bool active() const { return m_Active; }
    bool done() const { return m_Done; }
    bool canceled() const { return m_Canceled; }
    bool inputHidden() const { return m_InputHidden; }
    KeyboardTextView& textView() { return *m_TextView; }
    KeyboardTextView& textField() { return *m_TextField; }
    KeyboardToolbar& viewToolbar() { return *m_ViewToolbar; }
    KeyboardToolbar& fieldToolbar() { return *m_FieldToolbar; }
    host::View* editView() const { return m_EditView; }
    host::Rect area() const { return m_Area; }

    ~KeyboardDelegate();

private:
    KeyboardDelegate();
    void showUI();
    void hideUI();
    void keyboardDidShow(const host::Rect& frame);
    void keyboardDidChangeFrame(const host::Rect& frame);
    // The text field's end of editing: done, unless it is this controller's own hide resigning
    // the field (that hide set the state already, and a keyboard opened since must stay open).
    void textFieldDidEndEditing(const host::Notification& n);
    // The keyboard's frame in the rendering view (the window's points less the view's origin).
    host::Rect ToRenderingView(const host::Rect& windowFrame) const;

    unsigned m_Serial;
    // Counts showUI calls, so a hide queued before a show leaves the shown views alone.
    unsigned m_ShowCount = 0;
    std::unique_ptr<KeyboardTextView> m_TextView;
    std::unique_ptr<KeyboardTextView> m_TextField;
    std::unique_ptr<KeyboardToolbar> m_ViewToolbar;
    std::unique_ptr<KeyboardToolbar> m_FieldToolbar;
    KeyboardTextView* m_InputView = nullptr;
    host::View* m_EditView = nullptr;
    std::string m_InitialText;
    bool m_Multiline = false;
    bool m_Active = false;
    bool m_Done = false;
    bool m_Canceled = false;
    bool m_InputHidden = false;
    bool m_Rotating = false;
    // While hideUI's deferred work resigns the input view.
    bool m_HidingUI = false;
    host::Rect m_Area;
    int m_KeyboardType = 0;
};

// True when the text holds an emoji (the single-line field refuses such input).
bool StringContainsEmoji(const std::string& utf8);

// The plain functions of the shell's keyboard.
void DerudKeyboard_Create(unsigned type, int autocorrection, int multiline, int secure, int alert, const char* text,
                          const char* placeholder);
void DerudKeyboard_Show();
void DerudKeyboard_Hide();
void DerudKeyboard_SetText(const char* text);
std::string DerudKeyboard_GetText();
int DerudKeyboard_IsActive();
int DerudKeyboard_IsDone();
int DerudKeyboard_WasCanceled();
void DerudKeyboard_SetInputHidden(int hidden);
int DerudKeyboard_IsInputHidden();
// The keyboard's area in pixels of the main display's rendering resolution; x is always 0. A
// rendering view of zero size gives the zero rectangle.
void DerudKeyboard_GetRect(float* x, float* y, float* w, float* h);

// The script keyboard (one per script object; all share the controller). Opening configures the
// controller now and brings the keyboard up at the next display refresh.
class KeyboardOnScreen
{
public:
    KeyboardOnScreen(const std::string& text, unsigned keyboardType, bool autocorrection, bool multiline, bool secure,
                     bool alert, const std::string& placeholder);
    bool IsVisible() const { return DerudKeyboard_IsActive() != 0; }
    bool isActive() const { return DerudKeyboard_IsActive() != 0; }
    bool isDone() const { return DerudKeyboard_IsDone() != 0; }
    bool wasCanceled() const { return DerudKeyboard_WasCanceled() != 0; }
    void setActive(bool active);
    static void Hide() { DerudKeyboard_Hide(); }
    std::string getText() const { return DerudKeyboard_GetText(); }
    void setText(const std::string& text) { DerudKeyboard_SetText(text.c_str()); }
    void setInputHidden(bool hidden) { DerudKeyboard_SetInputHidden(hidden ? 1 : 0); }
    bool isInputHidden() const { return DerudKeyboard_IsInputHidden() != 0; }
    static host::Rect GetRect();

private:
    unsigned m_KeyboardType;
    bool m_Autocorrection, m_Multiline, m_Secure, m_Alert;
    std::string m_Placeholder;
};

// The application controller's calls at launch and around rotations.
void KeyboardDelegateInitialize();
void KeyboardDelegateStartReorientation();
void KeyboardDelegateFinishReorientation();
