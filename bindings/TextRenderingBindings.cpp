/*
 * Connects the script-side Font, TextGenerator, TextMesh and GUIText classes to their native
 * objects. A static object at the end hands over a registration function that adds the bodies in
 * one name-to-function table as internal calls and sets the font's texture-rebuilt callback, which
 * runs the other way, from native code into script. A body typically resolves its script wrapper
 * to a native pointer, returns a neutral value when there is none, converts strings, colours or
 * records, and forwards. Shared state is one lazily built table of script classes, used for
 * creating record arrays and for the callback.
 */
#include "bindings/TextRenderingBindings.h"

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Containers/UTF16String.h"
#include "Runtime/Resources/BuiltinResourceManager.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/MainThreadReleaseQueue.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingClassTables.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/FontAtlas.h"
#include "Runtime/TextRendering/GUIText.h"
#include "Runtime/TextRendering/ScriptingTextGenerator.h"
#include "Runtime/TextRendering/TextMesh.h"
#include "Runtime/TextRendering/TextRenderingScriptBodies.h"

using namespace TextRenderingPrivate;

namespace TextRenderingBindings
{
namespace
{
// Owned by this file. Null until the first GetTextRenderingScriptingClasses call and again after
// cleanup; code outside these three functions goes through the getter, so it doesn't meet the null
// state.
TextRenderingScriptingClasses* gClasses = nullptr;

// Serves both as the first build and as a hook passed to SetupModuleScriptingClasses, so it has to
// work when a table already exists: it builds a complete new one and then replaces the old.
void InitializeTextRenderingScriptingClasses()
{
    TextRenderingScriptingClasses* table = DERUD_NEW(TextRenderingScriptingClasses, kMemScriptManager)();
    table->characterInfo = OptionalType(kEngineAssemblyName, "VuzerAroved", "CharacterInfo");
    table->textGenerator = OptionalType(kEngineAssemblyName, "VuzerAroved", "TextGenerator");
    table->uiCharInfo = OptionalType(kEngineAssemblyName, "VuzerAroved", "UICharInfo");
    table->uiLineInfo = OptionalType(kEngineAssemblyName, "VuzerAroved", "UILineInfo");
    table->uiVertex = OptionalType(kEngineAssemblyName, "VuzerAroved", "UIVertex");
    RequireMethod(table->invokeTextureRebuilt, kEngineAssemblyName, "VuzerAroved", "Font", "InvokeTextureRebuilt_Internal");
    // The new table is published before the old one is freed, so gClasses doesn't point at
    // released memory at any step. On the first build previous is null and there is nothing to
    // free.
    TextRenderingScriptingClasses* previous = gClasses;
    gClasses = table;
    DERUD_DELETE(previous, kMemScriptManager);
}

void CleanupTextRenderingScriptingClasses()
{
    DERUD_DELETE(gClasses, kMemScriptManager);
    // Clearing the pointer matters as much as the delete: the getter tests for null, so the next
    // use builds a new table instead of returning the freed one.
    gClasses = nullptr;
}
}

// Builds the table on first use. The reference lasts only until the next initialise or cleanup,
// which delete the table behind it; the callers here read one member at once and don't hold on to
// the reference.
TextRenderingScriptingClasses& GetTextRenderingScriptingClasses()
{
    if (gClasses == nullptr)
    {
        InitializeTextRenderingScriptingClasses();
        // The hooks are handed over only when gClasses was null, so ordinary calls cost one
        // comparison. The build comes first because the line after this block dereferences
        // gClasses.
        SetupModuleScriptingClasses(&InitializeTextRenderingScriptingClasses, &CleanupTextRenderingScriptingClasses);
    }
    return *gClasses;
}

// Native-to-script direction: RegisterTextRenderingBindings installs this as the font's callback.
// It runs the script method InvokeTextureRebuilt_Internal with the font's wrapper as the single
// argument, and does nothing when either the wrapper or the method is not available.
void InvokeFontTextureRebuilt(Font& font)
{
    // A font no script has touched yet is announced too: its wrapper is made here.
    ScriptingObject* wrapper = Scripting::ScriptingWrapperFor(&font);
    if (wrapper == nullptr)
        return;
    ScriptingMethod method = GetTextRenderingScriptingClasses().invokeTextureRebuilt;
    if (method.IsNull())
        return;
    ScriptingInvocation invocation(method);
    invocation.arguments.AddObject(wrapper);
    // Ties the invocation to the font's instance ID, so the call carries the object it concerns as
    // well as the wrapper argument.
    invocation.contextInstanceID = font.GetInstanceID();
    ScriptingException* exception = nullptr;
    invocation.Invoke(&exception);
}
}

namespace
{
using TextRenderingBindings::GetTextRenderingScriptingClasses;

// Argument types of the bodies below. The convention is GetReference for the object a call is made
// on, and GetPtr where null is an acceptable value, such as a font or material being assigned or a
// handle that was already disposed.
typedef ReadOnlyScriptingObjectOfType<Font> ICallFont;
typedef ReadOnlyScriptingObjectOfType<TextMesh> ICallTextMesh;
typedef ReadOnlyScriptingObjectOfType<GUIText> ICallGUIText;
typedef ScriptingObjectWithIntPtrField<ScriptingTextGenerator> ICallTextGenerator;

// The script CharacterInfo as it lies in managed memory: its bool is one byte there, which is
// read as a byte (a script value other than 0 and 1 must not become a native bool's bits).
constexpr size_t kCharacterInfoFlippedOffset = offsetof(ScriptCharacterInfo, flipped);

// Copies the bytes in front of flipped as one block, then turns the flag byte into a real bool: a
// script byte of 2 reads as true. Fields placed after flipped would not be copied and would stay
// zero, so flipped has to remain the last field of ScriptCharacterInfo.
ScriptCharacterInfo ReadScriptCharacterInfo(const void* element)
{
    ScriptCharacterInfo info{};
    std::memcpy(static_cast<void*>(&info), element, kCharacterInfoFlippedOffset);
    uint8_t flipped = 0;
    std::memcpy(&flipped, static_cast<const uint8_t*>(element) + kCharacterInfoFlippedOffset, 1);
    info.flipped = flipped != 0;
    return info;
}

// The reverse of ReadScriptCharacterInfo, with the same need for flipped to be the last field. The
// flag is stored as exactly 0 or 1 in one byte.
void WriteScriptCharacterInfo(void* element, const ScriptCharacterInfo& info)
{
    // Clears the whole record first, because the two copies don't reach the padding behind the
    // flag byte; without this those bytes would keep whatever the slot held before.
    std::memset(element, 0, sizeof(ScriptCharacterInfo));
    std::memcpy(element, &info, kCharacterInfoFlippedOffset);
    const uint8_t flipped = info.flipped ? 1 : 0;
    std::memcpy(static_cast<uint8_t*>(element) + kCharacterInfoFlippedOffset, &flipped, 1);
}

// A script string as the text code's UTF-8. The runtime's conversion keeps a lone surrogate as
// its three-byte form (ED A0..BF xx), which is no legal UTF-8: the layout's decoder would refuse
// the whole text. Each becomes U+FFFD (EF BF BD, also three bytes), so such a text lays out with
// a replacement character where the surrogate stood.
std::string TextFromScript(const ICallString& text)
{
    std::string utf8 = text.AsUTF8();
    // Writing the bound as i + 2 < size keeps all three bytes in range and avoids the unsigned
    // wrap that size - 2 would give for texts shorter than two bytes.
    for (size_t i = 0; i + 2 < utf8.size(); ++i)
    {
        const unsigned char lead = (unsigned char)utf8[i], second = (unsigned char)utf8[i + 1];
        // Only second bytes A0 to BF mark a surrogate; ED 80 to ED 9F begin ordinary characters
        // (U+D000 to U+D7FF) and must pass. For 41 ED A0 80 the match is at index 1 and the result
        // is 41 EF BF BD.
        if (lead == 0xED && second >= 0xA0 && second <= 0xBF)
        {
            utf8[i] = (char)0xEF;
            utf8[i + 1] = (char)0xBF;
            utf8[i + 2] = (char)0xBD;
            // Together with the loop's own increment this moves past the three bytes just written.
            // The length doesn't change, so the bound stays right.
            i += 2;
        }
    }
    return utf8;
}

// Copies a script string array into native strings, in order; a null array counts as length zero
// and gives an empty vector. Used for font names, which do not go through the surrogate
// replacement of TextFromScript.
std::vector<std::string> StringsFromScripting(ScriptingArray* array)
{
    std::vector<std::string> strings;
    const uintptr_t count = scripting_array_length_safe(array);
    strings.reserve(count);
    for (uintptr_t i = 0; i < count; ++i)
        strings.push_back(scripting_cpp_string_for(Scripting::GetScriptingArrayStringElementNoRefImpl(array, (int)i)));
    return strings;
}

// A new script array of a pointer-free record whose script size must equal the native one;
// null (and an error raised) when the class is missing or its size differs.
template<class T>
ScriptingArray* RecordArray(ScriptingClass* elementClass, const T* records, size_t count)
{
    // The records are copied as raw bytes, so equal element size is what keeps the copy inside the
    // new array. The test runs even for a count of zero: a missing class gives null and an error,
    // not an empty array.
    if (elementClass == nullptr || scripting_class_array_element_size(elementClass) != (int)sizeof(T))
    {
        Scripting::RaiseInvalidOperationException("The script record does not match the engine's layout");
        return nullptr;
    }
    ScriptingArray* array = scripting_array_new(elementClass, sizeof(T), count);
    // With no records there is no element 0 to take the address of, and the source pointer may be
    // null too, so the copy is skipped and the empty array is returned.
    if (count > 0)
        std::memcpy(scripting_array_element_ptr(array, 0, sizeof(T)), records, count * sizeof(T));
    return array;
}

// ---- Font ---------------------------------------------------------------------------------

ScriptingArray* Font_CUSTOM_GetOSInstalledFontNames()
{
    std::vector<std::string> names;
    Font::GetOSFontNames(names);
    return StringVectorToScripting(names);
}

// Makes an empty font for a wrapper that script has already allocated. The steps run in order:
// produce the object, give it an instance ID, reset it, name it, and connect it to the wrapper
// last, when it is fully set up.
void Font_CUSTOM_Internal_CreateFont(ScriptingObject* wrapper, ICallString name)
{
    // Tested before anything is created, so a null wrapper doesn't leave behind a registered font
    // that no script object refers to. As with the other raises in these bindings, a return
    // follows, so no work goes on with the bad argument.
    if (wrapper == nullptr)
    {
        Scripting::RaiseNullExceptionObject(wrapper);
        return;
    }
    Font* font = static_cast<Font*>(Font::PRODUCE(kMemBaseObject, kObjectCreateAndRegister));
    Object::AllocateAndAssignInstanceID(font);
    font->SmartReset();
    // A null name is allowed and leaves the font with the name it has after the reset.
    if (!name.IsNull())
        font->SetName(name.AsUTF8().c_str());
    Scripting::ConnectScriptingWrapperToObject(wrapper, font);
}

// Sizes are clamped to 0 .. 500 by the font.
void Font_CUSTOM_Internal_CreateDynamicFont(ScriptingObject* wrapper, ScriptingArray* names, int size)
{
    if (wrapper == nullptr)
    {
        Scripting::RaiseNullExceptionObject(wrapper);
        return;
    }
    // A null names array reaches the font as an empty list. Unlike Internal_CreateFont, there are
    // no separate set-up steps here: CreateDynamicFont returns the font that is connected to the
    // wrapper.
    Font* font = Font::CreateDynamicFont(StringsFromScripting(names), size);
    Scripting::ConnectScriptingWrapperToObject(wrapper, font);
}

// The character arrives as one 16-bit unit, so a character above U+FFFF, which takes two units in
// UTF-16, cannot be asked for through this call.
bool Font_CUSTOM_HasCharacter(ICallFont self, uint16_t c)
{
    Font* font = self.GetReference();
    return font != nullptr && font->HasCharacter(c, 0, 0);
}

// Returns null when there is no native font, which script can tell apart from the array made for a
// font whose name list is empty.
ScriptingArray* Font_Get_Custom_PropFontNames(ICallFont self)
{
    Font* font = self.GetReference();
    return font != nullptr ? StringVectorToScripting(font->GetFontNames()) : nullptr;
}

// Replaces the font's name list with the array's contents; a null array therefore sets an empty
// list.
void Font_Set_Custom_PropFontNames(ICallFont self, ScriptingArray* names)
{
    if (Font* font = self.GetReference())
        font->SetFontNames(StringsFromScripting(names));
}

// Builds the array by hand and not through RecordArray, because a block copy would take over the
// native struct's padding and bool as they lie in memory; here each record goes through
// WriteScriptCharacterInfo.
ScriptingArray* Font_Get_Custom_PropCharacterInfo(ICallFont self)
{
    Font* font = self.GetReference();
    if (font == nullptr)
        return nullptr;
    ScriptingClass* klass = GetTextRenderingScriptingClasses().characterInfo;
    // WriteScriptCharacterInfo clears and fills sizeof(ScriptCharacterInfo) bytes per element, so
    // a script class of another size would make it write across element borders.
    if (klass == nullptr || scripting_class_array_element_size(klass) != (int)sizeof(ScriptCharacterInfo))
    {
        Scripting::RaiseInvalidOperationException("The script record does not match the engine's layout");
        return nullptr;
    }
    const std::vector<ScriptCharacterInfo> infos = Font_GetCharacterInfo(*font);
    ScriptingArray* array = scripting_array_new(klass, sizeof(ScriptCharacterInfo), infos.size());
    for (size_t i = 0; i < infos.size(); ++i)
        WriteScriptCharacterInfo(scripting_array_element_ptr(array, i, sizeof(ScriptCharacterInfo)), infos[i]);
    return array;
}

// A null array empties the table.
void Font_Set_Custom_PropCharacterInfo(ICallFont self, ScriptingArray* array)
{
    Font* font = self.GetReference();
    if (font == nullptr)
        return;
    const uintptr_t count = scripting_array_length_safe(array);
    // The count is tested first because a null array has length zero and no class to ask for. The
    // size comparison keeps the per-element reads in step with the array; an empty array is
    // accepted whatever its element type.
    if (count > 0 && scripting_array_element_size(scripting_object_get_class((ScriptingObject*)array)) !=
                         (int)sizeof(ScriptCharacterInfo))
    {
        Scripting::RaiseArgumentException("The array does not hold CharacterInfo records");
        return;
    }
    // All records are converted into a native vector before the font is touched, so the font gets
    // the whole table in one call and holds no pointer into the script array.
    std::vector<ScriptCharacterInfo> infos;
    infos.reserve(count);
    for (uintptr_t i = 0; i < count; ++i)
        infos.push_back(ReadScriptCharacterInfo(scripting_array_element_ptr(array, i, sizeof(ScriptCharacterInfo))));
    Font_SetCharacterInfo(*font, infos);
}

void Font_CUSTOM_RequestCharactersInTexture(ICallFont self, ICallString characters, int size, int style)
{
    Font* font = self.GetReference();
    if (font == nullptr)
        return;
    // The characters travel from script to UTF-8 and then to UTF-16. The detour through
    // TextFromScript replaces lone surrogates before the second conversion sees them.
    Font_RequestCharactersInTexture(*font, UTF16String(TextFromScript(characters).c_str()), size, style);
}

// `info` is the script's out slot (a pointer-free record, written in place).
bool Font_CUSTOM_GetCharacterInfo(ICallFont self, uint16_t ch, void* info, int size, int style)
{
    Font* font = self.GetReference();
    if (font == nullptr || info == nullptr)
        return false;
    // The lookup fills a local, and the script's slot is written only on success. When the
    // character isn't found the slot keeps its old contents, so the caller must go by the returned
    // bool.
    ScriptCharacterInfo out{};
    if (!Font_GetCharacterInfo(*font, ch, out, size, style))
        return false;
    WriteScriptCharacterInfo(info, out);
    return true;
}

bool Font_Get_Custom_PropDynamic(ICallFont self)
{
    Font* font = self.GetReference();
    return font != nullptr && font->IsDynamic();
}

// Hands out the font's own default material, not a copy, so a change made through the returned
// wrapper affects everything that uses this material. GUIText's material getter differs in this
// respect.
ScriptingObject* Font_Get_Custom_PropMaterial(ICallFont self)
{
    Font* font = self.GetReference();
    return font != nullptr ? Scripting::ScriptingWrapperFor(static_cast<Derud::Material*>(font->GetDefaultMaterial())) : nullptr;
}

// A null or destroyed material leaves the font without one.
void Font_Set_Custom_PropMaterial(ICallFont self, ReadOnlyScriptingObjectOfType<Derud::Material> material)
{
    if (Font* font = self.GetReference())
        font->SetDefaultMaterial(material.GetPtr());
}

// The numeric font getters share one convention: without a native font they return 0, so a zero
// alone doesn't prove that the font has this value.
int Font_Get_Custom_PropAscent(ICallFont self)
{
    Font* font = self.GetReference();
    return font != nullptr ? Font_GetAscent(*font) : 0;
}

int Font_Get_Custom_PropLineHeight(ICallFont self)
{
    Font* font = self.GetReference();
    return font != nullptr ? Font_GetLineHeight(*font) : 0;
}

int Font_Get_Custom_PropFontSize(ICallFont self)
{
    Font* font = self.GetReference();
    return font != nullptr ? font->GetFontSize() : 0;
}

// ---- TextGenerator ------------------------------------------------------------------------

void DeleteTextGenerator(void* generator)
{
    // Takes a void pointer because ReleaseOnMainThread stores a plain function and its argument.
    // The kMemFont label has to match the one TextGenerator_CUSTOM_Init allocates with.
    DERUD_DELETE(static_cast<ScriptingTextGenerator*>(generator), kMemFont);
}

// The pointer stored in the script object's field is the owning handle until Dispose_cpp takes it
// out. Init writes the field without looking at it, so it must be called on a handle that is still
// empty.
void TextGenerator_CUSTOM_Init(ICallTextGenerator self)
{
    self.SetPtr(DERUD_NEW(ScriptingTextGenerator, kMemFont)());
}

// Also the finaliser's: the handle is cleared at once and the generator freed on the main thread
// (it holds the font's glyphs and meshes, which the main thread may be using).
void TextGenerator_CUSTOM_Dispose_cpp(ICallTextGenerator self)
{
    // GetPtr is used here because an empty handle is normal: an explicit dispose followed by the
    // finaliser comes through twice, and the second pass has to end quietly.
    ScriptingTextGenerator* generator = self.GetPtr();
    if (generator == nullptr)
        return;
    // Clearing the handle before queueing means a later dispose finds null, so the same generator
    // isn't put in the queue a second time.
    self.SetPtr(nullptr);
    Scripting::ReleaseOnMainThread(&DeleteTextGenerator, generator);
}

// The parameter order and types must follow the script declaration, since the function is
// registered as an untyped pointer. Script bools arrive as single bytes and are compared with 0,
// so that a byte of 2 still counts as true. The arguments are gathered in a PopulateSettings and
// the layout itself is done by TextGenerator_Populate.
bool TextGenerator_CUSTOM_INTERNAL_CALL_Populate_Internal_cpp(
    ScriptingObject* self, ICallString text, ICallFont font, const ColorRGBAf* color, int fontSize, float scaleFactor,
    float lineSpacing, int style, unsigned char richText, unsigned char resizeTextForBestFit, int resizeTextMinSize,
    int resizeTextMaxSize, int verticalOverflow, int horizontalOverflow, unsigned char updateBounds, int anchor,
    float extentsX, float extentsY, float pivotX, float pivotY, unsigned char generateOutOfBounds,
    unsigned char alignByGeometry)
{
    // Generators queued by Dispose_cpp are freed here, before new text is generated. It runs ahead
    // of the handle lookup, so it happens even when this generator's own handle is empty.
    Scripting::DrainMainThreadReleases();
    ScriptingTextGenerator* generator = ICallTextGenerator(self).GetReference();
    if (generator == nullptr)
        return false;
    PopulateSettings settings;
    settings.text = TextFromScript(text);
    // A null font is not refused here; it is passed on, and TextGenerator_Populate decides what to
    // do with it.
    settings.font = font.GetPtr();
    // Without a colour pointer, the colour PopulateSettings starts with is kept.
    if (color != nullptr)
        settings.color = *color;
    settings.fontSize = fontSize;
    settings.scaleFactor = scaleFactor;
    settings.lineSpacing = lineSpacing;
    settings.fontStyle = style;
    settings.richText = richText != 0;
    settings.bestFit = resizeTextForBestFit != 0;
    settings.minSize = resizeTextMinSize;
    settings.maxSize = resizeTextMaxSize;
    settings.verticalOverflow = verticalOverflow;
    settings.horizontalOverflow = horizontalOverflow;
    // Script and native names part ways here and at generateOutOfBounds: updateBounds becomes
    // boundsFromText, and generateOutOfBounds becomes continuePastHeight.
    settings.boundsFromText = updateBounds != 0;
    settings.anchor = anchor;
    settings.extentsX = extentsX;
    settings.extentsY = extentsY;
    settings.pivotX = pivotX;
    settings.pivotY = pivotY;
    settings.continuePastHeight = generateOutOfBounds != 0;
    settings.alignByGeometry = alignByGeometry != 0;
    ScriptCallFault fault = ScriptCallFault::kNone;
    // Script receives only the bool; the fault value is needed for the call but isn't passed on.
    return TextGenerator_Populate(generator, settings, fault);
}

// The rectangle's origin is always 0, 0 and only width and height come from the generator. When
// the generator or the slot is missing, the slot is left unwritten.
void TextGenerator_CUSTOM_INTERNAL_get_rectExtents(ICallTextGenerator self, Rectf* out)
{
    ScriptingTextGenerator* generator = self.GetReference();
    if (generator == nullptr || out == nullptr)
        return;
    *out = Rectf(0, 0, generator->GetRectExtents().x, generator->GetRectExtents().y);
}

// The getter is a template argument, so each instance is an ordinary function whose address can
// stand in the registration table. A missing generator gives 0.
template<int (ScriptingTextGenerator::*Get)() const>
int GetGeneratorCount(ICallTextGenerator self)
{
    ScriptingTextGenerator* generator = self.GetReference();
    return generator != nullptr ? (generator->*Get)() : 0;
}

// GetVerticesInternal and its siblings: the list's fields found by name (never by position).
template<class T>
void FillList(ScriptingObject* list, const dynamic_array<T>& native)
{
    // FillScriptList works on this view and not on script objects: it sees a raw array, its
    // length, pointers to local copies of size and version, and a function for getting another
    // array. This function prepares the view and writes the results back.
    ScriptListView<T> view;
    // A null list is only noted here. The error comes from FillScriptList, which has to answer
    // kNullResultsList for it, because the field writes at the end use list and the field pointers
    // without another test.
    view.isNull = list == nullptr;
    ScriptingField* itemsField = nullptr;
    ScriptingField* sizeField = nullptr;
    ScriptingField* versionField = nullptr;
    ScriptingClass* elementClass = nullptr;
    ScriptingArray* items = nullptr;
    int size = 0, version = 0;
    if (!view.isNull)
    {
        ScriptingClass* listClass = scripting_object_get_class(list);
        itemsField = Scripting::BackingArrayFieldForListOfT(listClass);
        sizeField = Scripting::SizeFieldForListOfT(listClass);
        versionField = Scripting::VersionFieldForListOfT(listClass);
        elementClass = Scripting::ElementClassForListOfT(listClass);
        // The element size is checked along with the fields because the backing array is treated
        // as a plain T array below; a list of some other record size would be filled at the wrong
        // offsets.
        if (itemsField == nullptr || sizeField == nullptr || versionField == nullptr || elementClass == nullptr ||
            scripting_class_array_element_size(elementClass) != (int)sizeof(T))
        {
            Scripting::RaiseArgumentException("The results list does not hold the generator's records");
            return;
        }
        // A list may have no backing array yet. It is then shown as length 0 with a null pointer,
        // which is also the form used for an array of length zero.
        items = scripting_cast_object_to_array(scripting_object_get_ref_field(list, itemsField));
        view.arrayLength = items != nullptr ? (int)scripting_array_length(items) : 0;
        view.array = view.arrayLength > 0 ? static_cast<T*>(scripting_array_element_ptr(items, 0, sizeof(T))) : nullptr;
        // The version is read so that FillScriptList can continue from the list's present value.
        // The size isn't read: its local starts at 0 and is the fill's to set.
        scripting_field_get_value(list, versionField, &version);
        view.size = &size;
        view.version = &version;
    }
    // Carries what the replacement function needs, as that function can't capture anything. It
    // lives on this stack frame, so view.context is valid only during the FillScriptList call.
    struct Replacement
    {
        ScriptingObject* list;
        ScriptingField* itemsField;
        ScriptingClass* elementClass;
    } replacement{list, itemsField, elementClass};
    view.context = &replacement;
    // The unary plus turns the captureless lambda into a plain function pointer. The new array is
    // stored in the list's field before its element address is returned, so the list already
    // refers to it while native code fills it.
    view.replaceArray = +[](void* context, int length) -> T* {
        const Replacement& r = *static_cast<const Replacement*>(context);
        ScriptingArray* array = scripting_array_new(r.elementClass, sizeof(T), (uintptr_t)length);
        scripting_object_set_ref_field(r.list, r.itemsField, (ScriptingObject*)array);
        return length > 0 ? static_cast<T*>(scripting_array_element_ptr(array, 0, sizeof(T))) : nullptr;
    };
    if (FillScriptList(native, view) == ScriptCallFault::kNullResultsList)
    {
        Scripting::RaiseArgumentException("%s", kNullResultsListMessage);
        return;
    }
    // Size and version go back to the list only after the fill has succeeded, when the records
    // they describe are in the backing array.
    scripting_field_set_value(list, sizeField, &size);
    scripting_field_set_value(list, versionField, &version);
}

// The three list calls differ only in the records they pass. Unlike the array versions further
// down, they don't test IsValid themselves; the records are handed to FillList as they are.
void TextGenerator_CUSTOM_GetVerticesInternal(ICallTextGenerator self, ScriptingObject* list)
{
    if (ScriptingTextGenerator* generator = self.GetReference())
        FillList(list, generator->GetVertices());
}

void TextGenerator_CUSTOM_GetCharactersInternal(ICallTextGenerator self, ScriptingObject* list)
{
    if (ScriptingTextGenerator* generator = self.GetReference())
        FillList(list, generator->GetCharacters());
}

void TextGenerator_CUSTOM_GetLinesInternal(ICallTextGenerator self, ScriptingObject* list)
{
    if (ScriptingTextGenerator* generator = self.GetReference())
        FillList(list, generator->GetLines());
}

// Empty while the last generation is not valid.
template<class T>
ScriptingArray* GeneratorArray(ScriptingTextGenerator& generator, const dynamic_array<T>& records, ScriptingClass* klass)
{
    // A generator still holding 40 records from an invalid generation gives a count of 0, so
    // script gets an empty array and not stale data. Null is left for a missing generator or a
    // record class that doesn't match.
    const size_t count = generator.IsValid() ? records.size() : 0;
    return RecordArray(klass, records.data(), count);
}

// The element class comes from the shared class table, which this call may build if it is the
// first to need it. The character and line versions work the same way with their own classes.
ScriptingArray* TextGenerator_CUSTOM_GetVerticesArray(ICallTextGenerator self)
{
    ScriptingTextGenerator* generator = self.GetReference();
    return generator != nullptr ? GeneratorArray(*generator, generator->GetVertices(), GetTextRenderingScriptingClasses().uiVertex)
                                : nullptr;
}

ScriptingArray* TextGenerator_CUSTOM_GetCharactersArray(ICallTextGenerator self)
{
    ScriptingTextGenerator* generator = self.GetReference();
    return generator != nullptr
               ? GeneratorArray(*generator, generator->GetCharacters(), GetTextRenderingScriptingClasses().uiCharInfo)
               : nullptr;
}

ScriptingArray* TextGenerator_CUSTOM_GetLinesArray(ICallTextGenerator self)
{
    ScriptingTextGenerator* generator = self.GetReference();
    return generator != nullptr ? GeneratorArray(*generator, generator->GetLines(), GetTextRenderingScriptingClasses().uiLineInfo)
                                : nullptr;
}

// ---- TextMesh -----------------------------------------------------------------------------

ScriptingString* TextMesh_Get_Custom_PropText(ICallTextMesh self)
{
    TextMesh* mesh = self.GetReference();
    return mesh != nullptr ? scripting_string_new(mesh->GetText().c_str()) : nullptr;
}

// Goes through TextFromScript so that a lone surrogate becomes one replacement character instead
// of making the layout reject the text.
void TextMesh_Set_Custom_PropText(ICallTextMesh self, ICallString text)
{
    if (TextMesh* mesh = self.GetReference())
        mesh->SetText(TextFromScript(text));
}

ScriptingObject* TextMesh_Get_Custom_PropFont(ICallTextMesh self)
{
    TextMesh* mesh = self.GetReference();
    return mesh != nullptr ? Scripting::ScriptingWrapperFor(mesh->GetFont()) : nullptr;
}

// A null font is accepted and stored as an empty PPtr, so assigning null takes the font away from
// the mesh.
void TextMesh_Set_Custom_PropFont(ICallTextMesh self, ICallFont font)
{
    if (TextMesh* mesh = self.GetReference())
        mesh->SetFont(PPtr<Font>(font.GetPtr()));
}

// Stands for the plain getters in the table, with type and member fixed at compile time. Without a
// native mesh it returns T(), which is 0 for the int and float properties registered here.
template<class T, T (TextMesh::*Get)() const>
T GetTextMeshProperty(ICallTextMesh self)
{
    TextMesh* mesh = self.GetReference();
    return mesh != nullptr ? (mesh->*Get)() : T();
}

// Passes the value on unchanged; there is no range check at this level, so any limit on sizes or
// enum-like ints is up to the TextMesh setter.
template<class T, void (TextMesh::*Set)(T)>
void SetTextMeshProperty(ICallTextMesh self, T value)
{
    if (TextMesh* mesh = self.GetReference())
        (mesh->*Set)(value);
}

bool TextMesh_Get_Custom_PropRichText(ICallTextMesh self)
{
    TextMesh* mesh = self.GetReference();
    return mesh != nullptr && mesh->GetRichText();
}

// Kept out of SetTextMeshProperty because the script bool arrives as a byte and must be turned
// into a native bool before the setter sees it.
void TextMesh_Set_Custom_PropRichText(ICallTextMesh self, unsigned char value)
{
    if (TextMesh* mesh = self.GetReference())
        mesh->SetRichText(value != 0);
}

void TextMesh_CUSTOM_INTERNAL_get_color(ICallTextMesh self, ColorRGBAf* out)
{
    TextMesh* mesh = self.GetReference();
    if (mesh == nullptr || out == nullptr)
        return;
    // The mesh stores 8 bits per channel and script expects floats from 0 to 1, hence the division
    // by 255: 255 becomes 1.0 and 51 becomes 0.2.
    const ColorRGBA32 c = mesh->GetColor();
    *out = ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

void TextMesh_CUSTOM_INTERNAL_set_color(ICallTextMesh self, const ColorRGBAf* value)
{
    TextMesh* mesh = self.GetReference();
    if (mesh == nullptr || value == nullptr)
        return;
    // Storing reduces each channel to 8 bits, so a colour read back may differ slightly from the
    // one set. For example 0.5 has no exact level: 127 reads back as about 0.498 and 128 as about
    // 0.502.
    ColorRGBA32 c;
    c.Set(*value);
    mesh->SetColor(c);
}

// ---- GUIText ------------------------------------------------------------------------------
// Setters only store: the next draw of the GUI layer picks the values up.

ScriptingString* GUIText_Get_Custom_PropText(ICallGUIText self)
{
    GUIText* text = self.GetReference();
    return text != nullptr ? scripting_string_new(text->GetText().c_str()) : nullptr;
}

void GUIText_Set_Custom_PropText(ICallGUIText self, ICallString value)
{
    if (GUIText* text = self.GetReference())
        text->SetText(TextFromScript(value));
}

// The element's material becomes its own instance on first read, so that changing it leaves
// the font's material alone.
ScriptingObject* GUIText_Get_Custom_PropMaterial(ICallGUIText self)
{
    GUIText* text = self.GetReference();
    if (text == nullptr)
        return nullptr;
    // Three steps follow: take the element's material or the built-in one, obtain the instance
    // belonging to this element, and store it if it is a different object. Reading the property
    // can therefore change the element.
    Derud::Material* material = text->GetMaterial();
    // Without a default font the element has nothing to draw with; the built-in text material is
    // the last resort (null when the data holds none).
    if (material == nullptr)
        material = static_cast<Derud::Material*>(GetBuiltinResourceManager().GetResource(CLASS_Material, "Font.mat"));
    if (material == nullptr)
        return nullptr;
    Derud::Material* own = Derud::Material::GetInstantiatedMaterial(material, *text, false);
    // Without storing it, the element would go on using the shared material and changes made
    // through the returned wrapper would not show. An unchanged pointer means there is nothing to
    // store.
    if (own != material)
        text->SetMaterial(own);
    return Scripting::ScriptingWrapperFor(own);
}

// Stores the given material itself, without instancing it; instancing is left to the getter. Null
// is passed on as it is.
void GUIText_Set_Custom_PropMaterial(ICallGUIText self, ReadOnlyScriptingObjectOfType<Derud::Material> material)
{
    if (GUIText* text = self.GetReference())
        text->SetMaterial(material.GetPtr());
}

ScriptingObject* GUIText_Get_Custom_PropFont(ICallGUIText self)
{
    GUIText* text = self.GetReference();
    return text != nullptr ? Scripting::ScriptingWrapperFor(text->GetFont()) : nullptr;
}

// As for TextMesh, null is a valid value and leaves the element with an empty font reference.
void GUIText_Set_Custom_PropFont(ICallGUIText self, ICallFont font)
{
    if (GUIText* text = self.GetReference())
        text->SetFont(PPtr<Font>(font.GetPtr()));
}

// The vector is returned through a pointer and not by value; the slot stays unwritten if the
// element or the pointer is missing.
void GUIText_CUSTOM_Internal_GetPixelOffset(ICallGUIText self, Vector2f* out)
{
    GUIText* text = self.GetReference();
    if (text != nullptr && out != nullptr)
        *out = text->GetPixelOffset();
}

void GUIText_CUSTOM_INTERNAL_CALL_Internal_SetPixelOffset(ICallGUIText self, const Vector2f* value)
{
    GUIText* text = self.GetReference();
    if (text != nullptr && value != nullptr)
        text->SetPixelOffset(*value);
}

// Counterpart of GetTextMeshProperty for GUIText, with the same zero result when there is no
// native element.
template<class T, T (GUIText::*Get)() const>
T GetGUITextProperty(ICallGUIText self)
{
    GUIText* text = self.GetReference();
    return text != nullptr ? (text->*Get)() : T();
}

// Counterpart of SetTextMeshProperty: no range check, and the call is dropped when there is no
// native element.
template<class T, void (GUIText::*Set)(T)>
void SetGUITextProperty(ICallGUIText self, T value)
{
    if (GUIText* text = self.GetReference())
        (text->*Set)(value);
}

bool GUIText_Get_Custom_PropRichText(ICallGUIText self)
{
    GUIText* text = self.GetReference();
    return text != nullptr && text->GetRichText();
}

// Takes a byte for the same reason as the TextMesh version.
void GUIText_Set_Custom_PropRichText(ICallGUIText self, unsigned char value)
{
    if (GUIText* text = self.GetReference())
        text->SetRichText(value != 0);
}

void GUIText_CUSTOM_INTERNAL_get_color(ICallGUIText self, ColorRGBAf* out)
{
    GUIText* text = self.GetReference();
    if (text == nullptr || out == nullptr)
        return;
    // Same conversion from 8-bit channels to floats as for TextMesh.
    const ColorRGBA32 c = text->GetColor();
    *out = ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

void GUIText_CUSTOM_INTERNAL_set_color(ICallGUIText self, const ColorRGBAf* value)
{
    GUIText* text = self.GetReference();
    if (text == nullptr || value == nullptr)
        return;
    // Rounds to 8 bits per channel, with the same small difference on reading back as for
    // TextMesh.
    ColorRGBA32 c;
    c.Set(*value);
    text->SetColor(c);
}

// One row of the registration table. The body is held without its type, so the compiler can't
// notice a function whose parameters don't fit the script declaration.
struct Entry
{
    const char* name;
    const void* body;
};

// Adjacent literals are joined, so "Font" and "get_dynamic" give "VuzerAroved.Font::get_dynamic".
// A body with a comma in its template arguments needs its own parentheses in the table, or the
// preprocessor would split it into two macro arguments.
#define DERUD_TEXT_ICALL(cls, member, body) {"VuzerAroved." cls "::" member, (const void*)&body}
// A new binding needs its row here, since registration walks this array and nothing else. The name
// must match the script class and method exactly, including the get_, set_ and INTERNAL_ prefixes.
const Entry kEntries[] = {
    DERUD_TEXT_ICALL("Font", "GetOSInstalledFontNames", Font_CUSTOM_GetOSInstalledFontNames),
    DERUD_TEXT_ICALL("Font", "Internal_CreateFont", Font_CUSTOM_Internal_CreateFont),
    DERUD_TEXT_ICALL("Font", "Internal_CreateDynamicFont", Font_CUSTOM_Internal_CreateDynamicFont),
    DERUD_TEXT_ICALL("Font", "HasCharacter", Font_CUSTOM_HasCharacter),
    DERUD_TEXT_ICALL("Font", "get_fontNames", Font_Get_Custom_PropFontNames),
    DERUD_TEXT_ICALL("Font", "set_fontNames", Font_Set_Custom_PropFontNames),
    DERUD_TEXT_ICALL("Font", "get_characterInfo", Font_Get_Custom_PropCharacterInfo),
    DERUD_TEXT_ICALL("Font", "set_characterInfo", Font_Set_Custom_PropCharacterInfo),
    DERUD_TEXT_ICALL("Font", "RequestCharactersInTexture", Font_CUSTOM_RequestCharactersInTexture),
    DERUD_TEXT_ICALL("Font", "GetCharacterInfo", Font_CUSTOM_GetCharacterInfo),
    DERUD_TEXT_ICALL("Font", "get_dynamic", Font_Get_Custom_PropDynamic),
    DERUD_TEXT_ICALL("Font", "get_material", Font_Get_Custom_PropMaterial),
    DERUD_TEXT_ICALL("Font", "set_material", Font_Set_Custom_PropMaterial),
    DERUD_TEXT_ICALL("Font", "get_ascent", Font_Get_Custom_PropAscent),
    DERUD_TEXT_ICALL("Font", "get_lineHeight", Font_Get_Custom_PropLineHeight),
    DERUD_TEXT_ICALL("Font", "get_fontSize", Font_Get_Custom_PropFontSize),

    DERUD_TEXT_ICALL("TextGenerator", "Init", TextGenerator_CUSTOM_Init),
    DERUD_TEXT_ICALL("TextGenerator", "Dispose_cpp", TextGenerator_CUSTOM_Dispose_cpp),
    DERUD_TEXT_ICALL("TextGenerator", "INTERNAL_CALL_Populate_Internal_cpp", TextGenerator_CUSTOM_INTERNAL_CALL_Populate_Internal_cpp),
    DERUD_TEXT_ICALL("TextGenerator", "INTERNAL_get_rectExtents", TextGenerator_CUSTOM_INTERNAL_get_rectExtents),
    DERUD_TEXT_ICALL("TextGenerator", "get_vertexCount", GetGeneratorCount<&ScriptingTextGenerator::GetVertexCount>),
    DERUD_TEXT_ICALL("TextGenerator", "get_characterCount", GetGeneratorCount<&ScriptingTextGenerator::GetCharacterCount>),
    DERUD_TEXT_ICALL("TextGenerator", "get_lineCount", GetGeneratorCount<&ScriptingTextGenerator::GetLineCount>),
    DERUD_TEXT_ICALL("TextGenerator", "get_fontSizeUsedForBestFit",
                     GetGeneratorCount<&ScriptingTextGenerator::GetFontSizeUsedForBestFit>),
    DERUD_TEXT_ICALL("TextGenerator", "GetVerticesInternal", TextGenerator_CUSTOM_GetVerticesInternal),
    DERUD_TEXT_ICALL("TextGenerator", "GetCharactersInternal", TextGenerator_CUSTOM_GetCharactersInternal),
    DERUD_TEXT_ICALL("TextGenerator", "GetLinesInternal", TextGenerator_CUSTOM_GetLinesInternal),
    DERUD_TEXT_ICALL("TextGenerator", "GetVerticesArray", TextGenerator_CUSTOM_GetVerticesArray),
    DERUD_TEXT_ICALL("TextGenerator", "GetCharactersArray", TextGenerator_CUSTOM_GetCharactersArray),
    DERUD_TEXT_ICALL("TextGenerator", "GetLinesArray", TextGenerator_CUSTOM_GetLinesArray),

    DERUD_TEXT_ICALL("TextMesh", "get_text", TextMesh_Get_Custom_PropText),
    DERUD_TEXT_ICALL("TextMesh", "set_text", TextMesh_Set_Custom_PropText),
    DERUD_TEXT_ICALL("TextMesh", "get_font", TextMesh_Get_Custom_PropFont),
    DERUD_TEXT_ICALL("TextMesh", "set_font", TextMesh_Set_Custom_PropFont),
    DERUD_TEXT_ICALL("TextMesh", "get_fontSize", (GetTextMeshProperty<int, &TextMesh::GetFontSize>)),
    DERUD_TEXT_ICALL("TextMesh", "set_fontSize", (SetTextMeshProperty<int, &TextMesh::SetFontSize>)),
    DERUD_TEXT_ICALL("TextMesh", "get_fontStyle", (GetTextMeshProperty<int, &TextMesh::GetFontStyle>)),
    DERUD_TEXT_ICALL("TextMesh", "set_fontStyle", (SetTextMeshProperty<int, &TextMesh::SetFontStyle>)),
    DERUD_TEXT_ICALL("TextMesh", "get_offsetZ", (GetTextMeshProperty<float, &TextMesh::GetOffsetZ>)),
    DERUD_TEXT_ICALL("TextMesh", "set_offsetZ", (SetTextMeshProperty<float, &TextMesh::SetOffsetZ>)),
    DERUD_TEXT_ICALL("TextMesh", "get_alignment", (GetTextMeshProperty<int, &TextMesh::GetAlignment>)),
    DERUD_TEXT_ICALL("TextMesh", "set_alignment", (SetTextMeshProperty<int, &TextMesh::SetAlignment>)),
    DERUD_TEXT_ICALL("TextMesh", "get_anchor", (GetTextMeshProperty<int, &TextMesh::GetAnchor>)),
    DERUD_TEXT_ICALL("TextMesh", "set_anchor", (SetTextMeshProperty<int, &TextMesh::SetAnchor>)),
    DERUD_TEXT_ICALL("TextMesh", "get_characterSize", (GetTextMeshProperty<float, &TextMesh::GetCharacterSize>)),
    DERUD_TEXT_ICALL("TextMesh", "set_characterSize", (SetTextMeshProperty<float, &TextMesh::SetCharacterSize>)),
    DERUD_TEXT_ICALL("TextMesh", "get_lineSpacing", (GetTextMeshProperty<float, &TextMesh::GetLineSpacing>)),
    DERUD_TEXT_ICALL("TextMesh", "set_lineSpacing", (SetTextMeshProperty<float, &TextMesh::SetLineSpacing>)),
    DERUD_TEXT_ICALL("TextMesh", "get_tabSize", (GetTextMeshProperty<float, &TextMesh::GetTabSize>)),
    DERUD_TEXT_ICALL("TextMesh", "set_tabSize", (SetTextMeshProperty<float, &TextMesh::SetTabSize>)),
    DERUD_TEXT_ICALL("TextMesh", "get_richText", TextMesh_Get_Custom_PropRichText),
    DERUD_TEXT_ICALL("TextMesh", "set_richText", TextMesh_Set_Custom_PropRichText),
    DERUD_TEXT_ICALL("TextMesh", "INTERNAL_get_color", TextMesh_CUSTOM_INTERNAL_get_color),
    DERUD_TEXT_ICALL("TextMesh", "INTERNAL_set_color", TextMesh_CUSTOM_INTERNAL_set_color),

    DERUD_TEXT_ICALL("GUIText", "get_text", GUIText_Get_Custom_PropText),
    DERUD_TEXT_ICALL("GUIText", "set_text", GUIText_Set_Custom_PropText),
    DERUD_TEXT_ICALL("GUIText", "get_material", GUIText_Get_Custom_PropMaterial),
    DERUD_TEXT_ICALL("GUIText", "set_material", GUIText_Set_Custom_PropMaterial),
    DERUD_TEXT_ICALL("GUIText", "get_font", GUIText_Get_Custom_PropFont),
    DERUD_TEXT_ICALL("GUIText", "set_font", GUIText_Set_Custom_PropFont),
    DERUD_TEXT_ICALL("GUIText", "Internal_GetPixelOffset", GUIText_CUSTOM_Internal_GetPixelOffset),
    DERUD_TEXT_ICALL("GUIText", "INTERNAL_CALL_Internal_SetPixelOffset", GUIText_CUSTOM_INTERNAL_CALL_Internal_SetPixelOffset),
    DERUD_TEXT_ICALL("GUIText", "get_alignment", (GetGUITextProperty<int, &GUIText::GetAlignment>)),
    DERUD_TEXT_ICALL("GUIText", "set_alignment", (SetGUITextProperty<int, &GUIText::SetAlignment>)),
    DERUD_TEXT_ICALL("GUIText", "get_anchor", (GetGUITextProperty<int, &GUIText::GetAnchor>)),
    DERUD_TEXT_ICALL("GUIText", "set_anchor", (SetGUITextProperty<int, &GUIText::SetAnchor>)),
    DERUD_TEXT_ICALL("GUIText", "get_lineSpacing", (GetGUITextProperty<float, &GUIText::GetLineSpacing>)),
    DERUD_TEXT_ICALL("GUIText", "set_lineSpacing", (SetGUITextProperty<float, &GUIText::SetLineSpacing>)),
    DERUD_TEXT_ICALL("GUIText", "get_tabSize", (GetGUITextProperty<float, &GUIText::GetTabSize>)),
    DERUD_TEXT_ICALL("GUIText", "set_tabSize", (SetGUITextProperty<float, &GUIText::SetTabSize>)),
    DERUD_TEXT_ICALL("GUIText", "get_fontSize", (GetGUITextProperty<int, &GUIText::GetFontSize>)),
    DERUD_TEXT_ICALL("GUIText", "set_fontSize", (SetGUITextProperty<int, &GUIText::SetFontSize>)),
    DERUD_TEXT_ICALL("GUIText", "get_fontStyle", (GetGUITextProperty<int, &GUIText::GetFontStyle>)),
    DERUD_TEXT_ICALL("GUIText", "set_fontStyle", (SetGUITextProperty<int, &GUIText::SetFontStyle>)),
    DERUD_TEXT_ICALL("GUIText", "get_richText", GUIText_Get_Custom_PropRichText),
    DERUD_TEXT_ICALL("GUIText", "set_richText", GUIText_Set_Custom_PropRichText),
    DERUD_TEXT_ICALL("GUIText", "INTERNAL_get_color", GUIText_CUSTOM_INTERNAL_get_color),
    DERUD_TEXT_ICALL("GUIText", "INTERNAL_set_color", GUIText_CUSTOM_INTERNAL_set_color),
};
#undef DERUD_TEXT_ICALL

// The names passed on are string literals and the table is static, so the pointers stay valid for
// the life of the program. The last step opens the reverse path, through which a rebuilt font
// texture reaches script.
void RegisterTextRenderingBindings()
{
    for (const Entry& entry : kEntries)
        scripting_add_internal_call(entry.name, entry.body);
    SetFontTextureRebuiltCallback(&TextRenderingBindings::InvokeFontTextureRebuilt);
}

// Constructed during static initialisation and given only the function's address; nothing else in
// these bindings refers to RegisterTextRenderingBindings. It stands after kEntries, so the table
// is initialised before this object.
InternalCallRegistration sTextRenderingBindingsRegistration(&RegisterTextRenderingBindings);
}
