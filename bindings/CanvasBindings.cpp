// Native bodies of the script class Canvas over the native canvas. A null or destroyed canvas
// raises NullReferenceException and changes nothing; object arguments pass as null when their
// wrapper is null or destroyed. Main thread.
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasManager.h"

namespace
{
// GetReference on this type is used for the canvas itself, GetPtr for object arguments that may be
// null.
typedef ReadOnlyScriptingObjectOfType<UI::Canvas> ScriptCanvas;

// R is deduced from the fallback as well as used for the result, which is why callers returning
// objects pass a typed null such as (ScriptingObject*)nullptr; a bare nullptr would give R the
// wrong type. f runs at most once, and only with a live canvas.
template<class R, class F>
R WithCanvas(ScriptCanvas self, R fallback, F f)
{
    UI::Canvas* canvas = self.GetReference();
    return canvas != nullptr ? f(*canvas) : fallback;
}

// The counterpart for calls without a result. f runs before this returns and is not kept, so a
// lambda may capture the caller's locals by reference.
template<class F>
void OnCanvas(ScriptCanvas self, F f)
{
    if (UI::Canvas* canvas = self.GetReference())
        f(*canvas);
}
}

int Canvas_Get_Custom_PropRenderMode(ScriptCanvas self)
{
    return WithCanvas(self, 0, [](UI::Canvas& c) { return (int)c.GetRenderMode(); });
}
void Canvas_Set_Custom_PropRenderMode(ScriptCanvas self, int mode)
{
    // The mode is passed on as a plain int, with no range check at this level.
    OnCanvas(self, [mode](UI::Canvas& c) { c.SetRenderMode(mode); });
}
bool Canvas_Get_Custom_PropIsRootCanvas(ScriptCanvas self)
{
    // Derived from the parent on each call and not from a stored flag. A missing canvas reads as
    // false, so it does not count as a root.
    return WithCanvas(self, false, [](UI::Canvas& c) { return c.GetParentCanvas() == nullptr; });
}
ScriptingObject* Canvas_Get_Custom_PropWorldCamera(ScriptCanvas self)
{
    return WithCanvas(self, (ScriptingObject*)nullptr, [](UI::Canvas& c) { return Scripting::ScriptingWrapperFor(c.GetCamera()); });
}
void Canvas_Set_Custom_PropWorldCamera(ScriptCanvas self, ReadOnlyScriptingObjectOfType<Camera> camera)
{
    // A null or destroyed camera resolves to null without raising and is handed to the canvas as
    // no camera.
    Camera* value = camera.GetPtr();
    OnCanvas(self, [value](UI::Canvas& c) { c.SetCamera(value); });
}
void Canvas_CUSTOM_INTERNAL_get_pixelRect(ScriptCanvas self, Rectf* value)
{
    // The lambda copies the pointer, not the rectangle, so the write lands in the caller's
    // storage. Without a canvas nothing is written.
    OnCanvas(self, [value](UI::Canvas& c) { *value = c.GetPixelRect(); });
}

// Generates a getter and setter whose names are pasted together from Name. DERUD_PROP further down
// pastes the same names, so the prefixes must stay alike in both places. The fallback is written
// 0.0f and not 0 so that the deduced result type is float.
#define DERUD_CANVAS_FLOAT(Name, Get, Set)                                                  \
    float Canvas_Get_Custom_Prop##Name(ScriptCanvas self)                                   \
    {                                                                                       \
        return WithCanvas(self, 0.0f, [](UI::Canvas& c) { return c.Get(); });              \
    }                                                                                       \
    void Canvas_Set_Custom_Prop##Name(ScriptCanvas self, float value)                       \
    {                                                                                       \
        OnCanvas(self, [value](UI::Canvas& c) { c.Set(value); });                           \
    }
// Name becomes part of the C++ function names only; the name scripts use is spelled separately in
// the registration table.
DERUD_CANVAS_FLOAT(ScaleFactor, GetScaleFactor, SetScaleFactor)
DERUD_CANVAS_FLOAT(ReferencePixelsPerUnit, GetReferencePixelsPerUnit, SetReferencePixelsPerUnit)
DERUD_CANVAS_FLOAT(PlaneDistance, GetPlaneDistance, SetPlaneDistance)
#undef DERUD_CANVAS_FLOAT

#define DERUD_CANVAS_BOOL(Name, Get, Set)                                                   \
    bool Canvas_Get_Custom_Prop##Name(ScriptCanvas self)                                    \
    {                                                                                       \
        return WithCanvas(self, false, [](UI::Canvas& c) { return c.Get(); });             \
    }                                                                                       \
    void Canvas_Set_Custom_Prop##Name(ScriptCanvas self, unsigned char value)               \
    {                                                                                       \
        OnCanvas(self, [value](UI::Canvas& c) { c.Set(value != 0); });                      \
    }
DERUD_CANVAS_BOOL(OverridePixelPerfect, GetOverridePixelPerfect, SetOverridePixelPerfect)
DERUD_CANVAS_BOOL(PixelPerfect, GetPixelPerfect, SetPixelPerfect)
DERUD_CANVAS_BOOL(OverrideSorting, GetOverrideSorting, SetOverrideSorting)
#undef DERUD_CANVAS_BOOL

#define DERUD_CANVAS_INT(Name, Get, Set)                                                    \
    int Canvas_Get_Custom_Prop##Name(ScriptCanvas self)                                     \
    {                                                                                       \
        return WithCanvas(self, 0, [](UI::Canvas& c) { return (int)c.Get(); });            \
    }                                                                                       \
    void Canvas_Set_Custom_Prop##Name(ScriptCanvas self, int value)                         \
    {                                                                                       \
        OnCanvas(self, [value](UI::Canvas& c) { c.Set(value); });                           \
    }
DERUD_CANVAS_INT(SortingOrder, GetSortingOrder, SetSortingOrder)
DERUD_CANVAS_INT(TargetDisplay, GetTargetDisplay, SetTargetDisplay)
DERUD_CANVAS_INT(SortingLayerID, GetSortingLayerID, SetSortingLayerID)
#undef DERUD_CANVAS_INT

int Canvas_Get_Custom_PropRenderOrder(ScriptCanvas self)
{
    // The order is kept by the canvas manager and not by the canvas, hence the lookup by address.
    return WithCanvas(self, 0, [](UI::Canvas& c) { return UI::GetCanvasManager().GetRenderOrder(&c); });
}
// The bucket size as an integer: an unset size reads 0.1 and so gives 0.
int Canvas_Get_Custom_PropSortingGridNormalizedSize(ScriptCanvas self)
{
    // The cast truncates toward zero, so 2.9 reads as 2; a fractional size cannot be seen through
    // this property.
    return WithCanvas(self, 0, [](UI::Canvas& c) { return (int)c.GetSortingBucketNormalizedSize(); });
}
void Canvas_Set_Custom_PropSortingGridNormalizedSize(ScriptCanvas self, int value)
{
    // The conversion to float is exact for magnitudes up to 16777216; larger integers may be
    // rounded.
    OnCanvas(self, [value](UI::Canvas& c) { c.SetSortingBucketNormalizedSize((float)value); });
}
int Canvas_Get_Custom_PropCachedSortingLayerValue(ScriptCanvas self)
{
    return WithCanvas(self, 0, [](UI::Canvas& c) { return c.GetCachedSortingLayerValue(); });
}
ScriptingString* Canvas_Get_Custom_PropSortingLayerName(ScriptCanvas self)
{
    // A missing canvas yields a null string, not an empty one. The characters stay valid for the
    // whole call even if the name is returned as a temporary.
    return WithCanvas(self, (ScriptingString*)nullptr, [](UI::Canvas& c) { return scripting_string_new(c.GetSortingLayerName().c_str()); });
}
void Canvas_Set_Custom_PropSortingLayerName(ScriptCanvas self, ScriptingString* name)
{
    // A null script string is turned into an empty name instead of being converted. This happens
    // before the canvas is resolved, and the lambda can borrow text by reference because OnCanvas
    // calls it at once.
    const std::string text = name != nullptr ? scripting_cpp_string_for(name) : std::string();
    OnCanvas(self, [&text](UI::Canvas& c) { c.SetSortingLayerName(text); });
}
ScriptingObject* Canvas_CUSTOM_GetDefaultCanvasMaterial()
{
    // Needs no canvas. The table registers this one function under two names, so the plain and the
    // text material are the same object for scripts.
    return Scripting::ScriptingWrapperFor(UI::GetDefaultUIMaterial());
}

namespace
{
void RegisterCanvasBindings()
{
    // Functions are stored as untyped addresses, so each signature has to match its script
    // declaration without help from the compiler.
    struct Entry
    {
        const char* name;
        const void* function;
    };
// Yields two rows and needs both functions to exist; read-only properties such as renderOrder are
// therefore listed by hand with their getter alone.
#define DERUD_PROP(member, Name) {"VuzerAroved.Canvas::get_" member, (const void*)&Canvas_Get_Custom_Prop##Name}, \
                                 {"VuzerAroved.Canvas::set_" member, (const void*)&Canvas_Set_Custom_Prop##Name}
    // The array itself lives only while this function runs, but the names in it are string
    // literals and outlast it.
    const Entry entries[] = {
        DERUD_PROP("renderMode", RenderMode),
        {"VuzerAroved.Canvas::get_isRootCanvas", (const void*)&Canvas_Get_Custom_PropIsRootCanvas},
        DERUD_PROP("worldCamera", WorldCamera),
        {"VuzerAroved.Canvas::INTERNAL_get_pixelRect", (const void*)&Canvas_CUSTOM_INTERNAL_get_pixelRect},
        DERUD_PROP("scaleFactor", ScaleFactor),
        DERUD_PROP("referencePixelsPerUnit", ReferencePixelsPerUnit),
        DERUD_PROP("overridePixelPerfect", OverridePixelPerfect),
        DERUD_PROP("pixelPerfect", PixelPerfect),
        DERUD_PROP("planeDistance", PlaneDistance),
        {"VuzerAroved.Canvas::get_renderOrder", (const void*)&Canvas_Get_Custom_PropRenderOrder},
        DERUD_PROP("overrideSorting", OverrideSorting),
        DERUD_PROP("sortingOrder", SortingOrder),
        DERUD_PROP("targetDisplay", TargetDisplay),
        DERUD_PROP("sortingGridNormalizedSize", SortingGridNormalizedSize),
        DERUD_PROP("sortingLayerID", SortingLayerID),
        {"VuzerAroved.Canvas::get_cachedSortingLayerValue", (const void*)&Canvas_Get_Custom_PropCachedSortingLayerValue},
        DERUD_PROP("sortingLayerName", SortingLayerName),
        {"VuzerAroved.Canvas::GetDefaultCanvasMaterial", (const void*)&Canvas_CUSTOM_GetDefaultCanvasMaterial},
        {"VuzerAroved.Canvas::GetDefaultCanvasTextMaterial", (const void*)&Canvas_CUSTOM_GetDefaultCanvasMaterial},
    };
#undef DERUD_PROP
    for (const Entry& entry : entries)
        scripting_add_internal_call(entry.name, entry.function);
}

// Its constructor receives the function above during static initialisation; nothing else uses the
// object.
InternalCallRegistration sCanvasBindingsRegistration(&RegisterCanvasBindings);
}
