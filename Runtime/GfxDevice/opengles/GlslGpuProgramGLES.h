#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/ComputeShaderTypes.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"

class ApiGLES;
class ConstantBuffersGLES;

// A storage buffer a draw reads: the binding its program declares and the compute buffer the
// material (else the global properties) holds under the block's name.
struct DrawStorageBufferGLES
{
    int binding;
    ComputeBufferID buffer;
    ComputeBufferCounter counter;  // the hidden counter the program declares for the buffer
};

// What the program last sent to each uniform location that holds a single vector (one row, array
// size 1): four words per location, every bit set at first so the first update reaches GL.
// Values compare as raw 32-bit patterns. Never reset: a GL program keeps its uniform values.
struct UniformCacheGLES
{
    std::vector<uint32_t> slots;
    size_t count = 0;

    void Create(const GpuProgramParameters& params);
    void Destroy();
};

// Send N values (1 to 4) to a location unless the cache already holds them; floats as floats,
// other types truncated towards zero (unsigned ones through the unsigned entry points, which
// OpenGL ES 3 requires for uint uniforms). Locations the cache does not cover are skipped.
void CachedUniform1(UniformCacheGLES& cache, ShaderParamType type, int location, const float* values);
void CachedUniform2(UniformCacheGLES& cache, ShaderParamType type, int location, const float* values);
void CachedUniform3(UniformCacheGLES& cache, ShaderParamType type, int location, const float* values);
void CachedUniform4(UniformCacheGLES& cache, ShaderParamType type, int location, const float* values);

// A GLSL program built from a blob with "VERTEX" / "FRAGMENT" blocks and, where the device has
// those stages, "GEOMETRY" / "HULL" / "DOMAIN" ones (code outside them is shared and goes in
// front of each stage). Reflection fills the program's parameters; applying
// reads every section of a prepared parameter buffer. Main thread only.
class GlslGpuProgramGLES : public GpuProgram
{
public:
    GlslGpuProgramGLES(ShaderGpuProgramType type, const std::string& code, CreateGpuProgramOutput& output);
    ~GlslGpuProgramGLES() override;

    void ApplyGpuProgram(const GpuProgramParameters&, const uint8_t*) override {}
    // Uploads one prepared buffer; returns the end of what it consumed (null for program 0). The
    // storage buffers the program reads are appended to `storage` (when given) for the device to
    // bind, which alone knows their GL buffers.
    const uint8_t* ApplyGpuProgramGLES(const GpuProgramParameters& params, const uint8_t* buffer, ConstantBuffersGLES* cbs,
                                       std::vector<DrawStorageBufferGLES>* storage = nullptr);

    GLuint GetGLProgram() const { return m_Program; }
    // A geometry stage draws only the primitive it was written for (GetGeometryInputTopology).
    bool HasGeometryStage() const { return m_HasGeometry; }
    GfxPrimitiveType GetGeometryInputTopology() const { return m_GeometryInput; }
    bool HasTessellation() const { return m_HasHull || m_HasDomain; }
    // Vertex and fragment come with every linked program; the others when the blob had them.
    bool HasStage(ShaderType stage) const
    {
        switch (stage)
        {
        case kShaderVertex:
        case kShaderFragment: return m_Program != 0;
        case kShaderGeometry: return m_HasGeometry;
        case kShaderHull: return m_HasHull;
        case kShaderDomain: return m_HasDomain;
        default: return false;
        }
    }
    int GetPatchVertices() const { return m_PatchVertices; }
    size_t GetUniformCacheSlots() const { return m_UniformCache.count; }

private:
    bool Create(const std::string& code, ChannelAssigns& channels);
    bool CompileProgram(const std::string& vertex, const std::string& fragment, const std::string& geometry, const std::string& hull,
                        const std::string& domain, ChannelAssigns& channels);
    // Reads what the linked stages tell the draws: patch size, the geometry stage's primitive.
    bool ReadStageInfo();
    // Creates the fragment shader; `compiled` receives the source as given to GL (OpenGL ES 2.0
    // sources without a default float precision get one).
    GLuint CompileFragmentShader(const std::string& source, std::string& compiled);
    void FillParams(GpuProgramParameters& params, PropertyNamesSet* names);

    UniformCacheGLES m_UniformCache;
    // Vertex, fragment, geometry, hull (tessellation control), domain (tessellation evaluation).
    GLuint m_Shaders[5] = {0, 0, 0, 0, 0};
    GLuint m_Program = 0;
    bool m_HasGeometry = false, m_HasHull = false, m_HasDomain = false;
    GfxPrimitiveType m_GeometryInput = kPrimitiveTriangles;
    int m_PatchVertices = 0;
};

// The engine property a built-in GLSL uniform stands for, or null.
const char* GetGLSLPropertyNameRemapGLES(const char* glslName);
// Binds the engine's vertex attributes the source names to their fixed locations and records
// which channel feeds which component; false when one lies beyond the device's attributes.
bool BindVProgAttrbutes(const std::string& source, ChannelAssigns& channels, GLuint program);
// Calls `visit` with the name and binding of each storage block of a linked program (OpenGL ES
// 3.1 program interface queries); blocks without a binding are passed over.
void ForEachStorageBlockGLES(ApiGLES& api, GLuint program, const std::function<void(const char* name, int binding)>& visit);
// Reflects a linked program's uniform blocks, uniforms, samplers and (where the device has storage
// buffers) storage blocks into `params` (the program is current: samplers get their units with
// glUniform1i).
void FillParamsBaseGLES(GLuint program, GpuProgramParameters& params, PropertyNamesSet* names);
// A vector uniform, or an array of them: one entry for the whole array under its base name, then
// one per element (block members: 16 bytes apart from the reported offset).
void AddSizedVectorParamGLES(GpuProgramParameters& params, ShaderParamType type, GLuint program, int columns, int location,
                             int arraySize, int cbIndex, const char* propertyName, std::string& nameBuffer, size_t baseLength,
                             PropertyNamesSet* names);
// A matrix uniform, or one entry per element of a matrix array.
void AddSizedMatrixParamGLES(GpuProgramParameters& params, GLuint program, int rows, int columns, int location, int arraySize,
                             int cbIndex, const char* propertyName, std::string& nameBuffer, size_t baseLength,
                             PropertyNamesSet* names);
// The folder of stored program binaries: none (binaries are never stored), so clearing finds
// nothing to delete.
const std::string& GetShaderCachePathGLES();
void ClearShaderCacheGLES();

GpuProgram* CreateGlslGpuProgramGLES(ShaderGpuProgramType type, const std::string& code, CreateGpuProgramOutput& output);

extern const char* const kArraySizeTooLargeMessage;  // "GLSL: array sizes larger than 99 not supported"
