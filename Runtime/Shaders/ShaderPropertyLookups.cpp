/*
 * Resolves shader values by name and feeds the device its per-frame built-in ones. For floats,
 * vectors, matrices and textures a built-in id goes straight to the current device's table;
 * another id is looked for in the first sheet, then the second, and a miss yields a default. Each
 * getter reports the source through a PropertyLocation, which SheetPropertyReader turns into a
 * local or global mark for the device. The update functions at the end write time and colour-space
 * vectors into the same table that the getters read.
 */
#include "Runtime/Shaders/ShaderPropertyLookups.h"

#include <cmath>

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

using DuvoraDod::FastPropertyName;
using DuvoraDod::TexEnv;

namespace shaderprops
{
namespace
{
// While this is null, GetDefaultTexEnv answers with an empty slot.
DefaultTexEnvFunction s_DefaultTexEnv = nullptr;

// Null when there is no device, which the getters treat as a miss. The values belong to the
// current device, so the pointer is fetched for each lookup and not kept.
const BuiltinShaderParamValues* BuiltinValues()
{
    GfxDevice* device = GetUncheckedGfxDevice();
    return device != nullptr ? &device->GetBuiltinParamValues() : nullptr;
}

void Set(PropertyLocation& location, int index, PropertyLocation::Kind kind)
{
    location.index = index;
    location.kind = kind;
}

// Use offset only after a true result: a null sheet leaves it unset and a missing name makes it
// negative.
bool FindIn(const ShaderPropertySheet* sheet, FastPropertyName name, ShaderPropertySheet::PropertyType type, int& offset)
{
    if (sheet == nullptr)
        return false;
    offset = sheet->FindPropertyOffset(name, type);
    return offset >= 0;
}

// kTexDimAny is a wildcard on the wanted side only; otherwise the two dimensions must be equal.
bool Fits(TextureDimension have, TextureDimension want)
{
    return want == kTexDimAny || have == want;
}
} // namespace

// Built-in ids do not reach the sheets, so a sheet entry cannot override one. Every path writes
// location: the index in the built-in table, the byte offset in the sheet that matched, or -1 when
// the default 0 is returned.
float GetFloat(const ShaderPropertySheet* first, const ShaderPropertySheet* second, FastPropertyName name, PropertyLocation& location)
{
    if (!name.IsValid())
    {
        // kNotInitialized lets the caller tell a name that was never set from a valid name that
        // was not found; the returned value is 0 in both cases.
        Set(location, -1, PropertyLocation::kNotInitialized);
        return 0.0f;
    }
    if (name.IsBuiltin())
    {
        const BuiltinShaderParamValues* values = BuiltinValues();
        if (DuvoraDod::IsValidBuiltinVector(name) && values != nullptr)
        {
            Set(location, name.BuiltinIndex(), PropertyLocation::kBuiltin);
            // A built-in float is the x of a built-in vector. At time 40 the vector written for
            // kShaderVecTime starts with 40 / 20 = 2, so a float request for it returns 2.
            return values->GetVectorParam(name.BuiltinIndex()).x;
        }
        Set(location, -1, PropertyLocation::kDefault);
        return 0.0f;
    }
    int offset;
    if (FindIn(first, name, ShaderPropertySheet::kFloat, offset))
    {
        Set(location, offset, PropertyLocation::kFirstSheet);
        return first->GetFloat(offset);
    }
    if (FindIn(second, name, ShaderPropertySheet::kFloat, offset))
    {
        Set(location, offset, PropertyLocation::kSecondSheet);
        return second->GetFloat(offset);
    }
    Set(location, -1, PropertyLocation::kDefault);
    return 0.0f;
}

// Same search as GetFloat, but over the kVector entries: a name that a sheet holds only as a float
// is not found here, and the result is a default Vector4f.
Vector4f GetVector(const ShaderPropertySheet* first, const ShaderPropertySheet* second, FastPropertyName name, PropertyLocation& location)
{
    if (!name.IsValid())
    {
        Set(location, -1, PropertyLocation::kNotInitialized);
        return Vector4f();
    }
    if (name.IsBuiltin())
    {
        const BuiltinShaderParamValues* values = BuiltinValues();
        if (DuvoraDod::IsValidBuiltinVector(name) && values != nullptr)
        {
            Set(location, name.BuiltinIndex(), PropertyLocation::kBuiltin);
            return values->GetVectorParam(name.BuiltinIndex());
        }
        Set(location, -1, PropertyLocation::kDefault);
        return Vector4f();
    }
    int offset;
    if (FindIn(first, name, ShaderPropertySheet::kVector, offset))
    {
        Set(location, offset, PropertyLocation::kFirstSheet);
        return first->GetVector(offset);
    }
    if (FindIn(second, name, ShaderPropertySheet::kVector, offset))
    {
        Set(location, offset, PropertyLocation::kSecondSheet);
        return second->GetVector(offset);
    }
    Set(location, -1, PropertyLocation::kDefault);
    return Vector4f();
}

// A miss gives the identity matrix, not zeros, so a transform nobody set leaves its input
// unchanged. It is prepared up front because three of the exits return it.
Matrix4x4f GetMatrix(const ShaderPropertySheet* first, const ShaderPropertySheet* second, FastPropertyName name, PropertyLocation& location)
{
    Matrix4x4f identity;
    identity.SetIdentity();
    if (!name.IsValid())
    {
        Set(location, -1, PropertyLocation::kNotInitialized);
        return identity;
    }
    if (name.IsBuiltin())
    {
        const BuiltinShaderParamValues* values = BuiltinValues();
        if (DuvoraDod::IsValidBuiltinMatrix(name) && values != nullptr)
        {
            Set(location, name.BuiltinIndex(), PropertyLocation::kBuiltin);
            return values->GetMatrixParam(name.BuiltinIndex());
        }
        Set(location, -1, PropertyLocation::kDefault);
        return identity;
    }
    int offset;
    if (FindIn(first, name, ShaderPropertySheet::kMatrix, offset))
    {
        Set(location, offset, PropertyLocation::kFirstSheet);
        return first->GetMatrix(offset);
    }
    if (FindIn(second, name, ShaderPropertySheet::kMatrix, offset))
    {
        Set(location, offset, PropertyLocation::kSecondSheet);
        return second->GetMatrix(offset);
    }
    Set(location, -1, PropertyLocation::kDefault);
    return identity;
}

// Has no built-in branch: a valid name of either sort is looked up in the sheets.
ComputeBufferID GetComputeBuffer(const ShaderPropertySheet* first, const ShaderPropertySheet* second, FastPropertyName name, PropertyLocation& location)
{
    if (!name.IsValid())
    {
        Set(location, -1, PropertyLocation::kNotInitialized);
        return ComputeBufferID();
    }
    int offset;
    // An entry with an invalid buffer id counts as absent, so a first-sheet entry set to no buffer
    // lets the second sheet's buffer through. The float, vector and matrix getters differ: there,
    // a present entry wins whatever its value.
    if (FindIn(first, name, ShaderPropertySheet::kBuffer, offset) && first->GetBuffer(offset).IsValid())
    {
        Set(location, offset, PropertyLocation::kFirstSheet);
        return first->GetBuffer(offset);
    }
    if (FindIn(second, name, ShaderPropertySheet::kBuffer, offset) && second->GetBuffer(offset).IsValid())
    {
        Set(location, offset, PropertyLocation::kSecondSheet);
        return second->GetBuffer(offset);
    }
    Set(location, -1, PropertyLocation::kDefault);
    return ComputeBufferID();
}

// Writes out only on success, so a caller can pass the same variable to several attempts.
bool GetBuiltinTexEnv(FastPropertyName name, TextureDimension dimension, TexEnv& out)
{
    if (!DuvoraDod::IsValidBuiltinTexEnv(name))
        return false;
    const BuiltinShaderParamValues* values = BuiltinValues();
    if (values == nullptr)
        return false;
    const TexEnv& slot = values->GetTexEnvParam(name.BuiltinIndex());
    // An existing slot may be empty or hold a texture of another dimension, such as a cube where
    // 2D is wanted; both count as a miss.
    if (!slot.textureID.IsValid() || !Fits(slot.texDim, dimension))
        return false;
    out = slot;
    return true;
}

// Tries the built-in slot for a built-in name, or else, sheet by sheet, the entry's own texture
// and then the entry's default name. The default slot comes last. A texture whose dimension does
// not fit is passed over like an empty one, so the result can differ between two calls that ask
// for different dimensions of the same name.
TexEnv GetTexEnv(const ShaderPropertySheet* first, const ShaderPropertySheet* second, FastPropertyName name, TextureDimension dimension, PropertyLocation& location)
{
    TexEnv found;
    if (name.IsBuiltin() && GetBuiltinTexEnv(name, dimension, found))
    {
        Set(location, name.BuiltinIndex(), PropertyLocation::kBuiltin);
        return found;
    }
    // A built-in name that failed above skips the sheets and ends at the default slot.
    if (name.IsValid() && !name.IsBuiltin())
    {
        const ShaderPropertySheet* sheets[2] = {first, second};
        for (int s = 0; s < 2; ++s)
        {
            int offset;
            if (!FindIn(sheets[s], name, ShaderPropertySheet::kTexture, offset))
                continue;
            const TexEnv& entry = sheets[s]->GetTexture(offset).texEnv;
            if (entry.textureID.IsValid() && Fits(entry.texDim, dimension))
            {
                Set(location, offset, s == 0 ? PropertyLocation::kFirstSheet : PropertyLocation::kSecondSheet);
                return entry;
            }
            // The entry's default name is tried before the next sheet. A first-sheet entry with no
            // fitting texture but a default name that resolves therefore hides a real texture of
            // that name in the second sheet. The location then carries the index of the default
            // name, not of the name asked for.
            FastPropertyName defaultName(entry.defaultTextureName);
            if (GetBuiltinTexEnv(defaultName, dimension, found))
            {
                Set(location, defaultName.BuiltinIndex(), PropertyLocation::kBuiltin);
                return found;
            }
        }
    }
    Set(location, -1, PropertyLocation::kDefault);
    return GetDefaultTexEnv(dimension);
}

void SetDefaultTexEnvFunction(DefaultTexEnvFunction function)
{
    s_DefaultTexEnv = function;
}

// The empty fallback slot still records the requested dimension in expectedDim.
TexEnv GetDefaultTexEnv(TextureDimension dimension)
{
    if (s_DefaultTexEnv != nullptr)
        return s_DefaultTexEnv(dimension);
    TexEnv env = DuvoraDod::MakeEmptyTexEnv();
    env.expectedDim = dimension;
    return env;
}

namespace
{
// The device reads material and global values through these lookups. Built-in ids never reach
// it (the device answers them itself).
class SheetPropertyReader : public ShaderPropertyReader
{
    // Only the two sheet kinds set a mark. For a built-in, default or unset name, where keeps its
    // initial value, while source still receives the index, which is -1 for the last two.
    static Found From(const PropertyLocation& location)
    {
        Found found;
        if (location.kind == PropertyLocation::kFirstSheet)
            found.where = kFoundLocal;
        else if (location.kind == PropertyLocation::kSecondSheet)
            found.where = kFoundGlobal;
        found.source = location.index;
        return found;
    }

public:
    // The getter's default is written to out even when nothing is found, so the returned mark, not
    // the value, tells a hit from a miss.
    Found GetFloat(const ShaderPropertySheet* local, const ShaderPropertySheet* global, int name, float& out) override
    {
        PropertyLocation location;
        out = shaderprops::GetFloat(local, global, FastPropertyName(name), location);
        return From(location);
    }
    Found GetVector(const ShaderPropertySheet* local, const ShaderPropertySheet* global, int name, Vector4f& out) override
    {
        PropertyLocation location;
        out = shaderprops::GetVector(local, global, FastPropertyName(name), location);
        return From(location);
    }
    Found GetMatrix(const ShaderPropertySheet* local, const ShaderPropertySheet* global, int name, Matrix4x4f& out) override
    {
        PropertyLocation location;
        out = shaderprops::GetMatrix(local, global, FastPropertyName(name), location);
        return From(location);
    }
    // A texture reached through an entry's default name has the kind kBuiltin, so out can hold a
    // real texture although the result is marked neither local nor global.
    Found GetTexture(const ShaderPropertySheet* local, const ShaderPropertySheet* global, int name, TextureDimension dim, TextureID& out) override
    {
        PropertyLocation location;
        out = shaderprops::GetTexEnv(local, global, FastPropertyName(name), dim, location).textureID;
        return From(location);
    }
    // The location is dropped here; an invalid id is the caller's sign that neither sheet had a
    // buffer.
    ComputeBufferID GetComputeBuffer(const ShaderPropertySheet* local, const ShaderPropertySheet* global, int name) override
    {
        PropertyLocation location;
        return shaderprops::GetComputeBuffer(local, global, FastPropertyName(name), location);
    }
    // Looks in this one sheet with no fallback. On a miss out is left untouched, unlike in
    // GetFloat, so a value the caller put there survives.
    bool SheetHasFloat(const ShaderPropertySheet* sheet, int name, float& out) override
    {
        int offset = sheet != nullptr ? sheet->FindPropertyOffset(FastPropertyName(name), ShaderPropertySheet::kFloat) : -1;
        if (offset >= 0)
            out = sheet->GetFloat(offset);
        return offset >= 0;
    }
    bool SheetHasVector(const ShaderPropertySheet* sheet, int name, Vector4f& out) override
    {
        int offset = sheet != nullptr ? sheet->FindPropertyOffset(FastPropertyName(name), ShaderPropertySheet::kVector) : -1;
        if (offset >= 0)
            out = sheet->GetVector(offset);
        return offset >= 0;
    }
    bool SheetHasMatrix(const ShaderPropertySheet* sheet, int name, Matrix4x4f& out) override
    {
        int offset = sheet != nullptr ? sheet->FindPropertyOffset(FastPropertyName(name), ShaderPropertySheet::kMatrix) : -1;
        if (offset >= 0)
            out = sheet->GetMatrix(offset);
        return offset >= 0;
    }
    // Being present is not enough: the entry must hold a valid texture of a fitting dimension. Its
    // default name is not consulted, so an entry that GetTexEnv could resolve that way still gives
    // false here.
    bool SheetHasTexture(const ShaderPropertySheet* sheet, int name, TextureDimension dim, TextureID& out) override
    {
        int offset = sheet != nullptr ? sheet->FindPropertyOffset(FastPropertyName(name), ShaderPropertySheet::kTexture) : -1;
        if (offset < 0)
            return false;
        const TexEnv& entry = sheet->GetTexture(offset).texEnv;
        if (!entry.textureID.IsValid() || !Fits(entry.texDim, dim))
            return false;
        out = entry.textureID;
        return true;
    }
};

SheetPropertyReader s_SheetPropertyReader;
} // namespace

// Passes the address of a static object, so there is nothing to free and the reader stays usable
// until static destruction.
void InstallDevicePropertyReader()
{
    SetShaderPropertyReader(&s_SheetPropertyReader);
}
} // namespace shaderprops

namespace
{
ShaderTimeSource s_TimeSource = nullptr;

// Limits a delta to 0.005 to 0.2, which keeps the reciprocals written beside it between 5 and 200.
// A delta of 0 becomes 0.005 with the reciprocal 200, where the raw value would divide by zero.
float ClampDelta(float dt)
{
    if (dt < 0.005f)
        return 0.005f;
    return dt > 0.2f ? 0.2f : dt;
}
} // namespace

void SetShaderTimeSource(ShaderTimeSource source)
{
    s_TimeSource = source;
}

// Does nothing without a device. Without a time source the source values are zero, so a negative
// argument gives t = 0 and both deltas are raised to 0.005.
void UpdateGlobalShaderProperties(float time)
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return;
    ShaderTimeValues source = s_TimeSource != nullptr ? s_TimeSource() : ShaderTimeValues();
    float t = time < 0.0f ? source.time : time;
    float dt = ClampDelta(source.deltaTime);
    float smoothDt = ClampDelta(source.smoothDeltaTime);
    BuiltinShaderParamValues& values = device->GetBuiltinParamValues();
    // At t = 40 this is (2, 40, 80, 120).
    values.SetVectorParam(kShaderVecTime, Vector4f(t / 20.0f, t, t * 2.0f, t * 3.0f));
    values.SetVectorParam(kShaderVecSinTime, Vector4f(sinf(t / 8.0f), sinf(t / 4.0f), sinf(t / 2.0f), sinf(t)));
    values.SetVectorParam(kShaderVecCosTime, Vector4f(cosf(t / 8.0f), cosf(t / 4.0f), cosf(t / 2.0f), cosf(t)));
    const float pi = 3.14159265358979323846f;
    // Each multiple of t is reduced to its remainder by pi, so the values stay small however long
    // the program runs: t = 4 gives about (0.858, 1.717, 2.575, 0.292).
    values.SetVectorParam(kShaderVecPiTime, Vector4f(fmodf(t, pi), fmodf(2.0f * t, pi), fmodf(3.0f * t, pi), fmodf(4.0f * t, pi)));
    values.SetVectorParam(kShaderVecDeltaTime, Vector4f(dt, 1.0f / dt, smoothDt, 1.0f / smoothDt));
    UpdateColorSpaceShaderProperties();
}

void UpdateColorSpaceShaderProperties()
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return;
    BuiltinShaderParamValues& values = device->GetBuiltinParamValues();
    bool linear = GetActiveColorSpace() == kLinearColorSpace;
    int grey, twice, luminance, dielectric;
    // All four names must resolve before anything is written. The && chain stops at the first
    // unknown name, which leaves the later indices unset, so they may be used only inside this
    // block.
    if (IsVectorBuiltinParam("derud_ColorSpaceGrey", &grey) && IsVectorBuiltinParam("derud_ColorSpaceDouble", &twice) &&
        IsVectorBuiltinParam("derud_ColorSpaceLuminance", &luminance) && IsVectorBuiltinParam("derud_ColorSpaceDielectricSpec", &dielectric))
    {
        if (linear)
        {
            // The linear constants are the gamma ones below taken through the curve of
            // ShaderGammaToLinear: 0.5 becomes about 0.2140, 2 becomes 2 to the power 2.2, about
            // 4.5948, and 0.2209 becomes about 0.04. The w components are not converted, so grey
            // keeps 0.5 and double keeps 2 in both spaces. A change to one branch needs the
            // matching change in the other.
            values.SetVectorParam(grey, Vector4f(0.214041144f, 0.214041144f, 0.214041144f, 0.5f));
            values.SetVectorParam(twice, Vector4f(4.59479380f, 4.59479380f, 4.59479380f, 2.0f));
            const float spec = 0.039999984f;
            values.SetVectorParam(dielectric, Vector4f(spec, spec, spec, 1.0f - spec));
            values.SetVectorParam(luminance, Vector4f(0.0396819152f, 0.458021790f, 0.00609653955f, 1.0f));
        }
        else
        {
            values.SetVectorParam(grey, Vector4f(0.5f, 0.5f, 0.5f, 0.5f));
            values.SetVectorParam(twice, Vector4f(2.0f, 2.0f, 2.0f, 2.0f));
            const float spec = 0.220916301f;
            values.SetVectorParam(dielectric, Vector4f(spec, spec, spec, 1.0f - spec));
            values.SetVectorParam(luminance, Vector4f(0.22f, 0.707f, 0.071f, 0.0f));
        }
    }
}
