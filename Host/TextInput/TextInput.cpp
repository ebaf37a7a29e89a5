/*
 * Tracks which client receives text and reports an on-screen keyboard for as long as there is one.
 * The client pointer is the shown state: setting or clearing it decides the frame, the backend
 * hook and the notifications. State is updated before others are told, so callbacks see the new
 * responder. Clients are held by plain pointer and must resign before they are destroyed. Typed
 * text passes the UTF-8 filter before it reaches a client.
 */
#include "Host/TextInput/TextInput.h"

#include <any>
#include <cstdint>

#include "Host/NotificationCenter/NotificationCenter.h"
#include "Host/UI/View.h"

namespace host
{
const char* const kKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
const char* const kKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
const char* const kKeyboardDidChangeFrameNotification = "UIKeyboardDidChangeFrameNotification";
const char* const kTextFieldTextDidEndEditingNotification = "UITextFieldTextDidEndEditingNotification";
const char* const kTextViewTextDidEndEditingNotification = "UITextViewTextDidEndEditingNotification";

namespace
{
// Observers must read the argument back as exactly a Rect, since std::any does not convert types.
void Post(const char* name, const Rect& frame) { NotificationCenter::Default().Post(name, nullptr, std::any(frame)); }
}

TextInput& TextInput::Shared()
{
    static TextInput input;
    return input;
}

Rect TextInput::GetKeyboardFrame() const
{
    if (!m_Client)
        return Rect();
    // A square window counts as portrait. The bar's height is read at each call, so a bar resized
    // later changes the next frame.
    const float keys = m_Window.width > m_Window.height ? kKeyboardHeightLandscape : kKeyboardHeightPortrait;
    const float height = keys + (m_Accessory ? m_Accessory->GetFrame().size.height : 0.0f);
    return MakeRect(0.0f, m_Window.height - height, m_Window.width, height);
}

// The client is passed in because m_Client has already moved on or been cleared by the time this
// runs.
void TextInput::EndEditing(TextInputClient* client)
{
    if (const char* name = client->DidEndEditingNotification())
        NotificationCenter::Default().Post(name, client);
}

void TextInput::BecomeFirstResponder(TextInputClient* client)
{
    if (client == nullptr)
        return;
    TextInputClient* const previous = m_Client;
    // The current responder is not asked again, but becoming it once more still refreshes the bar
    // and posts did-show.
    if (client != previous && !client->ShouldBeginEditing())
        return;
    const bool wasShown = previous != nullptr;
    m_Client = client;
    m_Accessory = client->InputAccessoryView();
    if (previous && previous != client)
        EndEditing(previous);
    // The hook reports only the change from hidden to shown; a takeover between clients leaves the
    // backend's input running.
    if (!wasShown && m_ShownChanged)
        m_ShownChanged(true);
    Post(kKeyboardDidShowNotification, GetKeyboardFrame());
}

void TextInput::ResignFirstResponder(TextInputClient* client)
{
    if (client == nullptr || client != m_Client)
        return;
    // The frame is taken first, because without a client GetKeyboardFrame returns an empty one.
    const Rect frame = GetKeyboardFrame();
    m_Client = nullptr;
    m_Accessory = nullptr;
    if (m_ShownChanged)
        m_ShownChanged(false);
    EndEditing(client);
    Post(kKeyboardWillHideNotification, frame);
}

void TextInput::SetWindowSize(Size size)
{
    if (size == m_Window)
        return;
    // Stored even while hidden, so the next keyboard appears at the right place.
    m_Window = size;
    if (m_Client)
        Post(kKeyboardDidChangeFrameNotification, GetKeyboardFrame());
}

void TextInput::TypeText(const std::string& utf8)
{
    const std::string text = KeepValidUTF8(utf8);
    if (m_Client && !text.empty())
        m_Client->InsertText(text);
}

bool TextInput::PressKey(const std::string& name)
{
    const bool isTextKey = name == "return" || name == "escape" || name == "backspace";
    // The result tells whether the name is a text key, not whether a client received it.
    if (!isTextKey || !m_Client)
        return isTextKey;
    if (name == "return")
        m_Client->ReturnPressed();
    else if (name == "escape")
        m_Client->EscapePressed();
    else
        m_Client->DeleteBackward();
    return true;
}

// Silent: neither the hook nor any notification fires. The hook is cleared too, so a backend has
// to set it again.
void TextInput::Reset()
{
    m_Client = nullptr;
    m_Accessory = nullptr;
    m_Window = Size{667.0f, 375.0f};
    m_ShownChanged = nullptr;
}

std::string KeepValidUTF8(const std::string& text)
{
    std::string out;
    const unsigned char* s = (const unsigned char*)text.data();
    const size_t n = text.size();
    for (size_t i = 0; i < n;)
    {
        const unsigned char b = s[i];
        const int length = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
        uint32_t code = length == 1 ? b : length == 2 ? (b & 0x1Fu) : length == 3 ? (b & 0x0Fu) : (b & 0x07u);
        // The remaining length is checked before the continuation bytes are read, and the loop
        // stops at the first bad one.
        bool valid = length > 0 && i + (size_t)length <= n;
        for (int k = 1; valid && k < length; ++k)
        {
            valid = (s[i + k] & 0xC0) == 0x80;
            code = (code << 6) | (s[i + k] & 0x3Fu);
        }
        // Smallest code point for each length, indexed by length, which rejects overlong forms: C0
        // AF decodes to 0x2F, below the 0x80 that two bytes require.
        static const uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        valid = valid && code >= kSmallest[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        if (valid)
            out.append(text, i, (size_t)length);
        // After a failure only one byte is skipped, so in E2 82 followed by "x" the first two are
        // dropped in turn and the "x" is kept.
        i += valid ? (size_t)length : 1;
    }
    return out;
}
}
