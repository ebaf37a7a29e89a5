#pragma once

#include <memory>
#include <string>

#include "Host/TextInput/TextInput.h"
#include "Host/UI/View.h"

// The on-screen keyboard's controller: one per process (`KeyboardDelegate::Instance`), owning the
// multi-line text view, the single-line text field, the two toolbars above the keyboard and the
// keyboard state. Script keyboards (KeyboardOnScreen) reach it through the DerudKeyboard_*
// functions; the Host's text input brings the typing, Return (done) and Escape (cancel).
//
// Main thread only; hiding the views is deferred to the main queue.

// One editable text: the text view or the field. Keeps the text and the input traits.
class KeyboardTextView : public host::View, public host::TextInputClient
{
public:
    KeyboardTextView(const host::Rect& frame, bool singleLine) : host::View(frame), m_SingleLine(singleLine) {}

    std::string text;
    std::string placeholder;
    int keyboardType = 0;
    int autocorrectionType = 0;
    bool secure = false;
    int appearance = 0;
    int capitalization = 0;
    int returnKeyType = 0;   // 9: the "done" key

    void InsertText(const std::string& utf8) override;
    void DeleteBackward() override;
    void ReturnPressed() override;
    void EscapePressed() override;

    // As the platform draws a text view: a white box with a grey edge, the text (a bullet per
    // character when secure; the placeholder in grey while empty) in the system font of size
    // 18 points, lines top down in the multi-line view.
    host::Image DrawContent(int width, int height, float scale) const override;

private:
    bool m_SingleLine;
};

// The bar above the keyboard: its first item (the text field, when it has one) on the left, the
// done and cancel items on the right, drawn as the labels "Done" and "Cancel".
class KeyboardToolbar : public host::View
{
public:
    explicit KeyboardToolbar(const host::Rect& frame) : host::View(frame) {}
    host::Image DrawContent(int width, int height, float scale) const override;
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

    bool active() const { return m_Active; }
    bool done() const { return m_Done; }
    bool canceled() const { return m_Canceled; }
    bool inputHidden() const { return m_InputHidden; }
    KeyboardTextView& textView() { return *m_TextView; }
    KeyboardTextView& textField() { return *m_TextField; }
    host::View* editView() const { return m_EditView; }
    host::Rect area() const { return m_Area; }

    ~KeyboardDelegate();

private:
    KeyboardDelegate();
    void showUI();
    void hideUI();
    void keyboardDidShow(const host::Rect& frame);
    void keyboardDidChangeFrame(const host::Rect& frame);
    // The keyboard's frame in the rendering view (the window's points less the view's origin).
    host::Rect ToRenderingView(const host::Rect& windowFrame) const;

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
