// Native bodies of the script Gizmos' internal calls. The player draws no gizmos: the draw calls
// and the setters do nothing, color reads white and matrix the identity. Any thread the script
// calls from (nothing is touched).

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
// One empty body serves every draw and setter: the arguments are never read.
void Ignore()
{
}

void GetColor(ColorRGBAf& out)
{
    out = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
}

void GetMatrix(Matrix4x4f& out)
{
    out = Matrix4x4f::identity;
}

const char* const kIgnoredGizmoCalls[] = {
    "VuzerAroved.Gizmos::INTERNAL_CALL_DrawLine",     "VuzerAroved.Gizmos::INTERNAL_CALL_DrawWireSphere",
    "VuzerAroved.Gizmos::INTERNAL_CALL_DrawSphere",   "VuzerAroved.Gizmos::INTERNAL_CALL_DrawWireCube",
    "VuzerAroved.Gizmos::INTERNAL_CALL_DrawCube",     "VuzerAroved.Gizmos::INTERNAL_CALL_DrawIcon",
    "VuzerAroved.Gizmos::INTERNAL_set_color",         "VuzerAroved.Gizmos::INTERNAL_set_matrix",
    "VuzerAroved.Gizmos::INTERNAL_CALL_DrawFrustum",
};

void RegisterGizmosBindings()
{
    for (const char* name : kIgnoredGizmoCalls)
        scripting_add_internal_call(name, reinterpret_cast<const void*>(&Ignore));
    scripting_add_internal_call("VuzerAroved.Gizmos::INTERNAL_get_color", reinterpret_cast<const void*>(&GetColor));
    scripting_add_internal_call("VuzerAroved.Gizmos::INTERNAL_get_matrix", reinterpret_cast<const void*>(&GetMatrix));
}

InternalCallRegistration sGizmosBindingsRegistration(&RegisterGizmosBindings);
}
