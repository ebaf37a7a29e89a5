// Native bodies of Runner/EngineBillboards.cs: billboard assets made with a given shape (script
// code cannot make one: the script class only wraps the engine's). Main thread.

#include <cstdint>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/Billboard/BillboardAsset.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

namespace
{
// `shape` holds x, y pairs in the unit square; `indices` the triangles over them.
ScriptingObject* CreateBillboardAsset(ScriptingArray* shape, ScriptingArray* indices, float width, float height, float bottom)
{
    BillboardAsset* asset = CreateObjectFromCode<BillboardAsset>();
    const uintptr_t points = scripting_array_length_safe(shape) / 2;
    const uintptr_t count = scripting_array_length_safe(indices);
    asset->SetShape(points > 0 ? static_cast<const Vector2f*>(scripting_array_element_ptr(shape, 0, sizeof(float))) : nullptr,
                    points, count > 0 ? static_cast<const uint16_t*>(scripting_array_element_ptr(indices, 0, sizeof(uint16_t))) : nullptr,
                    count);
    asset->SetWidth(width);
    asset->SetHeight(height);
    asset->SetBottom(bottom);
    return Scripting::ScriptingWrapperFor(asset);
}

void RegisterBillboardHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::CreateBillboardAsset", (const void*)&CreateBillboardAsset);
}

InternalCallRegistration sBillboardHostCalls(&RegisterBillboardHostCalls);
}
