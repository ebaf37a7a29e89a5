#pragma once

#include <string>

#include "Host/UI/Geometry.h"

// Text input, the platform keyboard on this machine. One client at a time is the first
// responder: it receives typed text, backspace, Return (done) and Escape (cancel). While a client
// is first responder the Host reports a keyboard at the bottom of the window, 216 points high in
// portrait and 162 in landscape (the window wider than high), so the app's layout runs; its frame
// comes with the notifications (a host::Rect in window points as the argument):
// "UIKeyboardDidShowNotification" when a client becomes first responder,
// "UIKeyboardDidChangeFrameNotification" when the window's size changes while shown,
// "UIKeyboardWillHideNotification" when the last client resigns. A client may bring a bar shown
// on top of the keyboard (its input accessory view, which the client's owner places): its height
// counts in the keyboard's frame. A client that stops being the first responder (it resigns or
// another takes over) posts its did-end-editing notification, with the client as the sender.
//
// Backends: SDL text input (SDL_StartTextInput while shown; its text and key events come through
// TypeText and PressKey), or the touch script's "text" and "key" lines. Main thread only.
namespace host
{
class View;

extern const char* const kKeyboardDidShowNotification;
extern const char* const kKeyboardWillHideNotification;
extern const char* const kKeyboardDidChangeFrameNotification;
extern const char* const kTextFieldTextDidEndEditingNotification;
extern const char* const kTextViewTextDidEndEditingNotification;

constexpr float kKeyboardHeightPortrait = 216.0f;
constexpr float kKeyboardHeightLandscape = 162.0f;

class TextInputClient
{
public:
    virtual ~TextInputClient() = default;
    // Valid UTF-8 only (the text input drops invalid bytes first).
    virtual void InsertText(const std::string& text) = 0;
    virtual void DeleteBackward() = 0;
    // Return: the client decides what it means (a single-line field is done).
    virtual void ReturnPressed() = 0;
    // Escape: cancels the editing.
    virtual void EscapePressed() = 0;
    // Asked before the client takes over as first responder: false leaves the keyboard as it is.
    virtual bool ShouldBeginEditing() { return true; }
    // The bar on top of the keyboard while the client edits, or null; read when it takes over.
    virtual View* InputAccessoryView() const { return nullptr; }
    // Posted when the client stops being the first responder, or null for none.
    virtual const char* DidEndEditingNotification() const { return nullptr; }
};

class TextInput
{
public:
    static TextInput& Shared();

    // Makes `client` the first responder; posts did-show (every time a client takes over).
    void BecomeFirstResponder(TextInputClient* client);
    // Nothing unless `client` is the first responder; then posts will-hide.
    void ResignFirstResponder(TextInputClient* client);
    TextInputClient* GetFirstResponder() const { return m_Client; }
    bool IsKeyboardShown() const { return m_Client != nullptr; }

    // The window the keyboard sits in (points); a change while shown posts did-change-frame.
    void SetWindowSize(Size size);
    // The keyboard's frame in window points, its accessory bar included; zero while hidden.
    Rect GetKeyboardFrame() const;

    // Backend input, to the first responder (nothing without one).
    void TypeText(const std::string& utf8);
    // "return", "escape", "backspace"; other names are not text input (false).
    bool PressKey(const std::string& name);

    // The windowed backend's switch (SDL_StartTextInput / SDL_StopTextInput); null headless.
    void SetShownChangedHook(void (*hook)(bool shown)) { m_ShownChanged = hook; }

    // Back to no client and the default window (tests).
    void Reset();

private:
    void EndEditing(TextInputClient* client);

    TextInputClient* m_Client = nullptr;
    View* m_Accessory = nullptr;
    Size m_Window{667.0f, 375.0f};
    void (*m_ShownChanged)(bool) = nullptr;
};

// The well-formed UTF-8 of `text`, every other byte dropped.
std::string KeepValidUTF8(const std::string& text);
}
