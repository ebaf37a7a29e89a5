// Native bodies of the script classes GUIElement, GUITexture and GUILayer over the legacy
// screen-space GUI (Runtime/Camera/RenderLayers). They keep no state. Main thread.
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/RenderLayers/GUIElement.h"
#include "Runtime/Camera/RenderLayers/GUILayer.h"
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "bindings/RectOffsetBindings.h"

namespace
{
typedef ReadOnlyScriptingObjectOfType<GUIElement> ScriptGUIElement;
typedef ReadOnlyScriptingObjectOfType<GUITexture> ScriptGUITexture;

// The camera's pixel rectangle, or the whole window for a null or destroyed camera.
Rectf CameraOrWindowRect(Camera* camera)
{
    // A null camera is a normal argument here and means the window, so callers pass GetPtr's
    // result without a check of their own. With a 1280 by 720 window the answer is then (0, 0,
    // 1280, 720).
    if (camera != nullptr)
        return camera->GetCameraRect();
    // The screen manager may not exist yet or any more; the answer is then an empty rectangle.
    ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? Rectf(0.0f, 0.0f, float(screen->GetWidth()), float(screen->GetHeight())) : Rectf(0, 0, 0, 0);
}
}

// ---- GUIElement -----------------------------------------------------------------------------

bool GUIElement_CUSTOM_INTERNAL_CALL_HitTest(ScriptGUIElement self, const Vector3f* screenPosition,
                                             ReadOnlyScriptingObjectOfType<Camera> camera)
{
    // The element goes through GetReference and the camera through GetPtr: without an element
    // there is nothing to test and the call ends, while a missing camera still has a meaning.
    GUIElement* element = self.GetReference();
    if (element == nullptr)
        return false;
    // The script passes a three-part vector but the test is flat: z is dropped, so (100, 50, 7)
    // tests the point (100, 50).
    return element->HitTest(Vector2f(screenPosition->x, screenPosition->y), CameraOrWindowRect(camera.GetPtr()));
}

// The rectangle goes back through value rather than as a return value, as the other struct results
// of these bindings do. It is measured against the same camera or window rectangle as HitTest
// uses.
void GUIElement_CUSTOM_INTERNAL_CALL_GetScreenRect(ScriptGUIElement self, ReadOnlyScriptingObjectOfType<Camera> camera, Rectf* value)
{
    if (GUIElement* element = self.GetReference())
        *value = element->GetScreenRect(CameraOrWindowRect(camera.GetPtr()));
}

// ---- GUILayer -------------------------------------------------------------------------------

ScriptingObject* GUILayer_CUSTOM_INTERNAL_CALL_HitTest(ReadOnlyScriptingObjectOfType<GUILayer> self, const Vector3f* screenPosition)
{
    GUILayer* layer = self.GetReference();
    if (layer == nullptr)
        return nullptr;
    // No camera is passed on, unlike the element's own test: the layer gets just x and y. The
    // native element it finds is turned into its script object before it goes back.
    return Scripting::ScriptingWrapperFor(layer->HitTest(Vector2f(screenPosition->x, screenPosition->y)));
}

// ---- GUITexture -----------------------------------------------------------------------------

void GUITexture_CUSTOM_INTERNAL_get_color(ScriptGUITexture self, ColorRGBAf* value)
{
    if (GUITexture* texture = self.GetReference())
        *value = texture->GetColor();
}

void GUITexture_CUSTOM_INTERNAL_set_color(ScriptGUITexture self, const ColorRGBAf* value)
{
    // The colour arrives by address and is read after the texture has been found.
    if (GUITexture* texture = self.GetReference())
        texture->SetColor(*value);
}

ScriptingObject* GUITexture_Get_Custom_PropTexture(ScriptGUITexture self)
{
    GUITexture* texture = self.GetReference();
    // Script gets the texture's script object, not a native address; without a GUITexture the
    // answer is null.
    return texture != nullptr ? Scripting::ScriptingWrapperFor(texture->GetTexture()) : nullptr;
}

void GUITexture_Set_Custom_PropTexture(ScriptGUITexture self, ReadOnlyScriptingObjectOfType<Texture> image)
{
    // The image is fetched with GetPtr, so a null image is handed on to SetTexture as a value and
    // does not end the call.
    if (GUITexture* texture = self.GetReference())
        texture->SetTexture(image.GetPtr());
}

void GUITexture_CUSTOM_INTERNAL_get_pixelInset(ScriptGUITexture self, Rectf* value)
{
    if (GUITexture* texture = self.GetReference())
        *value = texture->GetPixelInset();
}

void GUITexture_CUSTOM_INTERNAL_set_pixelInset(ScriptGUITexture self, const Rectf* value)
{
    if (GUITexture* texture = self.GetReference())
        texture->SetPixelInset(*value);
}

// A new script RectOffset owning a new record (its finaliser frees it: no owning style).
ScriptingObject* GUITexture_Get_Custom_PropBorder(ScriptGUITexture self)
{
    GUITexture* texture = self.GetReference();
    if (texture == nullptr)
        return nullptr;
    // Both early returns come before the record is allocated, so leaving with null never strands a
    // record without an owner.
    ScriptingClass* klass = GetCoreScriptingClasses().rectOffset;
    if (klass == nullptr)
        return nullptr;
    RectOffset* record = NewNativeRectOffset();
    // The widths are copied into the new record. Changing the returned offset therefore leaves the
    // texture as it was until the offset is given back through the border setter.
    record->left = texture->GetLeftBorder();
    record->right = texture->GetRightBorder();
    record->top = texture->GetTopBorder();
    record->bottom = texture->GetBottomBorder();
    ScriptingObject* offset = scripting_object_new(klass);
    // From here the script object holds the record's address and answers for its lifetime.
    ScriptingRectOffsetPtr(offset).SetPtr(record);
    return offset;
}

// Hands on the four widths and not the record, so the record stays with the script offset it came
// from.
void GUITexture_Set_Custom_PropBorder(ScriptGUITexture self, ScriptingRectOffsetPtr offset)
{
    GUITexture* texture = self.GetReference();
    if (texture == nullptr)
        return;
    const RectOffset* record = offset.GetReference();
    if (record == nullptr)
        return;
    texture->SetBorders(record->left, record->right, record->top, record->bottom);
}

namespace
{
// One row of the registration table. The function is kept as an untyped address, so the compiler
// can't compare its parameters with the script declaration: a changed signature must be changed on
// both sides.
struct GUIInternalCall
{
    const char* name;
    const void* function;
};

// Adjacent literals are joined, so "GUITexture::get_border" is registered as
// "VuzerAroved.GUITexture::get_border". The cast lets functions of different types share one
// table.
#define DERUD_GUI_ICALL(name, function) {"VuzerAroved." name, reinterpret_cast<const void*>(&function)}

const GUIInternalCall kGUIInternalCalls[] = {
    DERUD_GUI_ICALL("GUIElement::INTERNAL_CALL_HitTest", GUIElement_CUSTOM_INTERNAL_CALL_HitTest),
    DERUD_GUI_ICALL("GUIElement::INTERNAL_CALL_GetScreenRect", GUIElement_CUSTOM_INTERNAL_CALL_GetScreenRect),
    DERUD_GUI_ICALL("GUILayer::INTERNAL_CALL_HitTest", GUILayer_CUSTOM_INTERNAL_CALL_HitTest),
    DERUD_GUI_ICALL("GUITexture::INTERNAL_get_color", GUITexture_CUSTOM_INTERNAL_get_color),
    DERUD_GUI_ICALL("GUITexture::INTERNAL_set_color", GUITexture_CUSTOM_INTERNAL_set_color),
    DERUD_GUI_ICALL("GUITexture::get_texture", GUITexture_Get_Custom_PropTexture),
    DERUD_GUI_ICALL("GUITexture::set_texture", GUITexture_Set_Custom_PropTexture),
    DERUD_GUI_ICALL("GUITexture::INTERNAL_get_pixelInset", GUITexture_CUSTOM_INTERNAL_get_pixelInset),
    DERUD_GUI_ICALL("GUITexture::INTERNAL_set_pixelInset", GUITexture_CUSTOM_INTERNAL_set_pixelInset),
    DERUD_GUI_ICALL("GUITexture::get_border", GUITexture_Get_Custom_PropBorder),
    DERUD_GUI_ICALL("GUITexture::set_border", GUITexture_Set_Custom_PropBorder),
};

#undef DERUD_GUI_ICALL

// Walks the whole table, so a new binding needs just its row above.
void RegisterGUIElementBindings()
{
    for (const GUIInternalCall& call : kGUIInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

// Constructed with the file's other statics, it hands the function above to the registration
// mechanism; nothing here calls that function directly.
InternalCallRegistration sGUIElementBindingsRegistration(&RegisterGUIElementBindings);
}
