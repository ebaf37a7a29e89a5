/*
 * Runs the on-screen keyboard's text input for the engine through one delegate, made on demand,
 * that owns a multi-line text view, a one-line field and a toolbar for each. Creating a keyboard
 * stores its parameters and picks the view to edit; showing puts that over the rendering view and
 * gives it the focus; hiding is queued on the main run loop and checks on arrival that it still
 * applies. Keyboard notifications bring the frame from which the input is placed and the engine's
 * rectangle computed. Return, Escape and the toolbar items end the input through the same hide.
 */
#include "Classes/UI/Keyboard.h"

#include <algorithm>
#include <any>
#include <utility>

#include "Classes/Derud/DerudDisplaySurface.h"
#include "Classes/Derud/DeviceSettings.h"
#include "Classes/Derud/PlatformEvents.h"
#include "Classes/Derud/DisplayManager.h"
#include "Classes/DerudAppController.h"
#include "Host/Assert/HostAssert.h"
#include "Host/NotificationCenter/NotificationCenter.h"
#include "Host/RunLoop/RunLoop.h"
#include "Classes/UI/DerudView.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInputImpl.h"

namespace
{
// Never destroyed by exit: the delegate's destructor leaves the notification centre, the text
// input and the touch policies, function-local statics that exit destroys before any namespace
// static (a script quit ends the process with std::exit). Destroy ends it while they live.
KeyboardDelegate* _keyboard = nullptr;
// Each delegate made gets the next number: a hide queued for one never reaches the views of
// another made after it was destroyed.
unsigned _keyboardSerial = 0;
// The engine's wish, kept outside the delegate so that it can be set before one exists.
bool _shouldHideInput = false;
// Raised by each request and lowered once updateInputHidden has applied it.
bool _shouldHideInputChanged = false;
// No status bar is drawn on this machine.
constexpr float kStatusBarHeight = 0.0f;
// Height of both bars, and the distance from the keyboard's top edge up to the top of the input.
constexpr float kToolbarHeight = 64.0f;

// Decodes the next code point of `s` from `i` (valid UTF-8, as the text input keeps it).
uint32_t NextCodePoint(const std::string& s, size_t& i)
{
    const unsigned char b = (unsigned char)s[i];
    // The lead byte gives the length. E2 9D A4 starts with E2, so three bytes: 2 from the lead,
    // then 0x1D and 0x24 shifted in by six bits each make 0x2764.
    const int length = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 4;
    uint32_t code = length == 1 ? b : length == 2 ? (b & 0x1Fu) : length == 3 ? (b & 0x0Fu) : (b & 0x07u);
    for (int k = 1; k < length && i + (size_t)k < s.size(); ++k)
        code = (code << 6) | ((unsigned char)s[i + (size_t)k] & 0x3Fu);
    // Moves by the full length even when the string ends early, so `i` can pass the end; callers
    // must test it with `<`.
    i += (size_t)length;
    return code;
}
}

namespace
{
// Code points that compose with the one before them into one character: combining marks, the
// variation selectors, the keycap, the skin-tone modifiers and the tag characters; a zero-width
// joiner joins the next character too.
bool Extends(uint32_t c)
{
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F) ||
           (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F) || (c >= 0xE0100 && c <= 0xE01EF);
}
constexpr uint32_t kZeroWidthJoiner = 0x200D;

// The UTF-16 units of the code point.
void AppendUnits(uint32_t c, std::vector<uint16_t>& units)
{
    if (c < 0x10000)
        units.push_back((uint16_t)c);
    else
    {
        // A surrogate pair: U+1F600 leaves 0xF600, whose upper bits 0x3D give D83D and whose lower
        // ten bits 0x200 give DE00.
        units.push_back((uint16_t)(0xD800 + ((c - 0x10000) >> 10)));
        units.push_back((uint16_t)(0xDC00 + ((c - 0x10000) & 0x3FF)));
    }
}

// One composed character sequence, as UTF-16 units.
bool SequenceIsEmoji(const std::vector<uint16_t>& u)
{
    if (u.empty())
        return false;
    const uint16_t first = u[0];
    if (first >= 0xD800 && first <= 0xDBFF)
    {
        if (u.size() < 2)
            return false;
        // Puts the pair back together, so D83D DE00 is U+1F600 again. What follows the first pair
        // plays no part: a joined sequence is judged by its first character.
        const uint32_t c = 0x10000 + (((uint32_t)first - 0xD800) << 10) + ((uint32_t)u[1] - 0xDC00);
        return c >= 0x1D000 && c <= 0x1F9FF;
    }
    // Reached with a first unit that is no high surrogate. The digit 1 directly followed by U+20E3
    // counts as a keycap, and U+270A to U+270D count with anything attached.
    if (u.size() >= 2)
        return u[1] == 0x20E3 || (first >= 0x270A && first <= 0x270D);
    // A lone unit. The ranges are wider than pictures: the arrow U+2192 lies in the first one and
    // counts too.
    return (first >= 0x2100 && first <= 0x27FF) || (first >= 0x2900 && first <= 0x297F) || (first >= 0x2B05 && first <= 0x2BFF);
}
}

bool StringContainsEmoji(const std::string& utf8)
{
    // Walked by composed character sequence, a base character with what composes with it, each
    // judged on its UTF-16 units: a heart with its emoji variation selector (U+2764 U+FE0F) is
    // a sequence of two units that the rules let through, the heart alone is not.
    std::vector<uint32_t> codes;
    for (size_t i = 0; i < utf8.size();)
        codes.push_back(NextCodePoint(utf8, i));
    std::vector<uint16_t> units;
    for (size_t i = 0; i < codes.size();)
    {
        units.clear();
        AppendUnits(codes[i++], units);
        while (i < codes.size() && (Extends(codes[i]) || codes[i] == kZeroWidthJoiner))
        {
            const bool joins = codes[i] == kZeroWidthJoiner;
            AppendUnits(codes[i++], units);
            // The joiner takes the next code point whatever it is: U+1F469 U+200D U+1F467 is one
            // sequence of five units. A joiner at the end of the text has nothing to take.
            if (joins && i < codes.size())
                AppendUnits(codes[i++], units);
        }
        if (SequenceIsEmoji(units))
            return true;
    }
    return false;
}

void KeyboardTextView::InsertText(const std::string& utf8)
{
    // One emoji refuses the whole insertion, not just that character; the multi-line view takes
    // everything.
    if (m_SingleLine && StringContainsEmoji(utf8))
        return;   // refused silently
    text += utf8;
}

void KeyboardTextView::DeleteBackward()
{
    // One code point back (continuation bytes first).
    while (!text.empty() && ((unsigned char)text.back() & 0xC0) == 0x80)
        text.pop_back();
    // Now the lead byte or a one-byte character: for C3 A9 the loop has dropped A9 and this drops
    // C3. Empty text stays empty.
    if (!text.empty())
        text.pop_back();
}

void KeyboardTextView::ReturnPressed()
{
    if (m_SingleLine)
    {
        if (KeyboardDelegate* k = KeyboardDelegate::InstanceIfExists())
            k->textInputDone();
    }
    else
        text += "\n";
}

void KeyboardTextView::EscapePressed()
{
    if (KeyboardDelegate* k = KeyboardDelegate::InstanceIfExists())
        k->textInputCancel();
}

bool KeyboardTextView::ShouldBeginEditing()
{
    KeyboardDelegate* k = KeyboardDelegate::InstanceIfExists();
    // The field may begin without asking. The text view asks the delegate, which uses the question
    // to attach the accessory bar.
    return m_SingleLine || !k || k->textViewShouldBeginEditing(*this);
}

const char* KeyboardTextView::DidEndEditingNotification() const
{
    // The delegate observes the field's notification alone, so the end of multi-line editing does
    // not reach textFieldDidEndEditing.
    return m_SingleLine ? host::kTextFieldTextDidEndEditingNotification : host::kTextViewTextDidEndEditingNotification;
}

KeyboardTextView::~KeyboardTextView() { host::RemoveTouchTakingView(this); }

bool KeyboardTextView::ShowsClearButton() const
{
    return clearButtonMode == kKeyboardClearButtonWhileEditing && !text.empty() &&
           host::TextInput::Shared().GetFirstResponder() == this;
}

host::Rect KeyboardTextView::ClearButtonRect() const
{
    const host::Rect b = GetBounds();
    // A square at the right end, as wide as the shorter side: a field of 120 by 30 has it from x
    // 90 to 120.
    const float side = std::min(b.size.width, b.size.height);
    return host::MakeRect(b.size.width - side, 0, side, side);
}

namespace
{
bool Inside(const host::Rect& r, host::Point p)
{
    // Left and top edges are inside, right and bottom edges outside, so rectangles side by side
    // share no point.
    return p.x >= r.origin.x && p.y >= r.origin.y && p.x < r.origin.x + r.size.width && p.y < r.origin.y + r.size.height;
}
}

void KeyboardTextView::TouchesBegan(const host::TouchSet& touches, const host::TouchEvent&)
{
    if (!ShowsClearButton())
        return;
    for (const std::shared_ptr<host::Touch>& t : touches)
    {
        // Touches that begin elsewhere are not remembered, so sliding onto the button later does
        // not press it. The pointers serve for comparison and are not followed.
        if (Inside(ClearButtonRect(), t->LocationInView(this)))
            m_OnClearButton.push_back(t.get());
    }
}

void KeyboardTextView::TouchesEnded(const host::TouchSet& touches, const host::TouchEvent&)
{
    bool tapped = false;
    for (const std::shared_ptr<host::Touch>& t : touches)
    {
        auto it = std::find(m_OnClearButton.begin(), m_OnClearButton.end(), t.get());
        if (it == m_OnClearButton.end())
            continue;
        // Forgotten wherever it ends, as the pointer must not match a later touch; it counts as a
        // tap only if it is still on the button.
        m_OnClearButton.erase(it);
        tapped |= Inside(ClearButtonRect(), t->LocationInView(this));
    }
    // The button went with the editing or the text meanwhile: the tap finds nothing to press.
    if (tapped && ShowsClearButton())
        text.clear();
}

void KeyboardTextView::TouchesCancelled(const host::TouchSet& touches, const host::TouchEvent&)
{
    for (const std::shared_ptr<host::Touch>& t : touches)
        m_OnClearButton.erase(std::remove(m_OnClearButton.begin(), m_OnClearButton.end(), t.get()), m_OnClearButton.end());
}

KeyboardToolbar::KeyboardToolbar(const host::Rect& frame, host::View* view, std::vector<Item> items, KeyboardDelegate* target)
    : host::View(frame), m_View(view), m_Items(std::move(items)), m_Target(target)
{
    SetHidden(true);
    // Touches on the bars are the bars' own, never the game's.
    DerudSetViewTouchProcessing(this, iphone::kTouchPolicyIgnore);
    host::AddTouchTakingView(this, this);
    if (m_View)
    {
        // The bar lays out its first item 8 points in, centred on its height; later frames keep
        // that origin.
        const host::Rect f = m_View->GetFrame();
        // A field 30 high on a bar of 64 gets y 17. positionInput later changes its width and
        // leaves this origin alone.
        m_View->SetFrame(host::MakeRect(8, (frame.size.height - f.size.height) / 2, f.size.width, f.size.height));
        AddSubview(m_View);
    }
}

KeyboardToolbar::~KeyboardToolbar()
{
    host::RemoveTouchTakingView(this);
    DerudDropViewTouchProcessing(this);
}

int KeyboardToolbar::ItemAt(host::Point p) const
{
    if (p.y < 0.0f || p.y >= GetFrame().size.height)
        return -1;
    // A finger is wider than a word: each item takes the gap around it.
    const float margin = kKeyboardToolbarItemGap / 2.0f;
    const std::vector<std::pair<int, int>> spans = ItemSpans((int)GetFrame().size.width, 1.0f);
    for (size_t i = 0; i < spans.size(); ++i)
    {
        // Where two items stand one gap apart, their widened spans meet in the middle, and the
        // half-open test gives that point to the right one.
        if (p.x >= (float)spans[i].first - margin && p.x < (float)spans[i].second + margin)
            return (int)i;
    }
    return -1;
}

host::TouchResponder* KeyboardToolbar::NextResponder() const
{
    // Starts at the superview, so the bar does not hand a touch back to itself. A bar taken off
    // its superview finds no responder, and the touches are dropped.
    for (host::View* v = GetSuperview(); v != nullptr; v = v->GetSuperview())
    {
        if (host::TouchResponder* responder = dynamic_cast<host::TouchResponder*>(v))
            return responder;
    }
    return nullptr;
}

template <typename Pass>
void KeyboardToolbar::PassOn(const host::TouchSet& touches, Pass pass)
{
    host::TouchSet rest;
    for (const std::shared_ptr<host::Touch>& t : touches)
    {
        // A followed touch began on an item and belongs to the bar until it ends or is cancelled;
        // the others go to the next responder as one batch, or not at all when none are left.
        const bool followed = std::any_of(m_Followed.begin(), m_Followed.end(), [&](const auto& f) { return f.first == t.get(); });
        if (!followed)
            rest.push_back(t);
    }
    if (host::TouchResponder* next = rest.empty() ? nullptr : NextResponder())
        pass(*next, rest);
}

void KeyboardToolbar::TouchesBegan(const host::TouchSet& touches, const host::TouchEvent& event)
{
    for (const std::shared_ptr<host::Touch>& t : touches)
    {
        const int item = ItemAt(t->LocationInView(this));
        if (item >= 0)
            m_Followed.emplace_back(t.get(), item);
    }
    // After the loop, so that touches which have just landed on an item are already followed and
    // held back.
    PassOn(touches, [&](host::TouchResponder& next, const host::TouchSet& rest) { next.TouchesBegan(rest, event); });
}

void KeyboardToolbar::TouchesMoved(const host::TouchSet& touches, const host::TouchEvent& event)
{
    PassOn(touches, [&](host::TouchResponder& next, const host::TouchSet& rest) { next.TouchesMoved(rest, event); });
}

void KeyboardToolbar::TouchesEnded(const host::TouchSet& touches, const host::TouchEvent& event)
{
    // Before the loop forgets the ended touches: done later, a touch on an item would pass for a
    // stranger's, and the next responder would get an end without a beginning.
    PassOn(touches, [&](host::TouchResponder& next, const host::TouchSet& rest) { next.TouchesEnded(rest, event); });
    std::vector<Action> tapped;
    for (const std::shared_ptr<host::Touch>& t : touches)
    {
        auto it = std::find_if(m_Followed.begin(), m_Followed.end(), [&](const auto& f) { return f.first == t.get(); });
        if (it == m_Followed.end())
            continue;
        // Lifting over another item or off the bar triggers nothing.
        if (ItemAt(t->LocationInView(this)) == it->second)
            tapped.push_back(m_Items[(size_t)it->second].action);
        m_Followed.erase(it);
    }
    // Actions run once the touch lists are settled, so delegate code does not run in the middle of
    // the walk. Two items lifted together both act, in the order of the touches.
    for (Action action : tapped)
    {
        if (m_Target && action)
            (m_Target->*action)();
    }
}

void KeyboardToolbar::TouchesCancelled(const host::TouchSet& touches, const host::TouchEvent& event)
{
    // Passed on before forgetting, for the same reason as when touches end.
    PassOn(touches, [&](host::TouchResponder& next, const host::TouchSet& rest) { next.TouchesCancelled(rest, event); });
    for (const std::shared_ptr<host::Touch>& t : touches)
        m_Followed.erase(std::remove_if(m_Followed.begin(), m_Followed.end(), [&](const auto& f) { return f.first == t.get(); }),
                         m_Followed.end());
}

KeyboardDelegate::KeyboardDelegate()
    : m_Serial(++_keyboardSerial)
    , m_TextView(std::make_unique<KeyboardTextView>(host::MakeRect(0, 0, 480, 30), false))
    , m_TextField(std::make_unique<KeyboardTextView>(host::MakeRect(0, 0, 120, 30), true))
{
    m_TextView->SetHidden(true);
    m_TextField->borderStyle = kKeyboardTextBorderRoundedRect;
    m_TextField->clearButtonMode = kKeyboardClearButtonWhileEditing;
    // The field lies on its bar, shown and hidden with it: its touches are its own all along.
    host::AddTouchTakingView(m_TextField.get(), m_TextField.get());
    // This bar carries no view: it becomes the text view's accessory, while the other bar holds
    // the field.
    m_ViewToolbar = createToolbarWithView(nullptr);
    m_FieldToolbar = createToolbarWithView(m_TextField.get());
    host::NotificationCenter& center = host::NotificationCenter::Default();
    center.AddObserver(this, host::kKeyboardDidShowNotification, nullptr, [this](const host::Notification& n) {
        // The pointer form of any_cast yields null for a payload of another type, so such a
        // notification is ignored instead of throwing.
        if (const host::Rect* frame = std::any_cast<host::Rect>(&n.userInfo))
            keyboardDidShow(*frame);
    });
    center.AddObserver(this, host::kKeyboardWillHideNotification, nullptr, [this](const host::Notification&) {
        systemHideKeyboard();
    });
    center.AddObserver(this, host::kTextFieldTextDidEndEditingNotification, nullptr,
                       [this](const host::Notification& n) { textFieldDidEndEditing(n); });
    center.AddObserver(this, host::kKeyboardDidChangeFrameNotification, nullptr, [this](const host::Notification& n) {
        if (const host::Rect* frame = std::any_cast<host::Rect>(&n.userInfo))
            keyboardDidChangeFrame(*frame);
    });
}

std::unique_ptr<KeyboardToolbar> KeyboardDelegate::createToolbarWithView(host::View* view)
{
    // The first item accepts the input and the second cancels it. The bars keep a plain pointer to
    // the delegate, which owns them.
    std::vector<KeyboardToolbar::Item> items{{0, &KeyboardDelegate::textInputDone}, {1, &KeyboardDelegate::textInputCancel}};
    return std::make_unique<KeyboardToolbar>(host::MakeRect(0, 0, 320, kToolbarHeight), view, std::move(items), this);
}

bool KeyboardDelegate::textViewShouldBeginEditing(KeyboardTextView& view)
{
    // Code that shows, places or hides this bar finds it through inputAccessoryView; the field
    // does not come through here.
    view.inputAccessoryView = m_ViewToolbar.get();
    return true;
}

void KeyboardDelegate::textFieldDidEndEditing(const host::Notification& n)
{
    const host::TextInputClient* field = m_TextField.get();
    // Ends the input when the field loses focus by itself. hideUI raises m_HidingUI while it
    // resigns the field, else each hide would queue another one.
    if (m_HidingUI || n.object != field || m_InputView != m_TextField.get())
        return;
    textInputDone();
}

KeyboardDelegate::~KeyboardDelegate()
{
    // Observers go first, so the end of editing caused by resigning does not call back into a
    // delegate being destroyed.
    host::NotificationCenter::Default().RemoveObserver(this);
    host::TextInput::Shared().ResignFirstResponder(m_InputView);
}

void KeyboardDelegate::Initialize()
{
    if (_keyboard)
    {
        HostReportAssertion("[KeyboardDelegate Initialize] called after creating keyboard", __FILE__, __LINE__);
        return;
    }
    _keyboard = new KeyboardDelegate();
}

KeyboardDelegate& KeyboardDelegate::Instance()
{
    // Creating, setting and reading text come through here and make the delegate; the state
    // queries use InstanceIfExists and leave it unmade.
    if (!_keyboard)
        _keyboard = new KeyboardDelegate();
    return *_keyboard;
}

KeyboardDelegate* KeyboardDelegate::InstanceIfExists() { return _keyboard; }

void KeyboardDelegate::Destroy()
{
    // Cleared before the destructor runs: its notifications must not find a half-gone delegate.
    delete std::exchange(_keyboard, nullptr);
    // The next delegate starts without the old wish to hide the input.
    _shouldHideInput = false;
    _shouldHideInputChanged = false;
}

void KeyboardDelegate::StartReorientation()
{
    if (_keyboard && _keyboard->m_Active)
    {
        // hideUI rather than hide: m_Done stays as it was, so the engine does not take a turn for
        // the end of the input.
        _keyboard->hideUI();
        _keyboard->m_Rotating = true;
    }
}

void KeyboardDelegate::FinishReorientation()
{
    if (_keyboard && _keyboard->m_Rotating)
    {
        // Raises m_ShowCount, by which a hide from StartReorientation that is still queued sees
        // that it is out of date.
        _keyboard->showUI();
        _keyboard->m_Rotating = false;
    }
}

void KeyboardDelegate::setKeyboardParams(const Params& p)
{
    // Must come before the fields change: hide queues the views of the old input, and the m_Done
    // it sets is cleared again below.
    if (m_Active)
        hide();
    m_InitialText = p.text ? p.text : "";
    // URL and e-mail addresses are typed as they are; everything else starts sentences.
    const int capitalization = p.keyboardType == 3 || p.keyboardType == 7 ? 0 : 2;
    m_Multiline = p.multiline;
    m_KeyboardType = p.keyboardType;
    KeyboardTextView& view = m_Multiline ? *m_TextView : *m_TextField;
    view.text = m_InitialText;
    view.keyboardType = p.keyboardType;
    view.autocorrectionType = p.autocorrectionType;
    view.secure = p.secure;
    view.appearance = p.appearance;
    view.capitalization = capitalization;
    if (!m_Multiline)
        view.placeholder = p.placeholder ? p.placeholder : "";
    m_InputView = &view;
    // What is placed and shown: the text view itself, or the bar carrying the field. m_InputView
    // is what receives the text.
    m_EditView = m_Multiline ? (host::View*)m_TextView.get() : m_FieldToolbar.get();
    // Needs m_KeyboardType of the new input, which is set above.
    shouldHideInput(_shouldHideInput);
    m_Done = false;
    m_Canceled = false;
    m_Active = true;
}

void KeyboardDelegate::showUI()
{
    if (!m_EditView)
        return;
    // Counts each showing, so that a queued hide can tell whether its views were shown again after
    // it was queued.
    ++m_ShowCount;
    m_EditView->SetHidden(false);
    host::View* gl = DerudGetGLView();
    if (gl && m_EditView->GetSuperview() != gl)
        gl->AddSubview(m_EditView);
    // The bars take their touches for their whole life; the text view while it is over the game.
    if (m_EditView == m_TextView.get())
        host::AddTouchTakingView(m_TextView.get(), m_TextView.get());
    // The accessory view is read after this call, because the text view gets its bar when it is
    // asked whether editing may begin.
    host::TextInput::Shared().BecomeFirstResponder(m_InputView);
    // The platform shows the input accessory view on top of its keyboard; this machine draws no
    // keyboard, so the bar goes over the rendering view, above the text view, where
    // positionInput places it at the top of the keyboard's frame.
    if (host::View* bar = m_InputView ? m_InputView->inputAccessoryView : nullptr)
    {
        bar->SetHidden(false);
        if (gl)
        {
            // Taken out and added again so that it becomes the last subview, even if it was
            // already there.
            bar->RemoveFromSuperview();
            gl->AddSubview(bar);
        }
    }
}

void KeyboardDelegate::hideUI()
{
    // After the current frame's code, as the platform defers it.
    KeyboardTextView* input = m_InputView;
    // Copied now, as a new keyboard may be created before the block runs. If the text view was up
    // and the field is set up next, the block still removes the text view.
    host::View* edit = m_EditView;
    const unsigned serial = m_Serial, shown = m_ShowCount;
    host::RunLoop::Main().DispatchMain([input, edit, serial, shown] {
        // The views are the delegate's own: gone with it when it was destroyed since.
        if (!_keyboard || _keyboard->m_Serial != serial)
            return;
        // Shown again since (a rotation hides and shows within one turn of the main queue):
        // the views on screen stay.
        if (_keyboard->m_ShowCount != shown && _keyboard->m_EditView == edit && _keyboard->m_InputView == input)
            return;
        host::View* bar = input ? input->inputAccessoryView : nullptr;
        _keyboard->m_HidingUI = true;
        host::TextInput::Shared().ResignFirstResponder(input);
        _keyboard->m_HidingUI = false;
        for (host::View* v : {edit, bar})
        {
            if (v)
            {
                v->RemoveFromSuperview();
                v->SetHidden(true);
            }
        }
        // Undoes the registration showUI makes for the text view; the field and the bars keep
        // theirs.
        if (edit == _keyboard->m_TextView.get())
            host::RemoveTouchTakingView(edit);
    });
}

void KeyboardDelegate::show() { showUI(); }

void KeyboardDelegate::hide()
{
    hideUI();
    // Set at once, while the views leave later: the engine can see the input as done before it is
    // off the screen.
    m_Done = true;
}

void KeyboardDelegate::textInputDone() { hide(); }

void KeyboardDelegate::textInputCancel()
{
    // Makes getText return the text the keyboard was created with: "Bob" edited to "Bobby" reads
    // "Bob" after a cancel and "Bobby" after done.
    m_Canceled = true;
    hide();
}

void KeyboardDelegate::systemHideKeyboard()
{
    // The keyboard can go while our view keeps the focus; the input then still counts as active.
    m_Active = m_InputView && host::TextInput::Shared().GetFirstResponder() == m_InputView;
    if (m_EditView)
        m_EditView->SetHidden(true);
    // The accessory bar goes with the keyboard it sits on.
    if (host::View* bar = m_InputView ? m_InputView->inputAccessoryView : nullptr)
        bar->SetHidden(true);
    // With the edit view hidden as well, queryArea now gives the zero rectangle.
    m_Area = host::Rect();
}

host::Rect KeyboardDelegate::ToRenderingView(const host::Rect& windowFrame) const
{
    // Frames arrive in window coordinates, but the input is a subview of the rendering view: a
    // keyboard at y 600 with the view at y 40 becomes y 560.
    const host::Point origin = host::ViewOriginInWindow(DerudGetGLView());
    return host::MakeRect(windowFrame.origin.x - origin.x, windowFrame.origin.y - origin.y, windowFrame.size.width,
                          windowFrame.size.height);
}

void KeyboardDelegate::keyboardDidShow(const host::Rect& frame)
{
    if (!m_InputView)
        return;
    const host::Rect k = ToRenderingView(frame);
    positionInput(k, k.origin.x, k.origin.y);
    m_Active = true;
}

void KeyboardDelegate::keyboardDidChangeFrame(const host::Rect& frame)
{
    m_Active = true;
    const host::Rect k = ToRenderingView(frame);
    host::View* gl = DerudGetGLView();
    const float viewHeight = gl ? gl->GetBounds().size.height : 0.0f;
    // A keyboard whose top is at or below the view's bottom is off the screen and counts as
    // hidden: in a view 800 high, y 800 hides and y 500 places the input. Without a view the
    // height is 0.
    if (!(viewHeight > k.origin.y))
        systemHideKeyboard();
    else
        positionInput(k, k.origin.x, k.origin.y);
}

void KeyboardDelegate::positionInput(const host::Rect& k, float x, float y)
{
    // One test covers m_InputView too, since setKeyboardParams sets both together.
    if (m_EditView)
    {
        if (m_Multiline)
        {
            const float h = DerudDeviceDPI() > 300.0f ? 75.0f : 100.0f;
            m_EditView->SetFrame(host::MakeRect(0, y - kToolbarHeight, k.size.width, h));
            // The keyboard's frame holds its accessory bar at its top.
            if (host::View* bar = m_InputView->inputAccessoryView)
                bar->SetFrame(host::MakeRect(0, y, k.size.width, bar->GetFrame().size.height));
        }
        else
        {
            // With the keyboard at y 500 the bar covers 436 to 500, right above it.
            m_EditView->SetFrame(host::MakeRect(0, y - kToolbarHeight - kStatusBarHeight, k.size.width, kToolbarHeight));
            const host::Rect f = m_InputView->GetFrame();
            // Just the width follows the keyboard: 400 wide leaves the field 246.
            m_InputView->SetFrame(host::MakeRect(f.origin.x, f.origin.y, k.size.width - 54 - 100, f.size.height));
        }
    }
    // The keyboard's own frame; queryArea adds the input to it when asked.
    m_Area = host::MakeRect(x, y, k.size.width, k.size.height);
    updateInputHidden();
}

void KeyboardDelegate::updateInputHidden()
{
    if (_shouldHideInputChanged)
    {
        shouldHideInput(_shouldHideInput);
        _shouldHideInputChanged = false;
    }
    m_TextField->returnKeyType = m_InputHidden ? 9 : 0;
    if (m_EditView)
        m_EditView->SetHidden(m_InputHidden);
    // Hidden views keep the focus here, so typing goes on into them.
    if (m_InputView)
        m_InputView->SetHidden(m_InputHidden);
}

void KeyboardDelegate::shouldHideInput(bool hideInput)
{
    // The number pad and the phone pads always show what is typed.
    const int t = m_KeyboardType;
    // With hiding asked for, type 3 is hidden while types 4, 5 and 6 stay visible.
    m_InputHidden = hideInput && (t == 0 || t == 1 || t == 2 || t == 3 || t == 7);
}

host::Rect KeyboardDelegate::queryArea() const
{
    if (!m_EditView || m_EditView->IsHidden())
        return m_Area;
    const host::Rect e = m_EditView->GetFrame();
    // The smallest rectangle around both: a keyboard at y 500, 300 high, and a bar at y 436, 64
    // high, give y 436 and height 364.
    const float x0 = std::min(m_Area.origin.x, e.origin.x), y0 = std::min(m_Area.origin.y, e.origin.y);
    const float x1 = std::max(m_Area.origin.x + m_Area.size.width, e.origin.x + e.size.width);
    const float y1 = std::max(m_Area.origin.y + m_Area.size.height, e.origin.y + e.size.height);
    return host::MakeRect(x0, y0, x1 - x0, y1 - y0);
}

std::string KeyboardDelegate::getText() const
{
    if (m_Canceled)
        return m_InitialText;
    return m_Multiline ? m_TextView->text : m_TextField->text;
}

// Leaves m_InitialText alone, so a cancel still returns the text given at creation.
void KeyboardDelegate::setText(const std::string& text)
{
    (m_Multiline ? *m_TextView : *m_TextField).text = host::KeepValidUTF8(text);
}

void DerudKeyboard_Create(unsigned type, int autocorrection, int multiline, int secure, int alert, const char* text,
                          const char* placeholder)
{
    static const int keyboardTypes[] = {0, 1, 2, 3, 4, 5, 6, 7};
    // Indexed by the flag: autocorrection on gives 0, off gives 1.
    static const int autocorrectionTypes[] = {1, 0};
    static const int keyboardAppearances[] = {0, 1};
    // Types past the table read as the default keyboard instead of indexing past it.
    const unsigned t = type < 8 ? type : 0;
    KeyboardDelegate::Params p;
    p.text = text;
    p.placeholder = placeholder;
    p.keyboardType = keyboardTypes[t];
    p.autocorrectionType = autocorrectionTypes[autocorrection ? 1 : 0];
    p.appearance = keyboardAppearances[alert ? 1 : 0];
    p.multiline = multiline != 0;
    p.secure = secure != 0;
    KeyboardDelegate::Instance().setKeyboardParams(p);
}

void DerudKeyboard_Show()
{
    if (KeyboardDelegate* k = KeyboardDelegate::InstanceIfExists())
        k->show();
}

void DerudKeyboard_Hide()
{
    if (KeyboardDelegate* k = KeyboardDelegate::InstanceIfExists())
        k->hide();
}

void DerudKeyboard_SetText(const char* text) { KeyboardDelegate::Instance().setText(text ? text : ""); }
std::string DerudKeyboard_GetText() { return KeyboardDelegate::Instance().getText(); }

int DerudKeyboard_IsActive()
{
    KeyboardDelegate* k = KeyboardDelegate::InstanceIfExists();
    return k && k->active() ? 1 : 0;
}

int DerudKeyboard_IsDone()
{
    KeyboardDelegate* k = KeyboardDelegate::InstanceIfExists();
    return k && k->done() ? 1 : 0;
}

int DerudKeyboard_WasCanceled()
{
    KeyboardDelegate* k = KeyboardDelegate::InstanceIfExists();
    return k && k->canceled() ? 1 : 0;
}

void DerudKeyboard_SetInputHidden(int hidden)
{
    _shouldHideInput = hidden != 0;
    _shouldHideInputChanged = true;
    // Without an active input the wish waits for the next creation or the next time the input is
    // placed.
    KeyboardDelegate* k = KeyboardDelegate::InstanceIfExists();
    if (k && k->active())
        k->updateInputHidden();
}

// Reports the wish, not the screen: it gives 1 even while a number pad keeps its input visible.
int DerudKeyboard_IsInputHidden() { return _shouldHideInput ? 1 : 0; }

void DerudKeyboard_GetRect(float* x, float* y, float* w, float* h)
{
    KeyboardDelegate* k = KeyboardDelegate::InstanceIfExists();
    const host::Rect a = k ? k->queryArea() : host::Rect();
    host::View* gl = DerudGetGLView();
    // Asks whether the manager exists first, so that a query does not create it.
    DisplayConnection* main = DisplayManager::InstanceIfExists() ? DisplayManager::Instance().mainDisplay() : nullptr;
    const DerudDisplaySurfaceBase* surface = main ? main->surface() : nullptr;
    const float bw = gl ? gl->GetBounds().size.width : 0.0f;
    const float bh = gl ? gl->GetBounds().size.height : 0.0f;
    // A view without size has no scale: the zero rectangle rather than a division by zero.
    const bool measurable = surface && bw > 0.0f && bh > 0.0f;
    // Points to surface pixels: a view 400 by 800 on a surface 1200 by 2400 scales by 3, so y 436
    // and height 364 become 1308 and 1092. The x reported is 0 whatever the area's origin.
    const float sx = measurable ? (float)surface->targetWidth / bw : 0.0f;
    const float sy = measurable ? (float)surface->targetHeight / bh : 0.0f;
    *x = 0.0f;
    *y = a.origin.y * sy;
    *w = a.size.width * sx;
    *h = a.size.height * sy;
}

KeyboardOnScreen::KeyboardOnScreen(const std::string& text, unsigned keyboardType, bool autocorrection, bool multiline,
                                   bool secure, bool alert, const std::string& placeholder)
    : m_KeyboardType(keyboardType), m_Autocorrection(autocorrection), m_Multiline(multiline), m_Secure(secure),
      m_Alert(alert), m_Placeholder(placeholder)
{
    // Sets up the shared delegate, replacing the input of an earlier object; nothing is shown
    // until setActive(true).
    DerudKeyboard_Create(keyboardType, autocorrection, multiline, secure, alert, text.c_str(), placeholder.c_str());
    iphone::ShouldFireShowKeyboard();
}

void KeyboardOnScreen::setActive(bool active)
{
    if (active)
        DerudKeyboard_Show();
    else
        DerudKeyboard_Hide();
}

host::Rect KeyboardOnScreen::GetRect()
{
    host::Rect r;
    DerudKeyboard_GetRect(&r.origin.x, &r.origin.y, &r.size.width, &r.size.height);
    return r;
}

void KeyboardDelegateInitialize() { KeyboardDelegate::Initialize(); }
// The rotation handlers call this before a turn and the finish after it; with no active input both
// leave everything as it is.
void KeyboardDelegateStartReorientation() { KeyboardDelegate::StartReorientation(); }
void KeyboardDelegateFinishReorientation() { KeyboardDelegate::FinishReorientation(); }
