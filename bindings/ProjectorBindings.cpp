// Native bodies of the script classes Projector, OcclusionArea and OcclusionPortal over their
// components. The projector's clip, field-of-view, aspect and size setters run its consistency
// check; layers and material are stored as given. Main thread.
#include "Runtime/Camera/Culling/OcclusionArea.h"
#include "Runtime/Camera/Culling/OcclusionPortal.h"
#include "Runtime/Camera/Projector/Projector.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material/Material.h"

namespace
{
// Typed handles for the self argument of the three component classes. The bodies test the result
// of GetReference for null: getters then return 0, false or null, or leave the out value alone,
// and setters do nothing.
typedef ReadOnlyScriptingObjectOfType<Projector> ScriptProjector;
typedef ReadOnlyScriptingObjectOfType<OcclusionArea> ScriptArea;
typedef ReadOnlyScriptingObjectOfType<OcclusionPortal> ScriptPortal;
}

// Generates the getter and setter of one float property. Name is pasted into the function names
// and into the component calls: NearClipPlane gives Projector_Get_Custom_PropNearClipPlane, which
// calls GetNearClipPlane, and a matching setter, which calls SetNearClipPlane. It must therefore
// match the component's methods letter for letter.
#define DERUD_PROJECTOR_FLOAT(Name)                                    \
    float Projector_Get_Custom_Prop##Name(ScriptProjector self)        \
    {                                                                  \
        Projector* projector = self.GetReference();                    \
        return projector != nullptr ? projector->Get##Name() : 0.0f;   \
    }                                                                  \
    void Projector_Set_Custom_Prop##Name(ScriptProjector self, float value) \
    {                                                                  \
        if (Projector* projector = self.GetReference())                \
            projector->Set##Name(value);                               \
    }
// These five uses define ten functions whose full names are spelled out only in the registration
// below, so renaming one here means changing its two entries there as well.
DERUD_PROJECTOR_FLOAT(NearClipPlane)
DERUD_PROJECTOR_FLOAT(FarClipPlane)
DERUD_PROJECTOR_FLOAT(FieldOfView)
DERUD_PROJECTOR_FLOAT(AspectRatio)
DERUD_PROJECTOR_FLOAT(OrthographicSize)
#undef DERUD_PROJECTOR_FLOAT

bool Projector_Get_Custom_PropOrthographic(ScriptProjector self)
{
    Projector* projector = self.GetReference();
    return projector != nullptr && projector->GetOrthographic();
}

// The float macro does not fit this property: the bool arrives as a byte, and any nonzero value
// counts as true.
void Projector_Set_Custom_PropOrthographic(ScriptProjector self, unsigned char value)
{
    if (Projector* projector = self.GetReference())
        projector->SetOrthographic(value != 0);
}

// The mask has 32 bits, unsigned in the component and signed in script code. The cast keeps the
// bits: 0xFFFFFFFF reads as -1, and bit 31 alone reads as -2147483648. A negative result is
// therefore an ordinary mask and not an error.
int Projector_Get_Custom_PropIgnoreLayers(ScriptProjector self)
{
    Projector* projector = self.GetReference();
    return projector != nullptr ? (int)projector->GetIgnoreLayers() : 0;
}

// The reverse cast of the getter: -1 becomes 0xFFFFFFFF, and 5 sets bits 0 and 2.
void Projector_Set_Custom_PropIgnoreLayers(ScriptProjector self, int value)
{
    if (Projector* projector = self.GetReference())
        projector->SetIgnoreLayers((uint32_t)value);
}

// The projector holds a reference to its material, which has to be resolved to the object before
// its script wrapper can be looked up.
ScriptingObject* Projector_Get_Custom_PropMaterial(ScriptProjector self)
{
    Projector* projector = self.GetReference();
    return projector != nullptr ? Scripting::ScriptingWrapperFor(projector->GetMaterial().Resolve()) : nullptr;
}

// The pointer is wrapped in a PPtr, the form SetMaterial takes. The material argument itself is
// not tested for null here.
void Projector_Set_Custom_PropMaterial(ScriptProjector self, ReadOnlyScriptingObjectOfType<Derud::Material> material)
{
    if (Projector* projector = self.GetReference())
        projector->SetMaterial(PPtr<Derud::Material>(material.GetPtr()));
}

// The vector goes out through the pointer. With no area nothing is written, so value keeps what
// the caller put there before the call.
void OcclusionArea_CUSTOM_INTERNAL_get_center(ScriptArea self, Vector3f* value)
{
    if (OcclusionArea* area = self.GetReference())
        *value = area->GetCenter();
}

void OcclusionArea_CUSTOM_INTERNAL_set_center(ScriptArea self, const Vector3f* value)
{
    if (OcclusionArea* area = self.GetReference())
        area->SetCenter(*value);
}

void OcclusionArea_CUSTOM_INTERNAL_get_size(ScriptArea self, Vector3f* value)
{
    if (OcclusionArea* area = self.GetReference())
        *value = area->GetSize();
}

// The size is passed on as given; zero or negative extents are not filtered at this level.
void OcclusionArea_CUSTOM_INTERNAL_set_size(ScriptArea self, const Vector3f* value)
{
    if (OcclusionArea* area = self.GetReference())
        area->SetSize(*value);
}

// False covers both a closed portal and a missing one.
bool OcclusionPortal_Get_Custom_PropOpen(ScriptPortal self)
{
    OcclusionPortal* portal = self.GetReference();
    return portal != nullptr && portal->GetIsOpen();
}

void OcclusionPortal_Set_Custom_PropOpen(ScriptPortal self, unsigned char value)
{
    if (OcclusionPortal* portal = self.GetReference())
        portal->SetIsOpen(value != 0);
}

namespace
{
// The names must match the script declarations exactly, and the casts to const void* hide the
// signatures from the compiler, so a changed parameter has to be changed on both sides. The area's
// vector members are registered with the INTERNAL_ prefix because they pass a struct by pointer
// and not by value.
void RegisterProjectorBindings()
{
    scripting_add_internal_call("VuzerAroved.Projector::get_nearClipPlane", (const void*)&Projector_Get_Custom_PropNearClipPlane);
    scripting_add_internal_call("VuzerAroved.Projector::set_nearClipPlane", (const void*)&Projector_Set_Custom_PropNearClipPlane);
    scripting_add_internal_call("VuzerAroved.Projector::get_farClipPlane", (const void*)&Projector_Get_Custom_PropFarClipPlane);
    scripting_add_internal_call("VuzerAroved.Projector::set_farClipPlane", (const void*)&Projector_Set_Custom_PropFarClipPlane);
    scripting_add_internal_call("VuzerAroved.Projector::get_fieldOfView", (const void*)&Projector_Get_Custom_PropFieldOfView);
    scripting_add_internal_call("VuzerAroved.Projector::set_fieldOfView", (const void*)&Projector_Set_Custom_PropFieldOfView);
    scripting_add_internal_call("VuzerAroved.Projector::get_aspectRatio", (const void*)&Projector_Get_Custom_PropAspectRatio);
    scripting_add_internal_call("VuzerAroved.Projector::set_aspectRatio", (const void*)&Projector_Set_Custom_PropAspectRatio);
    scripting_add_internal_call("VuzerAroved.Projector::get_orthographic", (const void*)&Projector_Get_Custom_PropOrthographic);
    scripting_add_internal_call("VuzerAroved.Projector::set_orthographic", (const void*)&Projector_Set_Custom_PropOrthographic);
    scripting_add_internal_call("VuzerAroved.Projector::get_orthographicSize", (const void*)&Projector_Get_Custom_PropOrthographicSize);
    scripting_add_internal_call("VuzerAroved.Projector::set_orthographicSize", (const void*)&Projector_Set_Custom_PropOrthographicSize);
    scripting_add_internal_call("VuzerAroved.Projector::get_ignoreLayers", (const void*)&Projector_Get_Custom_PropIgnoreLayers);
    scripting_add_internal_call("VuzerAroved.Projector::set_ignoreLayers", (const void*)&Projector_Set_Custom_PropIgnoreLayers);
    scripting_add_internal_call("VuzerAroved.Projector::get_material", (const void*)&Projector_Get_Custom_PropMaterial);
    scripting_add_internal_call("VuzerAroved.Projector::set_material", (const void*)&Projector_Set_Custom_PropMaterial);
    scripting_add_internal_call("VuzerAroved.OcclusionArea::INTERNAL_get_center", (const void*)&OcclusionArea_CUSTOM_INTERNAL_get_center);
    scripting_add_internal_call("VuzerAroved.OcclusionArea::INTERNAL_set_center", (const void*)&OcclusionArea_CUSTOM_INTERNAL_set_center);
    scripting_add_internal_call("VuzerAroved.OcclusionArea::INTERNAL_get_size", (const void*)&OcclusionArea_CUSTOM_INTERNAL_get_size);
    scripting_add_internal_call("VuzerAroved.OcclusionArea::INTERNAL_set_size", (const void*)&OcclusionArea_CUSTOM_INTERNAL_set_size);
    scripting_add_internal_call("VuzerAroved.OcclusionPortal::get_open", (const void*)&OcclusionPortal_Get_Custom_PropOpen);
    scripting_add_internal_call("VuzerAroved.OcclusionPortal::set_open", (const void*)&OcclusionPortal_Set_Custom_PropOpen);
}

// Built during static initialization, it receives the address of the function above, which no code
// here calls directly.
InternalCallRegistration sProjectorBindingsRegistration(&RegisterProjectorBindings);
}
