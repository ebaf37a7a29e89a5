// Native bodies of the script classes ComputeShader and ComputeBuffer. Names become property ids
// on the way in. A compute buffer's engine object lives in the script object's first field: made
// by InitBuffer, deleted by DestroyBuffer (from Release, or from the finaliser, whose delete is
// queued to the main thread). Main thread otherwise.
#include <algorithm>
#include <cstdint>

#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/MainThreadReleaseQueue.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Shaders/Compute/ComputeBuffer.h"
#include "Runtime/Shaders/Compute/ComputeShader.h"
#include "bindings/ShaderBindings.h"

namespace
{
typedef ReadOnlyScriptingObjectOfType<ComputeShader> ScriptComputeShader;
typedef ReadOnlyScriptingObjectOfType<Texture> ScriptTexture;
// Unlike the two read-only wrappers above, this one can also write its pointer back through
// SetPtr, which InitBuffer and DestroyBuffer depend on.
typedef ScriptingObjectWithIntPtrField<ComputeBuffer> ScriptComputeBuffer;

// Has the void* signature that the release queue takes. The cast back to ComputeBuffer is what
// makes the right destructor run, so nothing but a ComputeBuffer may be queued with it.
void DeleteBuffer(void* buffer)
{
    delete static_cast<ComputeBuffer*>(buffer);
}

// The bytes of an array of plain values: its length times its own element size. The size the
// script passes is only trusted up to that.
size_t ArrayBytes(ScriptingArray* array, int scriptElementSize)
{
    // Zero tells the callers that there is nothing to copy. Rejecting negative sizes here also
    // stops them from becoming huge values in the unsigned product below.
    if (array == nullptr || scriptElementSize <= 0)
        return 0;
    const uintptr_t length = scripting_array_length(array);
    const int realElementSize = scripting_array_element_size(scripting_object_get_class(reinterpret_cast<ScriptingObject*>(array)));
    // Both products are formed in 64 bits and the smaller one wins. For 10 elements of 4 bytes, a
    // claimed size of 16 gives min(160, 40) = 40, while a claimed size of 2 gives min(20, 40) =
    // 20.
    const uint64_t claimed = uint64_t(length) * uint64_t(scriptElementSize);
    const uint64_t real = uint64_t(length) * uint64_t(std::max(realElementSize, 0));
    return static_cast<size_t>(std::min(claimed, real));
}

// elementSize is used as a divisor and must be positive; both callers pass 4.
void SetValues(ScriptComputeShader self, ICallString name, ScriptingArray* values, int elementSize)
{
    ComputeShader* shader = self.GetReference();
    if (shader == nullptr || values == nullptr)
        return;
    const uintptr_t count = scripting_array_length(values);
    // Keeps the byte count within int. With 4-byte elements the limit is 536870911; one more would
    // make 2147483648 bytes, which no longer fits. An empty array has no first element to point
    // at, so the parameter is left as it was.
    if (count == 0 || count > uintptr_t(INT32_MAX / elementSize))
        return;
    shader->SetValueParam(ScriptingStringToProperty(name), static_cast<int>(count) * elementSize,
                          scripting_array_element_ptr(values, 0, elementSize));
}
}

// ---- ComputeShader ----------------------------------------------------------------------------

int ComputeShader_CUSTOM_FindKernel(ScriptComputeShader self, ICallString name)
{
    ComputeShader* shader = self.GetReference();
    // A missing shader gives -1, so the script gets a negative index instead of a kernel that
    // looks valid.
    return shader != nullptr ? shader->FindKernel(ScriptingStringToProperty(name)) : -1;
}

void ComputeShader_CUSTOM_SetFloat(ScriptComputeShader self, ICallString name, float value)
{
    // The pointer refers to this function's own parameter, so it is good only until the call
    // returns; 4 is its size in bytes.
    if (ComputeShader* shader = self.GetReference())
        shader->SetValueParam(ScriptingStringToProperty(name), 4, &value);
}

void ComputeShader_CUSTOM_SetInt(ScriptComputeShader self, ICallString name, int value)
{
    // The integer's bytes are passed as they are, with no conversion to float.
    if (ComputeShader* shader = self.GetReference())
        shader->SetValueParam(ScriptingStringToProperty(name), 4, &value);
}

void ComputeShader_CUSTOM_INTERNAL_CALL_SetVector(ScriptComputeShader self, ICallString name, const Vector4f* value)
{
    if (ComputeShader* shader = self.GetReference())
        shader->SetValueParam(ScriptingStringToProperty(name), 16, value);
}

void ComputeShader_CUSTOM_Internal_SetFloats(ScriptComputeShader self, ICallString name, ScriptingArray* values)
{
    SetValues(self, name, values, 4);
}

void ComputeShader_CUSTOM_Internal_SetInts(ScriptComputeShader self, ICallString name, ScriptingArray* values)
{
    // Shares the path of the float version because both element types take 4 bytes and only raw
    // bytes are passed on: three ints make 12 bytes.
    SetValues(self, name, values, 4);
}

void ComputeShader_CUSTOM_SetTexture(ScriptComputeShader self, int kernelIndex, ICallString name, ScriptTexture texture)
{
    ComputeShader* shader = self.GetReference();
    if (shader == nullptr)
        return;
    Texture* t = texture.GetReference();
    // A missing texture makes the call do nothing; it does not clear a texture set earlier under
    // the same name.
    if (t == nullptr)
        return;
    shader->SetTextureParam(static_cast<unsigned>(kernelIndex), ScriptingStringToProperty(name), t->GetTextureID(), t->GetDimension());
}

void ComputeShader_CUSTOM_SetBuffer(ScriptComputeShader self, int kernelIndex, ICallString name, ScriptComputeBuffer buffer)
{
    ComputeShader* shader = self.GetReference();
    if (shader == nullptr)
        return;
    ComputeBuffer* b = buffer.GetReference();
    if (b == nullptr)
        return;
    // The shader receives the buffer's id, not its pointer, so ownership stays with the script
    // object. As with textures, a missing buffer leaves the earlier setting alone.
    shader->SetBufferParam(static_cast<unsigned>(kernelIndex), ScriptingStringToProperty(name), b->GetBufferID());
}

void ComputeShader_CUSTOM_Dispatch(ScriptComputeShader self, int kernelIndex, int x, int y, int z)
{
    if (ComputeShader* shader = self.GetReference())
        shader->DispatchComputeShader(static_cast<unsigned>(kernelIndex), x, y, z);
}

// ---- ComputeBuffer ----------------------------------------------------------------------------

void ComputeBuffer_CUSTOM_InitBuffer(ScriptComputeBuffer self, int count, int stride, int type)
{
    // Checked before the allocation: without a script object there is no field to hold the new
    // buffer, and nothing could delete it later.
    if (self.GetScriptingObject() == nullptr)
        return;
    // Expects an empty field, since the pointer is overwritten without deleting what it held
    // before.
    self.SetPtr(new ComputeBuffer(static_cast<uint32_t>(count), static_cast<uint32_t>(stride), static_cast<uint32_t>(type)));
}

// The pointer is cleared first: a second release finds nothing.
void ComputeBuffer_CUSTOM_DestroyBuffer(ScriptComputeBuffer self)
{
    // An empty field is an ordinary case here, for example when the finaliser runs after Release,
    // hence GetPtr where bodies that need a live buffer use GetReference.
    ComputeBuffer* buffer = self.GetPtr();
    if (buffer == nullptr)
        return;
    self.SetPtr(nullptr);
    // From here on the queued call is the buffer's only owner; DeleteBuffer gets this same pointer
    // back.
    Scripting::ReleaseOnMainThread(&DeleteBuffer, buffer);
}

int ComputeBuffer_Get_Custom_PropCount(ScriptComputeBuffer self)
{
    ComputeBuffer* buffer = self.GetReference();
    // Zero here means that there is no engine object behind the script object.
    return buffer != nullptr ? static_cast<int>(buffer->GetCount()) : 0;
}

int ComputeBuffer_Get_Custom_PropStride(ScriptComputeBuffer self)
{
    ComputeBuffer* buffer = self.GetReference();
    return buffer != nullptr ? static_cast<int>(buffer->GetStride()) : 0;
}

void ComputeBuffer_CUSTOM_InternalSetData(ScriptComputeBuffer self, ScriptingArray* data, int elementSize)
{
    ComputeBuffer* buffer = self.GetReference();
    if (buffer == nullptr)
        return;
    const size_t bytes = ArrayBytes(data, elementSize);
    // Index 0 makes the element size passed here irrelevant, since the offset is 0 whatever the
    // size; the real extent travels in bytes. The test also keeps null and empty arrays away from
    // the pointer lookup.
    if (bytes > 0)
        buffer->SetData(scripting_array_element_ptr(data, 0, 1), bytes);
}

void ComputeBuffer_CUSTOM_InternalGetData(ScriptComputeBuffer self, ScriptingArray* data, int elementSize)
{
    ComputeBuffer* buffer = self.GetReference();
    if (buffer == nullptr)
        return;
    // The cap matters most in this direction: the engine writes into the script array, and a
    // claimed element size larger than the real one would otherwise let it write past the array's
    // end.
    const size_t bytes = ArrayBytes(data, elementSize);
    if (bytes > 0)
        buffer->GetData(scripting_array_element_ptr(data, 0, 1), bytes);
}

void ComputeBuffer_CUSTOM_CopyCount(ScriptComputeBuffer source, ScriptComputeBuffer destination, int offset)
{
    // Both pointers are passed on as they are, null included, so what happens for a released
    // buffer is decided in CopyCount.
    ComputeBuffer::CopyCount(source.GetPtr(), destination.GetPtr(), static_cast<uint32_t>(offset));
}

namespace
{
struct ComputeInternalCall
{
    const char* name;
    const void* function;
};

// The class is a parameter because one table serves two script classes: "ComputeBuffer" and
// "CopyCount" join into "VuzerAroved.ComputeBuffer::CopyCount". Both must be string literals.
#define DERUD_COMPUTE_ICALL(cls, name, function) {"VuzerAroved." cls "::" name, reinterpret_cast<const void*>(&function)}

// A body can be called from script through this table only if it has a row here. The casts hide
// the signatures, so a changed parameter list must be matched by hand on the script side.
const ComputeInternalCall kComputeInternalCalls[] = {
    DERUD_COMPUTE_ICALL("ComputeShader", "FindKernel", ComputeShader_CUSTOM_FindKernel),
    DERUD_COMPUTE_ICALL("ComputeShader", "SetFloat", ComputeShader_CUSTOM_SetFloat),
    DERUD_COMPUTE_ICALL("ComputeShader", "SetInt", ComputeShader_CUSTOM_SetInt),
    DERUD_COMPUTE_ICALL("ComputeShader", "INTERNAL_CALL_SetVector", ComputeShader_CUSTOM_INTERNAL_CALL_SetVector),
    DERUD_COMPUTE_ICALL("ComputeShader", "Internal_SetFloats", ComputeShader_CUSTOM_Internal_SetFloats),
    DERUD_COMPUTE_ICALL("ComputeShader", "Internal_SetInts", ComputeShader_CUSTOM_Internal_SetInts),
    DERUD_COMPUTE_ICALL("ComputeShader", "SetTexture", ComputeShader_CUSTOM_SetTexture),
    DERUD_COMPUTE_ICALL("ComputeShader", "SetBuffer", ComputeShader_CUSTOM_SetBuffer),
    DERUD_COMPUTE_ICALL("ComputeShader", "Dispatch", ComputeShader_CUSTOM_Dispatch),
    DERUD_COMPUTE_ICALL("ComputeBuffer", "InitBuffer", ComputeBuffer_CUSTOM_InitBuffer),
    DERUD_COMPUTE_ICALL("ComputeBuffer", "DestroyBuffer", ComputeBuffer_CUSTOM_DestroyBuffer),
    DERUD_COMPUTE_ICALL("ComputeBuffer", "get_count", ComputeBuffer_Get_Custom_PropCount),
    DERUD_COMPUTE_ICALL("ComputeBuffer", "get_stride", ComputeBuffer_Get_Custom_PropStride),
    DERUD_COMPUTE_ICALL("ComputeBuffer", "InternalSetData", ComputeBuffer_CUSTOM_InternalSetData),
    DERUD_COMPUTE_ICALL("ComputeBuffer", "InternalGetData", ComputeBuffer_CUSTOM_InternalGetData),
    DERUD_COMPUTE_ICALL("ComputeBuffer", "CopyCount", ComputeBuffer_CUSTOM_CopyCount),
};

#undef DERUD_COMPUTE_ICALL

void RegisterComputeShaderBindings()
{
    // The loop takes its length from the array, so a new row needs no other change.
    for (const ComputeInternalCall& call : kComputeInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

InternalCallRegistration sComputeShaderBindingsRegistration(&RegisterComputeShaderBindings);
}
