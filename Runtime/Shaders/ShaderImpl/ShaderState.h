#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/ShaderImpl/Program.h"
#include "Runtime/Shaders/ShaderParser/ParserShader.h"

class ShaderPropertySheet;
struct ShaderPassContext;

namespace DuvoraDod
{
// Render-state descriptions: each value a constant or a float property resolved per material.
struct ShaderBlendStateDesc
{
    FloatVal srcBlend{1.0f}, dstBlend{0.0f}, srcBlendAlpha{1.0f}, dstBlendAlpha{0.0f};
    FloatVal blendOp{0.0f}, blendOpAlpha{0.0f};
    FloatVal writeMask{15.0f};
    FloatVal alphaToMask{0.0f};
    void ToGfxBlendState(const ShaderPropertySheet* material, const ShaderPropertySheet* global, GfxBlendState& out) const;
};

struct ShaderDepthStateDesc
{
    FloatVal depthWrite{1.0f};
    FloatVal depthFunc{4.0f};
    void ToGfxDepthState(const ShaderPropertySheet* material, const ShaderPropertySheet* global, GfxDepthState& out) const;
};

struct ShaderRasterStateDesc
{
    FloatVal cullMode{2.0f};
    FloatVal depthBias{0.0f};
    FloatVal slopeScaledDepthBias{0.0f};
    void ToGfxRasterState(const ShaderPropertySheet* material, const ShaderPropertySheet* global, GfxRasterState& out) const;
};

struct ShaderStencilStateDesc
{
    struct OpDesc
    {
        FloatVal comp{8.0f}, pass{0.0f}, fail{0.0f}, zFail{0.0f};
        bool IsDefault() const;
    };
    FloatVal readMask{255.0f};
    FloatVal writeMask{255.0f};
    OpDesc ops, front, back;
    void ToGfxStencilState(const ShaderPropertySheet* material, const ShaderPropertySheet* global, const GfxRasterState& raster, GfxStencilState& out) const;
};

// Resolves a value: the constant, or the property's float (material, global, built-in, else 0).
float ResolveFloatVal(const FloatVal& value, const ShaderPropertySheet* material, const ShaderPropertySheet* global);

// The state key of a set of property ids: 0 for none, else MurmurHash2A of their resolved floats.
uint32_t ComputeStateBlockValuesHash(const dynamic_array<int32_t>& names, const ShaderPropertySheet* material, const ShaderPropertySheet* global);

// One pass's render state, stage programs and per-key device state objects. Main thread.
class ShaderState
{
public:
    struct DeviceStates
    {
        uint32_t key;
        const DeviceBlendState* blend;
        const DeviceDepthState* depth;
        const DeviceRasterState* raster;
        const DeviceStencilState* stencil;
    };

    // Draws when a pass cannot draw its own programs. Installed by the shader asset's module
    // (the default shader's first pass); without one the draw gets no programs.
    typedef bool (*FallbackProgramsFunction)(SubProgram* out[kShaderTypeCount]);
    static void SetFallbackProgramsFunction(FallbackProgramsFunction function);
    // Tells the shader asset that a state could not draw (notSupported) or met errors.
    typedef void (*MarkShaderFunction)(const void* shader, bool notSupported);
    static void SetMarkShaderFunction(MarkShaderFunction function);

    ShaderState();
    ~ShaderState();
    ShaderState(const ShaderState&) = delete;
    ShaderState& operator=(const ShaderState&) = delete;

    void BuildDeviceStates(uint32_t key, const ShaderPropertySheet* material, const ShaderPropertySheet* global);
    const DeviceStates* FindDeviceStates(uint32_t key) const;
    void FindPropsAffectingStateBlocks(const ShaderPropertySheet& defaults, dynamic_array<int32_t>& shaderWide);
    void SetProgram(ShaderType stage, Program* program);
    void RemoveUnsupportedPrograms();
    bool IsShaderStateSupported() const;
    bool GetSupportsFullForwardShadows() const;

    // Fills `out` per stage; restarts when a chosen variant cannot run (10 times at most) and
    // falls back when the pass cannot draw. Returns the number of restarts.
    int FindSubProgramsToUse(const void* shader, SubProgram* out[kShaderTypeCount], const ShaderPassContext& context);
    // Returns the vertex sub-program's channel assignments, or null without one.
    const ChannelAssigns* ApplyShaderState(uint32_t key, const ShaderPropertySheet* material, const ShaderPassContext& context, const void* shader);

    ShaderBlendStateDesc m_Blend;
    ShaderDepthStateDesc m_Depth;
    ShaderRasterStateDesc m_Raster;
    ShaderStencilStateDesc m_Stencil;
    FloatVal m_StencilRef{0.0f};
    int m_LightMode = 0;
    // The id the pass's text gave its GPU programs (-1: none).
    int m_GpuProgramID = -1;

    Program* GetProgram(int stage) const { return m_Programs[stage]; }
    bool HasUnsupportedProgram() const { return m_HasUnsupportedProgram; }
    bool NeedsPerDrawKey() const { return m_NeedsPerDrawKey; }
    const dynamic_array<int32_t>& GetStateProperties() const { return m_StateProperties; }
    size_t GetDeviceStateCount() const { return m_DeviceStates.size(); }

private:
    void AddUnsupported(const ShaderKeywordSet& set);

    dynamic_array<DeviceStates> m_DeviceStates;
    Program* m_Programs[kShaderTypeCount] = {};
    dynamic_array<ShaderKeywordSet> m_UnsupportedVariants;
    bool m_HasUnsupportedProgram = false;
    dynamic_array<int32_t> m_StateProperties;
    bool m_NeedsPerDrawKey = false;
};
} // namespace DuvoraDod
