// Native bodies of the script classes LineRenderer and TrailRenderer over the engine's ribbon
// renderers. They keep no state. Main thread.
#include <cstdint>

#include "Runtime/Graphics/LineRenderer/LineRenderer.h"
#include "Runtime/Graphics/LineRenderer/TrailRenderer.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
typedef ReadOnlyScriptingObjectOfType<LineRenderer> ScriptLineRenderer;
typedef ReadOnlyScriptingObjectOfType<TrailRenderer> ScriptTrailRenderer;
}

// ---- LineRenderer ---------------------------------------------------------------------------

void LineRenderer_CUSTOM_INTERNAL_CALL_SetWidth(ScriptLineRenderer self, float start, float end)
{
    if (LineRenderer* line = self.GetReference())
        line->SetWidth(start, end);
}

void LineRenderer_CUSTOM_INTERNAL_CALL_SetColors(ScriptLineRenderer self, const ColorRGBAf* start, const ColorRGBAf* end)
{
    if (LineRenderer* line = self.GetReference())
        line->SetColors(*start, *end);
}

void LineRenderer_CUSTOM_INTERNAL_CALL_SetVertexCount(ScriptLineRenderer self, int count)
{
    if (LineRenderer* line = self.GetReference())
        line->SetVertexCount(count);
}

void LineRenderer_CUSTOM_INTERNAL_CALL_SetPosition(ScriptLineRenderer self, int index, const Vector3f* position)
{
    if (LineRenderer* line = self.GetReference())
        line->SetPosition(index, *position);
}

void LineRenderer_CUSTOM_SetPositions(ScriptLineRenderer self, ScriptingArray* positions)
{
    LineRenderer* line = self.GetReference();
    if (line == nullptr)
        return;
    if (positions == nullptr)
    {
        Scripting::RaiseArgumentException("positions is null");
        return;
    }
    const int count = int(scripting_array_length(positions));
    const Vector3f* data =
        count > 0 ? static_cast<const Vector3f*>(scripting_array_element_ptr(positions, 0, sizeof(Vector3f))) : nullptr;
    line->SetPositions(data, count);
}

bool LineRenderer_Get_Custom_PropUseWorldSpace(ScriptLineRenderer self)
{
    LineRenderer* line = self.GetReference();
    return line != nullptr && line->GetUseWorldSpace();
}

void LineRenderer_Set_Custom_PropUseWorldSpace(ScriptLineRenderer self, unsigned char worldSpace)
{
    if (LineRenderer* line = self.GetReference())
        line->SetUseWorldSpace(worldSpace != 0);
}

// ---- TrailRenderer --------------------------------------------------------------------------
// The fields are written as they are: nothing else depends on them until the next update.

float TrailRenderer_Get_Custom_PropTime(ScriptTrailRenderer self)
{
    TrailRenderer* trail = self.GetReference();
    return trail != nullptr ? trail->GetTime() : 0.0f;
}

void TrailRenderer_Set_Custom_PropTime(ScriptTrailRenderer self, float seconds)
{
    if (TrailRenderer* trail = self.GetReference())
        trail->SetTime(seconds);
}

float TrailRenderer_Get_Custom_PropStartWidth(ScriptTrailRenderer self)
{
    TrailRenderer* trail = self.GetReference();
    return trail != nullptr ? trail->GetStartWidth() : 0.0f;
}

void TrailRenderer_Set_Custom_PropStartWidth(ScriptTrailRenderer self, float width)
{
    if (TrailRenderer* trail = self.GetReference())
        trail->SetStartWidth(width);
}

float TrailRenderer_Get_Custom_PropEndWidth(ScriptTrailRenderer self)
{
    TrailRenderer* trail = self.GetReference();
    return trail != nullptr ? trail->GetEndWidth() : 0.0f;
}

void TrailRenderer_Set_Custom_PropEndWidth(ScriptTrailRenderer self, float width)
{
    if (TrailRenderer* trail = self.GetReference())
        trail->SetEndWidth(width);
}

bool TrailRenderer_Get_Custom_PropAutodestruct(ScriptTrailRenderer self)
{
    TrailRenderer* trail = self.GetReference();
    return trail != nullptr && trail->GetAutodestruct();
}

void TrailRenderer_Set_Custom_PropAutodestruct(ScriptTrailRenderer self, unsigned char destroy)
{
    if (TrailRenderer* trail = self.GetReference())
        trail->SetAutodestruct(destroy != 0);
}

void TrailRenderer_CUSTOM_Clear(ScriptTrailRenderer self)
{
    if (TrailRenderer* trail = self.GetReference())
        trail->Clear();
}

namespace
{
struct LineInternalCall
{
    const char* name;
    const void* function;
};

#define DERUD_LINE_ICALL(name, function) {"VuzerAroved." name, reinterpret_cast<const void*>(&function)}

const LineInternalCall kLineInternalCalls[] = {
    DERUD_LINE_ICALL("LineRenderer::INTERNAL_CALL_SetWidth", LineRenderer_CUSTOM_INTERNAL_CALL_SetWidth),
    DERUD_LINE_ICALL("LineRenderer::INTERNAL_CALL_SetColors", LineRenderer_CUSTOM_INTERNAL_CALL_SetColors),
    DERUD_LINE_ICALL("LineRenderer::INTERNAL_CALL_SetVertexCount", LineRenderer_CUSTOM_INTERNAL_CALL_SetVertexCount),
    DERUD_LINE_ICALL("LineRenderer::INTERNAL_CALL_SetPosition", LineRenderer_CUSTOM_INTERNAL_CALL_SetPosition),
    DERUD_LINE_ICALL("LineRenderer::SetPositions", LineRenderer_CUSTOM_SetPositions),
    DERUD_LINE_ICALL("LineRenderer::get_useWorldSpace", LineRenderer_Get_Custom_PropUseWorldSpace),
    DERUD_LINE_ICALL("LineRenderer::set_useWorldSpace", LineRenderer_Set_Custom_PropUseWorldSpace),
    DERUD_LINE_ICALL("TrailRenderer::get_time", TrailRenderer_Get_Custom_PropTime),
    DERUD_LINE_ICALL("TrailRenderer::set_time", TrailRenderer_Set_Custom_PropTime),
    DERUD_LINE_ICALL("TrailRenderer::get_startWidth", TrailRenderer_Get_Custom_PropStartWidth),
    DERUD_LINE_ICALL("TrailRenderer::set_startWidth", TrailRenderer_Set_Custom_PropStartWidth),
    DERUD_LINE_ICALL("TrailRenderer::get_endWidth", TrailRenderer_Get_Custom_PropEndWidth),
    DERUD_LINE_ICALL("TrailRenderer::set_endWidth", TrailRenderer_Set_Custom_PropEndWidth),
    DERUD_LINE_ICALL("TrailRenderer::get_autodestruct", TrailRenderer_Get_Custom_PropAutodestruct),
    DERUD_LINE_ICALL("TrailRenderer::set_autodestruct", TrailRenderer_Set_Custom_PropAutodestruct),
    DERUD_LINE_ICALL("TrailRenderer::Clear", TrailRenderer_CUSTOM_Clear),
};

#undef DERUD_LINE_ICALL

void RegisterLineRendererBindings()
{
    for (const LineInternalCall& call : kLineInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

InternalCallRegistration sLineRendererBindingsRegistration(&RegisterLineRendererBindings);
}
