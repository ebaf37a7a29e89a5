/*
 * Lets script GUIStyle objects own, read, change, measure and draw native styles. A script object
 * holds the address of a native style, which OwnStyle stores, replaces or frees, and a locked list
 * keeps the addresses held this way. Property calls unwrap the object through Style, GetField or
 * SetField, while measuring and drawing calls take the raw address through StyleAt or
 * StyleWithState, which also finds the current display's state. Script content is converted into a
 * temporary for a single native call. A table at the end pairs the script names with these
 * functions for registration.
 */
#include "bindings/GUIStyleBindings.h"

#include <mutex>
#include <string>
#include <unordered_set>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "bindings/GUIContentBindings.h"

// The script records must keep the layout these mirror (a pointer-sized field first on 64-bit).
static_assert(sizeof(void*) != 8 || sizeof(MonoInternal_DrawArguments) == 40, "Internal_DrawArguments is 40 bytes");
// Both checks compare the total size, and just where pointers have 8 bytes. Swapping two fields of
// equal size would still pass, so the field order has to be compared with the script record by
// hand.
static_assert(sizeof(void*) != 8 || sizeof(MonoInternal_DrawWithTextSelectionArguments) == 88,
              "Internal_DrawWithTextSelectionArguments is 88 bytes");

namespace
{
// Unwraps the script object for the property calls. The result can be null, so each caller tests
// it before use.
GUIStyle* Style(ScriptingGUIStylePtr self)
{
    return self.GetReference();
}

// The style behind a raw address argument; null raises as the object form does.
GUIStyle* StyleAt(GUIStyle* target)
{
    // Control comes back here after the raise and null is returned, so callers must still test the
    // result.
    if (target == nullptr)
        Scripting::RaiseNullException("GetRef");
    return target;
}

// Reads the field that the member pointer selects. Without a style the answer is T(), which is 0
// for the int settings, 0.0f for the float ones and false for the bool ones.
template<class T>
T GetField(ScriptingGUIStylePtr self, T GUIStyle::*field)
{
    GUIStyle* style = Style(self);
    return style != nullptr ? style->*field : T();
}

// T is deduced from both the field and the value, so the two types must match exactly. That is why
// the setters of bool fields pass "value != 0" and not the byte they receive.
template<class T>
void SetField(ScriptingGUIStylePtr self, T GUIStyle::*field, T value)
{
    if (GUIStyle* style = Style(self))
        style->*field = value;
}

// Accepts 0 up to count - 1: with a count of 4, index 3 passes while 4 and -1 raise.
bool ValidIndex(int index, int count)
{
    if (index >= 0 && index < count)
        return true;
    // The raise alone does not end the calling function; the false below makes it leave before the
    // index is used.
    Scripting::RaiseArgumentException("Index out of range");
    return false;
}

// Instance ID 0 means no object and gives null without asking for a wrapper.
ScriptingObject* WrapperFor(int instanceID)
{
    return instanceID != 0 ? Scripting::GetScriptingWrapperForInstanceID(instanceID) : nullptr;
}

// While a file is read the object may be half made: only an object already in memory is
// wrapped, nothing is loaded.
ScriptingObject* LoadedWrapperFor(int instanceID)
{
    // The memory check has to come first, because WrapperFor makes no such check before it asks
    // for the wrapper.
    return Object::IDToPointer(instanceID) != nullptr ? WrapperFor(instanceID) : nullptr;
}

// The style and the current display's state, both needed to measure or draw: null (after the
// style's "GetRef" for a null style) when either is missing; before the GUI module made the
// display's state the calls answer zeros and draw nothing.
GUIStyle* StyleWithState(GUIStyle* target, GUIState*& state)
{
    // The style is checked before the state is looked for, so a null style raises even when there
    // is no state. Callers may dereference state only when the returned style is not null: that
    // result covers both conditions.
    GUIStyle* style = StyleAt(target);
    state = FindCurrentGUIState();
    return state != nullptr ? style : nullptr;
}

// The script content for one call: a temporary of the call's expression, so the characters it
// borrows are let go when the call returns.
class Content
{
public:
    // Fills the member in place; the returned reference is that same member, so it can be ignored.
    explicit Content(ScriptingObject* content) { MonoGUIContentToTempNative(content, m_Content); }
    // This conversion lets Content(content) stand directly in a native call's argument list. The
    // temporary lives until the end of the full expression, so the reference is good for that call
    // and must not be kept after it.
    operator GUIContent&() { return m_Content; }

private:
    // Held by value, so it goes together with the temporary and lets go of the borrowed strings
    // then.
    GUIContent m_Content;
};
}

// ---- lifetime -------------------------------------------------------------------------------

namespace
{
// Never destroyed: the list must outlive the static destructors run at exit, after which the
// leak check of a sanitizer build still looks for the styles' owners.
std::mutex& HeldStylesLock()
{
    // A local static is initialised once even when several threads arrive together, so the lock
    // itself needs no further guard.
    static std::mutex* lock = new std::mutex;
    return *lock;
}

// The addresses of the styles that script objects own. Hold HeldStylesLock while using the
// returned set, as the three functions that use it do.
std::unordered_set<GUIStyle*>& HeldStyles()
{
    static auto* styles = new std::unordered_set<GUIStyle*>;
    return *styles;
}

// Frees what the script object owned (nothing for null) and hands it the new style, listed.
void OwnStyle(ScriptingGUIStylePtr self, GUIStyle* style)
{
    // Read before SetPtr overwrites it below; afterwards the old address could no longer be found
    // through the script object.
    GUIStyle* previous = self.GetPtr();
    {
        // The lock covers just the list. The old style is deleted after the block, so its
        // destructor does not run with the lock held.
        std::lock_guard<std::mutex> guard(HeldStylesLock());
        if (previous != nullptr)
            HeldStyles().erase(previous);
        if (style != nullptr)
            HeldStyles().insert(style);
    }
    // By now the address is off the list, so ReleaseScriptHeldGUIStyles can't find it and delete
    // it a second time.
    if (previous != nullptr)
        DERUD_DELETE(previous, kMemDefault);
    // With a null style this clears the stored address, so a repeated Cleanup finds nothing to
    // free.
    self.SetPtr(style);
}
}

// Gives the script object a default-constructed style.
void GUIStyle_CUSTOM_Init(ScriptingGUIStylePtr self)
{
    // Tested before the allocation: without a script object the new style would have no owner.
    if (self.GetScriptingObject() == nullptr)
        return;
    // Only the constructors call Init; a second call must not leak the first style.
    OwnStyle(self, DERUD_NEW(GUIStyle, kMemDefault)());
}

// Gives the script object its own copy of another object's style. Both arguments are checked
// before anything is allocated or freed, so a failed call leaves the present style in place.
void GUIStyle_CUSTOM_InitCopy(ScriptingGUIStylePtr self, ScriptingGUIStylePtr other)
{
    const GUIStyle* source = other.GetReference();
    if (source == nullptr || self.GetScriptingObject() == nullptr)
        return;
    // The copy is complete before OwnStyle frees the previous style, so copying an object onto
    // itself works too.
    OwnStyle(self, DERUD_NEW(GUIStyle, kMemDefault)(*source));
}

// Uses just the freeing half of OwnStyle: the old style leaves the list and is deleted, and null
// takes its place.
void GUIStyle_CUSTOM_Cleanup(ScriptingGUIStylePtr self)
{
    OwnStyle(self, nullptr);
}

int GetScriptHeldGUIStyleCount()
{
    // The count is a snapshot: other threads may change the list as soon as the lock is let go.
    std::lock_guard<std::mutex> guard(HeldStylesLock());
    return (int)HeldStyles().size();
}

// Deletes the styles still listed. The addresses stored in the script objects are not reset here,
// so the caller must make sure those objects no longer use their styles.
void ReleaseScriptHeldGUIStyles()
{
    std::unordered_set<GUIStyle*> held;
    {
        std::lock_guard<std::mutex> guard(HeldStylesLock());
        // The local set is empty, so the swap takes the whole list and leaves an empty one in a
        // single step. The deletes below then run without the lock.
        held.swap(HeldStyles());
    }
    for (GUIStyle* style : held)
        DERUD_DELETE(style, kMemDefault);
}

// ---- name, states, offsets ------------------------------------------------------------------

static ScriptingString* GUIStyle_Get_Custom_PropName(ScriptingGUIStylePtr self)
{
    GUIStyle* style = Style(self);
    return style != nullptr ? scripting_string_new(style->m_Name.c_str()) : nullptr;
}

static void GUIStyle_Set_Custom_PropName(ScriptingGUIStylePtr self, ScriptingString* value)
{
    // The script text is converted into a native string that the style keeps, so the name does not
    // depend on the script string's lifetime.
    if (GUIStyle* style = Style(self))
        style->m_Name = scripting_cpp_string_for(value);
}

// Returns an address inside the style, not a copy. Writing through it changes the style at once;
// it must not be freed on its own, and it is good only as long as the style lives.
static void* GUIStyle_CUSTOM_GetStyleStatePtr(ScriptingGUIStylePtr self, int index)
{
    GUIStyle* style = Style(self);
    // The style is tested first, so a null style never reaches the index check and can't raise a
    // second exception there.
    if (style == nullptr || !ValidIndex(index, GUIStyle::kStateCount))
        return nullptr;
    return &style->GetState(index);
}

// Copies the source's contents into the style's slot. The slot keeps its address, so pointers
// given out earlier by GetStyleStatePtr stay good and see the new values.
static void GUIStyle_CUSTOM_AssignStyleState(ScriptingGUIStylePtr self, int index, GUIStyleState* source)
{
    GUIStyle* style = Style(self);
    if (style == nullptr || !ValidIndex(index, GUIStyle::kStateCount))
        return;
    // Tested after the index: when both are bad, the index exception is the one raised.
    if (source == nullptr)
    {
        Scripting::RaiseNullException("GetRef");
        return;
    }
    style->GetState(index) = *source;
}

// Like GetStyleStatePtr, this gives an address inside the style. The border getter of GUITexture
// differs: it returns a separate record that the script object owns.
static void* GUIStyle_CUSTOM_GetRectOffsetPtr(ScriptingGUIStylePtr self, int index)
{
    GUIStyle* style = Style(self);
    if (style == nullptr || !ValidIndex(index, GUIStyle::kOffsetCount))
        return nullptr;
    return &style->GetOffset(index);
}

static void GUIStyle_CUSTOM_AssignRectOffset(ScriptingGUIStylePtr self, int index, RectOffset* source)
{
    GUIStyle* style = Style(self);
    if (style == nullptr || !ValidIndex(index, GUIStyle::kOffsetCount))
        return;
    if (source == nullptr)
    {
        Scripting::RaiseNullException("GetRef");
        return;
    }
    // A copy by value, so the source keeps its own owner and later changes to it do not reach this
    // style.
    style->GetOffset(index) = *source;
}

// ---- plain settings -------------------------------------------------------------------------

static int GUIStyle_Get_Custom_PropImagePosition(ScriptingGUIStylePtr self) { return GetField(self, &GUIStyle::m_ImagePosition); }
// The enum-like settings travel as plain int and are stored without a range check.
static void GUIStyle_Set_Custom_PropImagePosition(ScriptingGUIStylePtr self, int value) { SetField(self, &GUIStyle::m_ImagePosition, value); }
static int GUIStyle_Get_Custom_PropAlignment(ScriptingGUIStylePtr self) { return GetField(self, &GUIStyle::m_Alignment); }
static void GUIStyle_Set_Custom_PropAlignment(ScriptingGUIStylePtr self, int value) { SetField(self, &GUIStyle::m_Alignment, value); }
static bool GUIStyle_Get_Custom_PropWordWrap(ScriptingGUIStylePtr self) { return GetField(self, &GUIStyle::m_WordWrap); }
// A script bool arrives as a byte. Comparing with 0 makes any non-zero byte true, so 1 and 2 both
// turn word wrap on.
static void GUIStyle_Set_Custom_PropWordWrap(ScriptingGUIStylePtr self, unsigned char value) { SetField(self, &GUIStyle::m_WordWrap, value != 0); }
static int GUIStyle_Get_Custom_PropClipping(ScriptingGUIStylePtr self) { return GetField(self, &GUIStyle::m_TextClipping); }
static void GUIStyle_Set_Custom_PropClipping(ScriptingGUIStylePtr self, int value) { SetField(self, &GUIStyle::m_TextClipping, value); }
static float GUIStyle_Get_Custom_PropFixedWidth(ScriptingGUIStylePtr self) { return GetField(self, &GUIStyle::m_FixedWidth); }
static void GUIStyle_Set_Custom_PropFixedWidth(ScriptingGUIStylePtr self, float value) { SetField(self, &GUIStyle::m_FixedWidth, value); }
static float GUIStyle_Get_Custom_PropFixedHeight(ScriptingGUIStylePtr self) { return GetField(self, &GUIStyle::m_FixedHeight); }
static void GUIStyle_Set_Custom_PropFixedHeight(ScriptingGUIStylePtr self, float value) { SetField(self, &GUIStyle::m_FixedHeight, value); }
static bool GUIStyle_Get_Custom_PropStretchWidth(ScriptingGUIStylePtr self) { return GetField(self, &GUIStyle::m_StretchWidth); }
static void GUIStyle_Set_Custom_PropStretchWidth(ScriptingGUIStylePtr self, unsigned char value) { SetField(self, &GUIStyle::m_StretchWidth, value != 0); }
static bool GUIStyle_Get_Custom_PropStretchHeight(ScriptingGUIStylePtr self) { return GetField(self, &GUIStyle::m_StretchHeight); }
static void GUIStyle_Set_Custom_PropStretchHeight(ScriptingGUIStylePtr self, unsigned char value) { SetField(self, &GUIStyle::m_StretchHeight, value != 0); }
static int GUIStyle_Get_Custom_PropFontSize(ScriptingGUIStylePtr self) { return GetField(self, &GUIStyle::m_FontSize); }
static void GUIStyle_Set_Custom_PropFontSize(ScriptingGUIStylePtr self, int value) { SetField(self, &GUIStyle::m_FontSize, value); }
static int GUIStyle_Get_Custom_PropFontStyle(ScriptingGUIStylePtr self) { return GetField(self, &GUIStyle::m_FontStyle); }
static void GUIStyle_Set_Custom_PropFontStyle(ScriptingGUIStylePtr self, int value) { SetField(self, &GUIStyle::m_FontStyle, value); }
static bool GUIStyle_Get_Custom_PropRichText(ScriptingGUIStylePtr self) { return GetField(self, &GUIStyle::m_RichText); }
static void GUIStyle_Set_Custom_PropRichText(ScriptingGUIStylePtr self, unsigned char value) { SetField(self, &GUIStyle::m_RichText, value != 0); }

// Vectors cross by address: the getter writes its result through value, and the setter reads the
// new one from it.
static void GUIStyle_CUSTOM_INTERNAL_get_contentOffset(ScriptingGUIStylePtr self, Vector2f* value) { *value = GetField(self, &GUIStyle::m_ContentOffset); }
static void GUIStyle_CUSTOM_INTERNAL_set_contentOffset(ScriptingGUIStylePtr self, const Vector2f* value) { SetField(self, &GUIStyle::m_ContentOffset, *value); }
static void GUIStyle_CUSTOM_INTERNAL_get_Internal_clipOffset(ScriptingGUIStylePtr self, Vector2f* value) { *value = GetField(self, &GUIStyle::m_ClipOffset); }
static void GUIStyle_CUSTOM_INTERNAL_set_Internal_clipOffset(ScriptingGUIStylePtr self, const Vector2f* value) { SetField(self, &GUIStyle::m_ClipOffset, *value); }

// ---- fonts ----------------------------------------------------------------------------------

static void GUIStyle_CUSTOM_SetFontInternal(ScriptingGUIStylePtr self, ScriptingObject* font)
{
    // The font is kept as an instance ID and not as a pointer, so the getters below turn the ID
    // back into a script object on each read.
    if (GUIStyle* style = Style(self))
        style->m_Font = PPtr<TextRenderingPrivate::Font>(Scripting::GetInstanceIDFromScriptingWrapper(font));
}

static ScriptingObject* GUIStyle_CUSTOM_GetFontInternal(ScriptingGUIStylePtr self)
{
    GUIStyle* style = Style(self);
    // A style without a font has ID 0, and WrapperFor answers null for it.
    return style != nullptr ? WrapperFor(style->m_Font.GetInstanceID()) : nullptr;
}

static ScriptingObject* GUIStyle_CUSTOM_GetFontInternalDuringLoadingThread(ScriptingGUIStylePtr self)
{
    GUIStyle* style = Style(self);
    // Same ID as in the plain getter, but a font that is not yet in memory gives null here.
    return style != nullptr ? LoadedWrapperFor(style->m_Font.GetInstanceID()) : nullptr;
}

// Takes no style, because the default font belongs to GUIStyle as a whole. It is passed as a
// pointer looked up now, unlike a style's own font, which stays an ID.
static void GUIStyle_CUSTOM_SetDefaultFont(ScriptingObject* font)
{
    GUIStyle::SetDefaultFont(dynamic_pptr_cast<TextRenderingPrivate::Font>(
        Object::IDToPointer(Scripting::GetInstanceIDFromScriptingWrapper(font))));
}

// ---- measuring ------------------------------------------------------------------------------

static float GUIStyle_CUSTOM_Internal_GetLineHeight(GUIStyle* target)
{
    // The line height needs no display state, so StyleAt is enough and the call works before such
    // a state exists.
    GUIStyle* style = StyleAt(target);
    return style != nullptr ? style->GetLineHeight() : 0.0f;
}

static void GUIStyle_CUSTOM_Internal_CalcSize(GUIStyle* target, ScriptingObject* content, Vector2f* result)
{
    *result = Vector2f(0, 0);
    GUIState* state = nullptr;
    // Content is built inside the branch, so a null content logs its error only when there is a
    // style and a state to measure with. Otherwise the zero written above stands.
    if (GUIStyle* style = StyleWithState(target, state))
        *result = style->CalcSize(*state, Content(content));
}

static void GUIStyle_CUSTOM_INTERNAL_CALL_Internal_CalcSizeWithConstraints(GUIStyle* target, ScriptingObject* content,
                                                                          const Vector2f* constraints, Vector2f* result)
{
    *result = Vector2f(0, 0);
    GUIState* state = nullptr;
    // Goes the same way as Internal_CalcSize, with the limits passed on as given.
    if (GUIStyle* style = StyleWithState(target, state))
        *result = style->CalcSizeWithConstraints(*state, Content(content), *constraints);
}

static float GUIStyle_CUSTOM_Internal_CalcHeight(GUIStyle* target, ScriptingObject* content, float width)
{
    GUIState* state = nullptr;
    GUIStyle* style = StyleWithState(target, state);
    // The temporary content lasts to the end of the return expression, so its strings stay pinned
    // until CalcHeight has given its result.
    return style != nullptr ? style->CalcHeight(*state, Content(content), width) : 0.0f;
}

static void GUIStyle_CUSTOM_Internal_CalcMinMaxWidth(GUIStyle* target, ScriptingObject* content, float* minWidth,
                                                     float* maxWidth)
{
    *minWidth = *maxWidth = 0.0f;
    GUIState* state = nullptr;
    // CalcMinMaxWidth writes straight into the caller's two floats, which keep the zeros set above
    // when it is not reached.
    if (GUIStyle* style = StyleWithState(target, state))
        style->CalcMinMaxWidth(*state, Content(content), minWidth, maxWidth);
}

static int GUIStyle_CUSTOM_Internal_GetNumCharactersThatFitWithinWidth(GUIStyle* target, ScriptingString* text, float width)
{
    // Takes a plain string and no content, so neither a display state nor a Content temporary is
    // needed.
    GUIStyle* style = StyleAt(target);
    if (style == nullptr)
        return 0;
    // The text goes from the script string to UTF-8 and then to UTF-16 for the native call; the
    // named variable keeps the UTF-8 characters alive while they are read.
    const std::string utf8 = scripting_cpp_string_for(text);
    return style->GetNumCharactersThatFitWithinWidth(UTF16String(utf8.c_str()), width);
}

static void GUIStyle_CUSTOM_INTERNAL_CALL_Internal_GetCursorPixelPosition(GUIStyle* target, const Rectf* position,
                                                                         ScriptingObject* content, int index,
                                                                         Vector2f* result)
{
    *result = Vector2f(0, 0);
    GUIState* state = nullptr;
    // Turns a character index into a point; Internal_GetCursorStringIndex below goes the other
    // way.
    if (GUIStyle* style = StyleWithState(target, state))
        *result = style->GetCursorPixelPosition(*state, *position, Content(content), index);
}

static int GUIStyle_CUSTOM_INTERNAL_CALL_Internal_GetCursorStringIndex(GUIStyle* target, const Rectf* position,
                                                                      ScriptingObject* content, const Vector2f* point)
{
    GUIState* state = nullptr;
    GUIStyle* style = StyleWithState(target, state);
    // Without a style or a state the answer is 0, which is also the index of the text's start.
    return style != nullptr ? style->GetCursorStringIndex(*state, *position, Content(content), *point) : 0;
}

static float GUIStyle_CUSTOM_Internal_GetCursorFlashOffset()
{
    GUIManager* manager = GetGUIManagerPtr();
    GUIState* state = FindCurrentGUIState();
    // The flash time is kept per display, so the current state is needed for its display index as
    // well as the manager. With either missing the answer is 0.
    return manager != nullptr && state != nullptr ? manager->GetCursorFlashTime(state->m_DisplayIndex) : 0.0f;
}

// ---- drawing --------------------------------------------------------------------------------

static void GUIStyle_CUSTOM_Internal_Draw(ScriptingObject* content, MonoInternal_DrawArguments* arguments)
{
    // The style, rectangle and flags come in one record passed by address. Its flags are bytes,
    // compared with 0 to get the bools that Draw takes.
    GUIState* state = nullptr;
    if (GUIStyle* style = StyleWithState(arguments->target, state))
        style->Draw(*state, arguments->position, Content(content), arguments->isHover != 0, arguments->isActive != 0,
                    arguments->on != 0, arguments->hasKeyboardFocus != 0);
}

static void GUIStyle_CUSTOM_INTERNAL_CALL_Internal_Draw2(GUIStyle* target, const Rectf* position, ScriptingObject* content,
                                                        int controlID, unsigned char on)
{
    GUIState* state = nullptr;
    // Passes a control ID where Internal_Draw passes hover, active and focus flags, and so picks
    // another overload of Draw.
    if (GUIStyle* style = StyleWithState(target, state))
        style->Draw(*state, *position, Content(content), controlID, on != 0);
}

static void GUIStyle_CUSTOM_INTERNAL_CALL_Internal_DrawPrefixLabel(GUIStyle* target, const Rectf* position,
                                                                  ScriptingObject* content, int controlID, unsigned char on)
{
    GUIState* state = nullptr;
    // Makes the same native call as Internal_Draw2; the two differ just in the name script reaches
    // them by.
    if (GUIStyle* style = StyleWithState(target, state))
        style->Draw(*state, *position, Content(content), controlID, on != 0);
}

static void GUIStyle_CUSTOM_INTERNAL_CALL_Internal_DrawCursor(GUIStyle* target, const Rectf* position,
                                                             ScriptingObject* content, int index, const ColorRGBAf* color)
{
    GUIState* state = nullptr;
    // Draws the cursor alone, at a character index, in the colour given; the text itself is not
    // asked for here.
    if (GUIStyle* style = StyleWithState(target, state))
        style->DrawCursor(*state, *position, Content(content), index, *color);
}

static void GUIStyle_CUSTOM_Internal_DrawWithTextSelection(ScriptingObject* content,
                                                           MonoInternal_DrawWithTextSelectionArguments* arguments)
{
    GUIState* state = nullptr;
    // The selection's ends are passed on as they come, neither ordered nor clamped. The argument
    // order must follow DrawWithTextSelection, since four bools stand next to each other and a
    // swapped pair would still compile.
    if (GUIStyle* style = StyleWithState(arguments->target, state))
        style->DrawWithTextSelection(*state, arguments->position, Content(content), arguments->isHover != 0,
                                     arguments->isActive != 0, arguments->on != 0, arguments->hasKeyboardFocus != 0,
                                     arguments->drawSelectionAsComposition != 0, arguments->firstPos, arguments->lastPos,
                                     arguments->cursorColor, arguments->selectionColor);
}

// ---- registration ---------------------------------------------------------------------------

namespace
{
// Adds the class prefix by joining literals, so "Init" becomes "VuzerAroved.GUIStyle::Init".
#define DERUD_GUISTYLE_ICALL(member, body) {"VuzerAroved.GUIStyle::" member, reinterpret_cast<const void*>(&body)}

// Pairs a script name with an untyped function address. Nothing here checks the parameters against
// the script declaration, so both must be changed together.
struct GUIStyleInternalCall
{
    const char* name;
    const void* function;
};

// Most functions above are static and reached through these rows alone, so a binding without a row
// can't be called from script.
const GUIStyleInternalCall kGUIStyleInternalCalls[] = {
    DERUD_GUISTYLE_ICALL("Init", GUIStyle_CUSTOM_Init),
    DERUD_GUISTYLE_ICALL("InitCopy", GUIStyle_CUSTOM_InitCopy),
    DERUD_GUISTYLE_ICALL("Cleanup", GUIStyle_CUSTOM_Cleanup),
    DERUD_GUISTYLE_ICALL("get_name", GUIStyle_Get_Custom_PropName),
    DERUD_GUISTYLE_ICALL("set_name", GUIStyle_Set_Custom_PropName),
    DERUD_GUISTYLE_ICALL("GetStyleStatePtr", GUIStyle_CUSTOM_GetStyleStatePtr),
    DERUD_GUISTYLE_ICALL("AssignStyleState", GUIStyle_CUSTOM_AssignStyleState),
    DERUD_GUISTYLE_ICALL("GetRectOffsetPtr", GUIStyle_CUSTOM_GetRectOffsetPtr),
    DERUD_GUISTYLE_ICALL("AssignRectOffset", GUIStyle_CUSTOM_AssignRectOffset),
    DERUD_GUISTYLE_ICALL("get_imagePosition", GUIStyle_Get_Custom_PropImagePosition),
    DERUD_GUISTYLE_ICALL("set_imagePosition", GUIStyle_Set_Custom_PropImagePosition),
    DERUD_GUISTYLE_ICALL("get_alignment", GUIStyle_Get_Custom_PropAlignment),
    DERUD_GUISTYLE_ICALL("set_alignment", GUIStyle_Set_Custom_PropAlignment),
    DERUD_GUISTYLE_ICALL("get_wordWrap", GUIStyle_Get_Custom_PropWordWrap),
    DERUD_GUISTYLE_ICALL("set_wordWrap", GUIStyle_Set_Custom_PropWordWrap),
    DERUD_GUISTYLE_ICALL("get_clipping", GUIStyle_Get_Custom_PropClipping),
    DERUD_GUISTYLE_ICALL("set_clipping", GUIStyle_Set_Custom_PropClipping),
    DERUD_GUISTYLE_ICALL("INTERNAL_get_contentOffset", GUIStyle_CUSTOM_INTERNAL_get_contentOffset),
    DERUD_GUISTYLE_ICALL("INTERNAL_set_contentOffset", GUIStyle_CUSTOM_INTERNAL_set_contentOffset),
    DERUD_GUISTYLE_ICALL("INTERNAL_get_Internal_clipOffset", GUIStyle_CUSTOM_INTERNAL_get_Internal_clipOffset),
    DERUD_GUISTYLE_ICALL("INTERNAL_set_Internal_clipOffset", GUIStyle_CUSTOM_INTERNAL_set_Internal_clipOffset),
    DERUD_GUISTYLE_ICALL("get_fixedWidth", GUIStyle_Get_Custom_PropFixedWidth),
    DERUD_GUISTYLE_ICALL("set_fixedWidth", GUIStyle_Set_Custom_PropFixedWidth),
    DERUD_GUISTYLE_ICALL("get_fixedHeight", GUIStyle_Get_Custom_PropFixedHeight),
    DERUD_GUISTYLE_ICALL("set_fixedHeight", GUIStyle_Set_Custom_PropFixedHeight),
    DERUD_GUISTYLE_ICALL("get_stretchWidth", GUIStyle_Get_Custom_PropStretchWidth),
    DERUD_GUISTYLE_ICALL("set_stretchWidth", GUIStyle_Set_Custom_PropStretchWidth),
    DERUD_GUISTYLE_ICALL("get_stretchHeight", GUIStyle_Get_Custom_PropStretchHeight),
    DERUD_GUISTYLE_ICALL("set_stretchHeight", GUIStyle_Set_Custom_PropStretchHeight),
    DERUD_GUISTYLE_ICALL("get_fontSize", GUIStyle_Get_Custom_PropFontSize),
    DERUD_GUISTYLE_ICALL("set_fontSize", GUIStyle_Set_Custom_PropFontSize),
    DERUD_GUISTYLE_ICALL("get_fontStyle", GUIStyle_Get_Custom_PropFontStyle),
    DERUD_GUISTYLE_ICALL("set_fontStyle", GUIStyle_Set_Custom_PropFontStyle),
    DERUD_GUISTYLE_ICALL("get_richText", GUIStyle_Get_Custom_PropRichText),
    DERUD_GUISTYLE_ICALL("set_richText", GUIStyle_Set_Custom_PropRichText),
    DERUD_GUISTYLE_ICALL("SetFontInternal", GUIStyle_CUSTOM_SetFontInternal),
    DERUD_GUISTYLE_ICALL("GetFontInternal", GUIStyle_CUSTOM_GetFontInternal),
    DERUD_GUISTYLE_ICALL("GetFontInternalDuringLoadingThread", GUIStyle_CUSTOM_GetFontInternalDuringLoadingThread),
    DERUD_GUISTYLE_ICALL("SetDefaultFont", GUIStyle_CUSTOM_SetDefaultFont),
    DERUD_GUISTYLE_ICALL("Internal_GetLineHeight", GUIStyle_CUSTOM_Internal_GetLineHeight),
    DERUD_GUISTYLE_ICALL("Internal_CalcSize", GUIStyle_CUSTOM_Internal_CalcSize),
    DERUD_GUISTYLE_ICALL("INTERNAL_CALL_Internal_CalcSizeWithConstraints", GUIStyle_CUSTOM_INTERNAL_CALL_Internal_CalcSizeWithConstraints),
    DERUD_GUISTYLE_ICALL("Internal_CalcHeight", GUIStyle_CUSTOM_Internal_CalcHeight),
    DERUD_GUISTYLE_ICALL("Internal_CalcMinMaxWidth", GUIStyle_CUSTOM_Internal_CalcMinMaxWidth),
    DERUD_GUISTYLE_ICALL("Internal_GetNumCharactersThatFitWithinWidth", GUIStyle_CUSTOM_Internal_GetNumCharactersThatFitWithinWidth),
    DERUD_GUISTYLE_ICALL("INTERNAL_CALL_Internal_GetCursorPixelPosition", GUIStyle_CUSTOM_INTERNAL_CALL_Internal_GetCursorPixelPosition),
    DERUD_GUISTYLE_ICALL("INTERNAL_CALL_Internal_GetCursorStringIndex", GUIStyle_CUSTOM_INTERNAL_CALL_Internal_GetCursorStringIndex),
    DERUD_GUISTYLE_ICALL("Internal_GetCursorFlashOffset", GUIStyle_CUSTOM_Internal_GetCursorFlashOffset),
    DERUD_GUISTYLE_ICALL("Internal_Draw", GUIStyle_CUSTOM_Internal_Draw),
    DERUD_GUISTYLE_ICALL("INTERNAL_CALL_Internal_Draw2", GUIStyle_CUSTOM_INTERNAL_CALL_Internal_Draw2),
    DERUD_GUISTYLE_ICALL("INTERNAL_CALL_Internal_DrawPrefixLabel", GUIStyle_CUSTOM_INTERNAL_CALL_Internal_DrawPrefixLabel),
    DERUD_GUISTYLE_ICALL("INTERNAL_CALL_Internal_DrawCursor", GUIStyle_CUSTOM_INTERNAL_CALL_Internal_DrawCursor),
    DERUD_GUISTYLE_ICALL("Internal_DrawWithTextSelection", GUIStyle_CUSTOM_Internal_DrawWithTextSelection),
};

#undef DERUD_GUISTYLE_ICALL

// Registered under the plain names; the runtime's lookup by full signature falls back to them.
void RegisterGUIStyleBindings()
{
    // The names are string literals and the table is a constant with static lifetime, so the
    // pointers handed over stay good until the program ends.
    for (const GUIStyleInternalCall& call : kGUIStyleInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}
// Its constructor takes the function's address while statics are initialised, so nothing has to
// call this file by name.
InternalCallRegistration sGUIStyleBindingsRegistration(&RegisterGUIStyleBindings);
}
