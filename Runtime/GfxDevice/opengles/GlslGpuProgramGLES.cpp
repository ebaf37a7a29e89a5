/*
 * Turns a shader's GLSL text into a linked GL program and a list of the parameters it can take,
 * then feeds those parameters from a recorded byte buffer at draw time. Construction splits the
 * text into stages, compiles and links them, reflects the program's uniforms, blocks, samplers,
 * images and counters into GpuProgramParameters, and sizes a cache of uniform values from the
 * result. ApplyGpuProgramGLES then walks a buffer laid out in the order of those same parameters,
 * so reflection and apply must agree on sections and order. GL calls go through gGL, and program
 * switches go through g_DeviceStateGLES when it exists. Uniform uploads act on the program that is
 * current, so binding comes before setting in both phases.
 */
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"

#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"

#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/ConstantBuffersGLES.h"
#include "Runtime/Logging/LogAssert.h"

// The limit is spelled out in the text, so it has to change together with kMaxUniformArraySize,
// which does the actual clamping.
const char* const kArraySizeTooLargeMessage = "GLSL: array sizes larger than 99 not supported";

namespace
{
// One pair of names: how the uniform is spelled in GLSL, and the property name it is reflected
// under. Matching is on the whole string, so the order of the rows does not matter, and neither
// does one name being the start of another.
struct Remap
{
    const char* glsl;
    const char* engine;
};
const Remap kRemaps[] = {
    {"gl_ProjectionMatrix", "glstate_matrix_projection"},
    {"gl_ModelViewProjectionMatrix", "glstate_matrix_mvp"},
    {"gl_ModelViewMatrixTranspose", "glstate_matrix_transpose_modelview0"},
    {"gl_ModelViewMatrixInverseTranspose", "glstate_matrix_invtrans_modelview0"},
    {"gl_ModelViewMatrix", "glstate_matrix_modelview0"},
    {"_glesLightSource[0].diffuse", "derud_LightColor0"}, {"_glesLightSource[1].diffuse", "derud_LightColor1"},
    {"_glesLightSource[2].diffuse", "derud_LightColor2"}, {"_glesLightSource[3].diffuse", "derud_LightColor3"},
    {"_glesLightSource[0].position", "derud_LightPosition0"}, {"_glesLightSource[1].position", "derud_LightPosition1"},
    {"_glesLightSource[2].position", "derud_LightPosition2"}, {"_glesLightSource[3].position", "derud_LightPosition3"},
    {"_glesLightSource[0].spotDirection", "derud_SpotDirection0"}, {"_glesLightSource[1].spotDirection", "derud_SpotDirection1"},
    {"_glesLightSource[2].spotDirection", "derud_SpotDirection2"}, {"_glesLightSource[3].spotDirection", "derud_SpotDirection3"},
    {"_glesLightSource[0].atten", "derud_LightAtten0"}, {"_glesLightSource[1].atten", "derud_LightAtten1"},
    {"_glesLightSource[2].atten", "derud_LightAtten2"}, {"_glesLightSource[3].atten", "derud_LightAtten3"},
    {"_glesLightModel.ambient", "glstate_lightmodel_ambient"},
};

// One vertex input: the two spellings a shader may use for it, the GL location it is bound to, and
// the engine channel and component that feed it.
struct AttributeRow
{
    const char* names[2];
    // A negative location marks a row that is skipped, whatever the source contains.
    int location;
    const char* channel;
    int component;
};
// From TexCoord on, the location is the component minus one (TexCoord2 is component 6 at location
// 5), because component 3 has a row but no location. The tangent search in BindVProgAttrbutes
// relies on this offset, so a change to the numbering here must be carried over there.
const AttributeRow kAttributes[] = {
    {{"_glesVertex", "in_POSITION0"}, 0, "Vertex", 0},
    {{"_glesColor", "in_COLOR0"}, 1, "Color", 1},
    {{"_glesNormal", "in_NORMAL0"}, 2, "Normal", 2},
    {{"_gles_unused__", "_gles_unused__"}, -1, "", 3},
    {{"_glesMultiTexCoord0", "in_TEXCOORD0"}, 3, "TexCoord", 4},
    {{"_glesMultiTexCoord1", "in_TEXCOORD1"}, 4, "TexCoord1", 5},
    {{"_glesMultiTexCoord2", "in_TEXCOORD2"}, 5, "TexCoord2", 6},
    {{"_glesMultiTexCoord3", "in_TEXCOORD3"}, 6, "TexCoord3", 7},
    {{"_glesMultiTexCoord4", "in_TEXCOORD4"}, 7, "TexCoord4", 8},
    {{"_glesMultiTexCoord5", "in_TEXCOORD5"}, 8, "TexCoord5", 9},
    {{"_glesMultiTexCoord6", "in_TEXCOORD6"}, 9, "TexCoord6", 10},
    {{"_glesMultiTexCoord7", "in_TEXCOORD7"}, 10, "TexCoord7", 11},
};

// Strips blanks, newlines and tabs from both ends; a carriage return counts as content. Text of
// white space alone becomes empty, which is what lets CompileProgram tell an absent stage with a
// plain empty() test.
std::string Trim(const std::string& s)
{
    const size_t b = s.find_first_not_of(" \n\t");
    if (b == std::string::npos)
        return std::string();
    const size_t e = s.find_last_not_of(" \n\t");
    // For "\n  a b\t" the first kept character is at 3 and the last at 5, so 5 - 3 + 1 = 3
    // characters are kept.
    return s.substr(b, e - b + 1);
}

// Counts plain substring hits, so "TANGENT" is found inside "in_TANGENT0" too. Callers ask for at
// least two hits: a name that occurs once is declared but not used.
size_t CountOf(const std::string& s, const char* what)
{
    size_t n = 0;
    for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1))
        ++n;
    return n;
}
}

// Null means the name has no other form and should be used as it stands.
const char* GetGLSLPropertyNameRemapGLES(const char* name)
{
    for (const Remap& r : kRemaps)
        if (std::strcmp(r.glsl, name) == 0)
            return r.engine;
    // The prefix is 11 characters long, so "hlslcc_zcmp_ShadowMap" gives "_ShadowMap". The result
    // points into the caller's own string and is valid only as long as that string is, which is
    // why FillParamsBaseGLES copies it at once.
    if (std::strncmp(name, "hlslcc_zcmp", 11) == 0)
        return name + 11;
    return nullptr;
}

// Fixes attribute locations by searching the vertex source for known names, and records in
// channels which mesh channel feeds each component. GL applies glBindAttribLocation only at the
// next link, so this has to run before LinkProgram.
bool BindVProgAttrbutes(const std::string& source, ChannelAssigns& channels, GLuint program)
{
    ApiGLES& api = *gGL;
    const int maxAttribs = GetGraphicsCaps().gles.maxVertexAttribs;
    for (const AttributeRow& row : kAttributes)
        for (const char* name : row.names)
        {
            // Both spellings of a row are tried on their own; each one found is bound to the same
            // location.
            if (source.find(name) == std::string::npos || row.location < 0)
                continue;
            if (row.location >= maxAttribs)
            {
                ErrorString("Shader uses too many vertex attributes for this platform");
                return false;
            }
            api.glBindAttribLocation(program, row.location, name);
            const ShaderChannel channel = GetShaderChannelFromName(row.channel);
            if (channel != kShaderChannelNone)
                channels.Bind(channel, VertexComponent(row.component));
        }
    // Tessellation stages read the position under a name of their own, at location 0.
    if (CountOf(source, "INTERNALTESSPOS") >= 2)
    {
        channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        api.glBindAttribLocation(program, 0,
                                 source.find("in_INTERNALTESSPOS0") != std::string::npos ? "in_INTERNALTESSPOS0" : "_glesInternalTessPos");
    }
    // Tangents have no row in the table. They take the first component from 6 up that no channel
    // feeds yet, so this must come after the table loop: with TexCoord2 (6) and TexCoord3 (7) in
    // use, the tangent gets component 8 at location 7.
    if (CountOf(source, "TANGENT") >= 2)
    {
        for (int component = 6; component <= 26; ++component)
            if (channels.GetSourceForTarget(VertexComponent(component)) == kShaderChannelNone &&
                component - 1 < maxAttribs)
            {
                channels.Bind(kShaderChannelTangent, VertexComponent(component));
                api.glBindAttribLocation(program, component - 1,
                                         source.find("in_TANGENT0") != std::string::npos ? "in_TANGENT0" : "_glesTANGENT");
                break;
            }
    }
    return true;
}

// Failure is reported through m_NotSupported rather than thrown: the object exists either way, and
// its destructor releases whatever GL objects were made before the failing step. Empty code
// returns before any GL work.
GlslGpuProgramGLES::GlslGpuProgramGLES(ShaderGpuProgramType type, const std::string& code, CreateGpuProgramOutput& output)
{
    m_GpuProgramType = type;
    if (code.empty())
        return;
    // Set before the work starts, so each early return below leaves the program marked
    // unsupported; only the last line clears it.
    m_NotSupported = true;
    if (!Create(code, output.CreateChannelAssigns()))
    {
        printf_console("Note: Creation of internal variant of shader '%s' failed.\n", output.GetShaderName());
        return;
    }
    GpuProgramParameters& params = output.CreateParams();
    FillParams(params, output.GetPropertyNames());
    // The cache is sized from the reflected locations, so it can only be made once FillParams has
    // filled params.
    m_UniformCache.Create(params);
    // Each sampler uniform took one unit during reflection, so the number of texture parameters is
    // the number of units the program needs.
    if (static_cast<int>(params.GetTextureParams().size()) > GetGraphicsCaps().maxTexUnits)
    {
        printf_console("Warning: Shader '%s' exceeds the number of texture image units, marking as unsupported.\n", output.GetShaderName());
        return;
    }
    m_NotSupported = false;
}

GlslGpuProgramGLES::~GlslGpuProgramGLES()
{
    // The cache is plain memory and goes first, needing no GL. Without an API object there is
    // nothing to delete the GL names through, so they are simply dropped.
    m_UniformCache.Destroy();
    if (!gGL)
        return;
    for (GLuint& s : m_Shaders)
        gGL->DeleteShader(s);
    gGL->DeleteProgram(m_Program);
}

// Each extraction hands on the text without its own block, so after five rounds what remains
// belongs to no stage and is shared by them. The order of extraction differs from the order of
// CompileProgram's arguments (hull before domain there); as all are strings, a mix-up would still
// compile.
bool GlslGpuProgramGLES::Create(const std::string& code, ChannelAssigns& channels)
{
    std::string rest1, rest2, rest3, rest4, rest5;
    std::string vertex = glsl::ExtractDefineBlock("VERTEX", code, &rest1);
    std::string fragment = glsl::ExtractDefineBlock("FRAGMENT", rest1, &rest2);
    std::string geometry = glsl::ExtractDefineBlock("GEOMETRY", rest2, &rest3);
    std::string domain = glsl::ExtractDefineBlock("DOMAIN", rest3, &rest4);
    std::string hull = glsl::ExtractDefineBlock("HULL", rest4, &rest5);
    const std::string shared = rest5;
    // A "#version" line must stay first: shared code that starts with one keeps it at the head.
    // The optional stages get the shared code only when they have a body of their own.
    auto join = [&](const std::string& stage) { return Trim(shared + stage); };
    // A body of two characters or fewer counts as no body. Without this test, shared code alone
    // would make an absent geometry or tessellation stage look present.
    auto joinOptional = [&](const std::string& stage) { return stage.size() > 2 ? join(stage) : Trim(stage); };
    return CompileProgram(join(vertex), join(fragment), joinOptional(geometry), joinOptional(hull), joinOptional(domain), channels);
}

// The text really handed to GL comes back in compiled, so that CheckShader gets the source that
// was compiled, inserted precision line included.
GLuint GlslGpuProgramGLES::CompileFragmentShader(const std::string& source, std::string& compiled)
{
    const GraphicsCapsGLES& g = GetGraphicsCaps().gles;
    compiled = source;
    // GLSL ES 1.00 has no default float precision in fragment shaders: one goes after the
    // leading white space and preprocessor lines.
    if (g.featureLevel == kGfxLevelES2 && compiled.find("precision highp float") == std::string::npos &&
        compiled.find("precision mediump float") == std::string::npos)
    {
        size_t at = 0;
        while (at < compiled.size())
        {
            const size_t lineStart = compiled.find_first_not_of(" \t\r\n", at);
            // The scan stops at the first line that does not start with '#'. For "#version
            // 100\n\nvoid main" the directive ends at 12, the scan resumes at 13 and finds 'v' at
            // 14, so the precision line goes in at 14, after the version line that GLSL requires
            // to come first.
            if (lineStart == std::string::npos || compiled[lineStart] != '#')
            {
                at = lineStart == std::string::npos ? compiled.size() : lineStart;
                break;
            }
            const size_t end = compiled.find('\n', lineStart);
            at = end == std::string::npos ? compiled.size() : end + 1;
        }
        compiled.insert(at, g.useHighpDefaultInFragment ? "precision highp float;\n" : "precision mediump float;\n");
    }
    return gGL->CreateShader(gl::kFragmentShaderStage, compiled.c_str());
}

// Compiles the stages, links them and reads what draws need to know of the program. On a failed
// stage it returns with the shader names still in m_Shaders, where the destructor finds them.
// Slots are 0 vertex, 1 fragment, 2 geometry, 3 hull and 4 domain.
bool GlslGpuProgramGLES::CompileProgram(const std::string& vertexSource, const std::string& fragmentSource,
                                        const std::string& geometrySource, const std::string& hullSource,
                                        const std::string& domainSource, ChannelAssigns& channels)
{
    ApiGLES& api = *gGL;
    const GraphicsCapsGLES& g = GetGraphicsCaps().gles;
    if (!vertexSource.empty())
    {
        if (g.hasVertexTextures == 0 &&
            (vertexSource.find("texture2D") != std::string::npos || vertexSource.find("tex2D") != std::string::npos))
            ErrorString("GLES20: vprog textures are used, but not supported.\n");
        else
            m_Shaders[0] = api.CreateShader(gl::kVertexShaderStage, vertexSource.c_str());
    }
    std::string fragment;
    if (!fragmentSource.empty())
        m_Shaders[1] = CompileFragmentShader(fragmentSource, fragment);
    // A slot of 0 means no shader was made for the stage, and there is then nothing to check.
    if (m_Shaders[0] && !api.CheckShader(m_Shaders[0], vertexSource.c_str(), gl::kVertexShaderStage))
        return false;
    if (m_Shaders[1] && !api.CheckShader(m_Shaders[1], fragment.c_str(), gl::kFragmentShaderStage))
        return false;
    // Stages the device has no shaders of are left out (the program then fails to link if it
    // needed them).
    const struct
    {
        // A reference to the caller's string, not a copy; the table does not outlive this call.
        const std::string& source;
        bool supported;
        gl::ShaderStage stage;
        int slot;
    } optional[] = {{geometrySource, g.hasGeometryShader, gl::kGeometryShaderStage, 2},
                    {hullSource, g.hasTessellationShader, gl::kControlShaderStage, 3},
                    {domainSource, g.hasTessellationShader, gl::kEvalShaderStage, 4}};
    for (const auto& o : optional)
    {
        if (o.source.empty() || !o.supported)
            continue;
        m_Shaders[o.slot] = api.CreateShader(o.stage, o.source.c_str());
        if (!api.CheckShader(m_Shaders[o.slot], o.source.c_str(), o.stage))
            return false;
    }
    // The arguments follow the pipeline (vertex, hull, domain, geometry, fragment), not the slot
    // numbers.
    m_Program = api.CreateGraphicsProgram(m_Shaders[0], m_Shaders[3], m_Shaders[4], m_Shaders[2], m_Shaders[1]);
    BindVProgAttrbutes(vertexSource, channels, m_Program);
    api.LinkProgram(m_Program);
    if (!api.CheckProgram(m_Program))
    {
        api.DeleteProgram(m_Program);
        // Zero is the mark for "no program" that FillParams and ApplyGpuProgramGLES test, so a
        // deleted name must not stay here.
        m_Program = 0;
        return false;
    }
    // Taken from the shaders made, not from the sources given, so a stage left out for lack of
    // support counts as absent.
    m_HasGeometry = m_Shaders[2] != 0;
    m_HasHull = m_Shaders[3] != 0;
    m_HasDomain = m_Shaders[4] != 0;
    return ReadStageInfo();
}

// These properties exist only after a successful link, so this is the last step of CompileProgram.
// A program without a geometry stage has nothing that can be refused here.
bool GlslGpuProgramGLES::ReadStageInfo()
{
    ApiGLES& api = *gGL;
    if (m_HasHull)
        api.glGetProgramiv(m_Program, GL_TESS_CONTROL_OUTPUT_VERTICES, &m_PatchVertices);
    if (!m_HasGeometry)
        return true;
    GLint input = 0;
    api.glGetProgramiv(m_Program, GL_GEOMETRY_INPUT_TYPE, &input);
    switch (input)
    {
        case GL_POINTS: m_GeometryInput = kPrimitivePoints; return true;
        case GL_LINES: m_GeometryInput = kPrimitiveLines; return true;
        case GL_LINE_STRIP: m_GeometryInput = kPrimitiveLineStrip; return true;
        case GL_TRIANGLES: m_GeometryInput = kPrimitiveTriangles; return true;
        case GL_TRIANGLE_STRIP: m_GeometryInput = kPrimitiveTriangleStrip; return true;
        // Adjacency inputs, for example, have no engine primitive in this switch, so such a
        // program is dropped and creation fails.
        default:
            ErrorString("GLSL shader program has a geometry shader with unsupported primitive input type");
            api.DeleteProgram(m_Program);
            m_Program = 0;
            return false;
    }
}

// Adds the parameter of a vector uniform. An array gives arraySize + 1 entries: the whole array,
// and each element under the base name with its number. For "foo" of size 2 these are "foo",
// "foo0" and "foo1". baseLength is only read for arrays.
void AddSizedVectorParamGLES(GpuProgramParameters& params, ShaderParamType type, GLuint program, int columns, int location,
                             int arraySize, int cbIndex, const char* propertyName, std::string& nameBuffer, size_t baseLength,
                             PropertyNamesSet* names)
{
    if (arraySize <= 1)
    {
        params.AddVectorParam(location, type, columns, propertyName, cbIndex, names);
        return;
    }
    ApiGLES& api = *gGL;
    // The whole array under its base name, then one entry per element.
    nameBuffer.resize(std::min(baseLength, nameBuffer.size()));
    const std::string baseName = nameBuffer;
    const GLint baseLocation = api.glGetUniformLocation(program, baseName.c_str());
    // GL gives a location for an array's bare name only outside uniform blocks. For a block member
    // the answer is -1, and location already holds its byte offset, which is used instead.
    params.AddVectorParam(baseLocation != -1 ? baseLocation : location, type, 0, baseName.c_str(), cbIndex, names);
    for (int k = 0; k < arraySize; ++k)
    {
        GLint l;
        // In a block the elements are found by arithmetic: with the array at offset 32, element 2
        // is at 32 + 16 * 2 = 64. Outside a block, GL is asked for each element by its bracketed
        // name.
        if (baseLocation == -1)
            l = location + 16 * k;  // block members: 16 bytes an element
        else
            l = api.glGetUniformLocation(program, (baseName + "[" + std::to_string(k) + "]").c_str());
        params.AddVectorParam(l, type, columns, (baseName + std::to_string(k)).c_str(), cbIndex, names);
    }
}

// The matrix form of AddSizedVectorParamGLES. An array gets entries for its elements only, none
// for the array as a whole.
void AddSizedMatrixParamGLES(GpuProgramParameters& params, GLuint program, int rows, int columns, int location, int arraySize,
                             int cbIndex, const char* propertyName, std::string& nameBuffer, size_t baseLength,
                             PropertyNamesSet* names)
{
    if (arraySize <= 1)
    {
        params.AddMatrixParam(location, kShaderParamFloat, propertyName, rows, columns, cbIndex, names);
        return;
    }
    ApiGLES& api = *gGL;
    nameBuffer.resize(std::min(baseLength, nameBuffer.size()));
    const std::string baseName = nameBuffer;
    for (int k = 0; k < arraySize; ++k)
        params.AddMatrixParam(api.glGetUniformLocation(program, (baseName + "[" + std::to_string(k) + "]").c_str()),
                              kShaderParamFloat, (baseName + std::to_string(k)).c_str(), rows, columns, cbIndex, names);
}

namespace
{
// Room for the longest uniform or block name read back from GL.
constexpr GLsizei kUniformNameCapacity = 1024;
// A uniform's name is read this much short of the buffer.
constexpr GLsizei kUniformNameReserve = 8;
// GL's own uniforms ("gl_...") are set by GL, never by a parameter.
constexpr char kBuiltinUniformPrefix[] = "gl_";
// The largest array a parameter may be (kArraySizeTooLargeMessage).
constexpr GLint kMaxUniformArraySize = 99;
// The "[0]" GL ends an array's name with.
constexpr size_t kArrayNameSuffixLength = 3;

// Block i always uses binding point i.
void FillConstantBuffersGLES(ApiGLES& api, GLuint program, GpuProgramParameters& params, char* name, GLsizei nameCapacity)
{
    // Emptied first, so that filling the same parameters again does not list the blocks twice.
    params.GetConstantBuffers().clear();
    GLint blocks = 0;
    api.glGetProgramiv(program, GL_ACTIVE_UNIFORM_BLOCKS, &blocks);
    for (GLint i = 0; i < blocks; ++i)
    {
        GLsizei length = 0;
        api.glGetActiveUniformBlockName(program, i, nameCapacity, &length, name);
        GLint size = 0;
        api.glGetActiveUniformBlockiv(program, i, GL_UNIFORM_BLOCK_DATA_SIZE, &size);
        // Blocks whose shader names no binding all start at point 0 and would read the same
        // buffer; giving each its own index keeps them apart. The same number is stored as the
        // parameter's bind index.
        api.glUniformBlockBinding(program, i, i);
        params.AddConstantBuffer(name, size, i);
    }
}

// Where a uniform is set: its location, or (a member of a uniform block) its offset in block
// cbIndex.
struct UniformPlace
{
    GLint location;
    int cbIndex;
};

// GL gives no location to a member of a uniform block, so -1 leads to the second query. A member
// at byte 32 of block 1 comes back as location 32, cbIndex 1; a plain uniform keeps its GL
// location with cbIndex -1.
UniformPlace FindUniformGLES(ApiGLES& api, const GraphicsCaps& caps, GLuint program, GLint uniform, const char* name)
{
    UniformPlace place{api.glGetUniformLocation(program, name), -1};
    if (place.location == -1 && caps.gles.hasUniformBuffers)
    {
        const GLuint index = static_cast<GLuint>(uniform);
        GLint offset = -1, block = -1;
        api.glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_OFFSET, &offset);
        api.glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_BLOCK_INDEX, &block);
        place.location = offset;
        place.cbIndex = block;
        // An atomic counter is in no block: its index is that of its counter buffer. ES asks it
        // as a property of the uniform resource (whose index is the active uniform's); the
        // uniform query refuses the name.
        if (block < 0 && caps.hasComputeShaders)
        {
            const GLenum prop = GL_ATOMIC_COUNTER_BUFFER_INDEX;
            GLint counterBuffer = -1;
            api.glGetProgramResourceiv(program, GL_UNIFORM, index, 1, &prop, 1, nullptr, &counterBuffer);
            // For a counter, cbIndex is thus an index into the list FillAtomicCounterBuffersGLES
            // builds, not a uniform block, and location is its offset in that counter buffer.
            place.cbIndex = counterBuffer;
        }
    }
    return place;
}

// The binding point of each atomic-counter buffer, in GL's resource order.
void FillAtomicCounterBuffersGLES(ApiGLES& api, GLuint program, GpuProgramParameters& params)
{
    std::vector<int>& bindings = params.GetAtomicCounterBuffers();
    bindings.clear();
    GLint buffers = 0;
    api.glGetProgramInterfaceiv(program, GL_ATOMIC_COUNTER_BUFFER, GL_ACTIVE_RESOURCES, &buffers);
    for (GLint i = 0; i < buffers; ++i)
    {
        const GLenum prop = GL_BUFFER_BINDING;
        GLint binding = -1;
        api.glGetProgramResourceiv(program, GL_ATOMIC_COUNTER_BUFFER, static_cast<GLuint>(i), 1, &prop, 1, nullptr, &binding);
        // Pushed even when the query left -1, so that an entry's position stays equal to GL's
        // index of the buffer.
        bindings.push_back(binding);
    }
}

// The hidden counter of a storage buffer: an atomic counter named after the block with
// "_counter" appended.
struct CounterCandidateGLES
{
    // The interned id of the storage block's name, without the suffix, so matching a block is a
    // comparison of integers.
    int name;
    ComputeBufferCounter counter;
};
constexpr char kCounterSuffix[] = "_counter";
// The terminating zero is taken off, leaving 8.
constexpr size_t kCounterSuffixLength = sizeof(kCounterSuffix) - 1;

void AddCounterCandidateGLES(const GpuProgramParameters& params, const std::string& name, const UniformPlace& place,
                             std::vector<CounterCandidateGLES>& candidates)
{
    // A name that is nothing but the suffix is refused as well, since no block name would be left.
    // "Particles_counter" has 17 characters, of which the first 9, "Particles", name the block.
    if (name.size() <= kCounterSuffixLength || name.compare(name.size() - kCounterSuffixLength, kCounterSuffixLength, kCounterSuffix) != 0)
        return;
    const std::vector<int>& buffers = params.GetAtomicCounterBuffers();
    CounterCandidateGLES candidate;
    candidate.name = InternShaderPropertyName(name.substr(0, name.size() - kCounterSuffixLength).c_str());
    // Turns the buffer's index into its binding point; an index outside the list gives -1, meaning
    // no binding.
    candidate.counter.bindpoint = place.cbIndex >= 0 && place.cbIndex < static_cast<int>(buffers.size()) ? buffers[place.cbIndex] : -1;
    candidate.counter.offset = place.location;
    candidates.push_back(candidate);
}

// The length of an array's base name (its elements are named after it); arraySize is brought
// into the supported range, and is 1 for a uniform that is no array.
size_t ClampUniformArrayGLES(const char* name, const std::string& propertyName, GLint& arraySize)
{
    // Tells whether the name itself ends in "[0]". For "foo[0]" the base length is 6 - 3 = 3; a
    // name without the suffix is its own base.
    bool nameIsArray = false;
    if (!IsShaderParameterArray(name, std::strlen(name), arraySize, &nameIsArray))
    {
        arraySize = 1;
        return 0;
    }
    // An array of 120 is logged and cut to 99, so elements 0 to 98 get parameters and the rest do
    // not; the program stays usable.
    if (arraySize > kMaxUniformArraySize)
    {
        ErrorString(kArraySizeTooLargeMessage);
        arraySize = kMaxUniformArraySize;
    }
    return nameIsArray ? propertyName.size() - kArrayNameSuffixLength : propertyName.size();
}

// The parameter of a uniform of GL type `type`; samplers take the next texture unit. Types no
// parameter is made for are left out.
void AddUniformParamGLES(ApiGLES& api, GpuProgramParameters& params, GLuint program, GLenum type, const UniformPlace& place,
                         int arraySize, const std::string& propertyName, size_t baseLength, PropertyNamesSet* names,
                         std::vector<CounterCandidateGLES>& counters)
{
    const GLint location = place.location;
    const int cbIndex = place.cbIndex;
    // A working copy for the sized helpers, which cut it down to the base name; propertyName
    // itself stays whole.
    std::string nameBuffer = propertyName;
    auto vector = [&](ShaderParamType t, int columns) {
        AddSizedVectorParamGLES(params, t, program, columns, location, arraySize, cbIndex, propertyName.c_str(), nameBuffer,
                                baseLength, names);
    };
    auto matrix = [&](int n) {
        AddSizedMatrixParamGLES(params, program, n, n, location, arraySize, cbIndex, propertyName.c_str(), nameBuffer,
                                baseLength, names);
    };
    switch (type)
    {
        case GL_FLOAT: vector(kShaderParamFloat, 1); break;
        case GL_FLOAT_VEC2: vector(kShaderParamFloat, 2); break;
        case GL_FLOAT_VEC3: vector(kShaderParamFloat, 3); break;
        case GL_FLOAT_VEC4: vector(kShaderParamFloat, 4); break;
        case GL_INT: vector(kShaderParamInt, 1); break;
        case GL_INT_VEC2: vector(kShaderParamInt, 2); break;
        case GL_INT_VEC3: vector(kShaderParamInt, 3); break;
        case GL_INT_VEC4: vector(kShaderParamInt, 4); break;
        case GL_UNSIGNED_INT: vector(kShaderParamUInt, 1); break;
        case GL_UNSIGNED_INT_VEC2: vector(kShaderParamUInt, 2); break;
        case GL_UNSIGNED_INT_VEC3: vector(kShaderParamUInt, 3); break;
        case GL_UNSIGNED_INT_VEC4: vector(kShaderParamUInt, 4); break;
        case GL_BOOL: vector(kShaderParamBool, 1); break;
        case GL_BOOL_VEC2: vector(kShaderParamBool, 2); break;
        case GL_BOOL_VEC3: vector(kShaderParamBool, 3); break;
        case GL_BOOL_VEC4: vector(kShaderParamBool, 4); break;
        case GL_FLOAT_MAT3: matrix(3); break;
        case GL_FLOAT_MAT4: matrix(4); break;
        case GL_SAMPLER_2D:
        case GL_SAMPLER_2D_SHADOW:
        case GL_SAMPLER_3D:
        case GL_SAMPLER_CUBE:
        case GL_SAMPLER_CUBE_SHADOW:
        {
            // Units in the order GL reports the samplers; an array of samplers is one parameter.
            const int unit = static_cast<int>(params.GetTextureParams().size());
            // glUniform1i writes to the current program, so the program must be bound before
            // reflection starts. The assignment is made once here and is kept by the program.
            api.glUniform1i(location, unit);
            const TextureDimension dim =
                type == GL_SAMPLER_3D ? kTexDim3D : ((type == GL_SAMPLER_CUBE || type == GL_SAMPLER_CUBE_SHADOW) ? kTexDimCUBE : kTexDim2D);
            // Adding the parameter is also what moves the next sampler to the next unit, because
            // the unit is the size of this list: the third sampler finds two entries and gets unit
            // 2.
            params.AddTextureParam(unit, -1, propertyName.c_str(), dim, names);
            break;
        }
        // Set aside instead of becoming a parameter: the storage block it belongs to is only
        // visited after the uniforms are done.
        case GL_UNSIGNED_INT_ATOMIC_COUNTER:
            if (GetGraphicsCaps().hasComputeShaders)
                AddCounterCandidateGLES(params, propertyName, place, counters);
            break;
        case GL_IMAGE_2D:
        case GL_IMAGE_3D:
        case GL_IMAGE_CUBE:
        case GL_IMAGE_2D_ARRAY:
        case GL_INT_IMAGE_2D:
        case GL_INT_IMAGE_3D:
        case GL_INT_IMAGE_CUBE:
        case GL_UNSIGNED_INT_IMAGE_2D:
        case GL_UNSIGNED_INT_IMAGE_3D:
        case GL_UNSIGNED_INT_IMAGE_CUBE:
        case GL_UNSIGNED_INT_IMAGE_2D_ARRAY:
        {
            // The unit the shader's binding layout gave the image.
            GLint unit = 0;
            api.glGetUniformiv(program, location, &unit);
            params.AddImageParam(unit, propertyName.c_str(), names);
            break;
        }
        default:
            break;
    }
}
}

// Visits the storage blocks that have a binding. The name passed to visit lives in a buffer that
// the next block overwrites, so a visitor that needs it later must copy it.
void ForEachStorageBlockGLES(ApiGLES& api, GLuint program, const std::function<void(const char* name, int binding)>& visit)
{
    char name[kUniformNameCapacity];
    GLint blocks = 0;
    api.glGetProgramInterfaceiv(program, GL_SHADER_STORAGE_BLOCK, GL_ACTIVE_RESOURCES, &blocks);
    for (GLint i = 0; i < blocks; ++i)
    {
        GLsizei length = 0;
        // Cleared for each block, so a query that writes nothing cannot leave the previous block's
        // name in place.
        name[0] = 0;
        api.glGetProgramResourceName(program, GL_SHADER_STORAGE_BLOCK, static_cast<GLuint>(i), sizeof(name), &length, name);
        const GLenum prop = GL_BUFFER_BINDING;
        GLint binding = -1;
        api.glGetProgramResourceiv(program, GL_SHADER_STORAGE_BLOCK, static_cast<GLuint>(i), 1, &prop, 1, nullptr, &binding);
        if (binding >= 0)
            visit(name, binding);
    }
}

// Reflects a linked program, which must be current because sampler units are set along the way.
// Order matters: counter buffers are listed before the uniforms that index them, and storage
// blocks come last because they look up the counters collected from the uniforms.
void FillParamsBaseGLES(GLuint program, GpuProgramParameters& params, PropertyNamesSet* names)
{
    ApiGLES& api = *gGL;
    const GraphicsCaps& caps = GetGraphicsCaps();
    char name[kUniformNameCapacity];
    if (caps.gles.hasUniformBuffers)
        FillConstantBuffersGLES(api, program, params, name, sizeof(name));
    if (caps.hasComputeShaders)
        FillAtomicCounterBuffersGLES(api, program, params);
    std::vector<CounterCandidateGLES> counters;
    GLint uniforms = 0;
    api.glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &uniforms);
    for (GLint i = 0; i < uniforms; ++i)
    {
        GLsizei length = 0;
        GLint arraySize = 0;
        GLenum type = 0;
        api.glGetActiveUniform(program, i, sizeof(name) - kUniformNameReserve, &length, &arraySize, &type, name);
        if (std::strncmp(name, kBuiltinUniformPrefix, sizeof(kBuiltinUniformPrefix) - 1) == 0)
            continue;
        const char* remapped = GetGLSLPropertyNameRemapGLES(name);
        // Two names are carried from here on: the raw one, the only one GL knows, for queries, and
        // the property name under which the engine finds the parameter.
        const std::string propertyName = remapped ? remapped : name;
        const UniformPlace place = FindUniformGLES(api, caps, program, i, name);
        const size_t baseLength = ClampUniformArrayGLES(name, propertyName, arraySize);
        AddUniformParamGLES(api, params, program, type, place, arraySize, propertyName, baseLength, names, counters);
    }
    // A vertex or fragment stage may read compute buffers too: each storage block is a buffer
    // parameter named after the block, filled from the material or the global properties, with
    // the hidden counter the program declares for it.
    if (caps.hasComputeShaders)
        ForEachStorageBlockGLES(api, program, [&](const char* blockName, int binding) {
            const int id = InternShaderPropertyName(blockName);
            ComputeBufferCounter counter;
            counter.offset = 0;
            // The first counter of that name wins; a block without one keeps the counter's initial
            // values.
            for (const CounterCandidateGLES& candidate : counters)
                if (candidate.name == id)
                {
                    counter = candidate.counter;
                    break;
                }
            params.AddBufferParam(binding, blockName, names, counter.bindpoint, counter.offset);
        });
}

void GlslGpuProgramGLES::FillParams(GpuProgramParameters& params, PropertyNamesSet* names)
{
    if (m_Program == 0)
        return;
    // Binding through the device state keeps its record of the current program true; a direct bind
    // is used only where no device state exists. The last two arguments say no tessellation, as
    // nothing is drawn here.
    if (g_DeviceStateGLES)
        gles::UseGLSLProgram(*g_DeviceStateGLES, m_Program, false, 0);
    else
        gGL->BindProgram(m_Program);
    FillParamsBaseGLES(m_Program, params, names);
    // Tells the device the size of each constant buffer by name, so they are known before the
    // first apply.
    if (IsGfxDevice())
        for (const ConstantBuffer& cb : params.GetConstantBuffers())
            GetGfxDevice().SetConstantBufferInfo(cb.m_Name, cb.m_Size);
    // Comes last, when no more parameters will be added.
    params.MakeReady();
}

// Makes one slot of four words per location, up to the highest location of a single vector.
// Locations 0, 3 and 7 give 8 slots and 32 words, with the gaps left unused. Arrays and matrices
// are not counted, as they are uploaded without the cache.
void UniformCacheGLES::Create(const GpuProgramParameters& params)
{
    int slotCount = 0;
    for (const ValueParameter& p : params.GetValueParamsNoReady())
        if (p.m_RowCount == 1 && p.m_ArraySize == 1 && !p.m_IsMatrix)
            slotCount = std::max(slotCount, p.m_Index + 1);
    count = static_cast<size_t>(slotCount);
    // As a float this bit pattern is a NaN, so the first ordinary value set never matches and does
    // reach GL.
    slots.assign(count * 4, 0xFFFFFFFFu);
}

// With a count of 0, CachedUniform turns down each location, so a late call cannot touch the freed
// slots.
void UniformCacheGLES::Destroy()
{
    slots.clear();
    slots.shrink_to_fit();
    count = 0;
}

namespace
{
// Uploads a vector of N components only when it differs from the last one sent to that location.
// The cache must belong to the program now current, since GL keeps uniform values per program.
// values must hold four readable floats whatever N is, because the integer paths convert four.
template<int N>
void CachedUniform(UniformCacheGLES& cache, ShaderParamType type, int location, const float* values)
{
    // A location the cache does not cover (never reflected as a single vector) would index past it.
    if (location < 0 || static_cast<size_t>(location) >= cache.count)
        return;
    uint32_t* slot = &cache.slots[static_cast<size_t>(location) * 4];
    // Compares bits, not numbers: 0.0 and -0.0 count as different, which costs an upload but never
    // loses one. Only the first N words of the slot take part.
    if (std::memcmp(slot, values, N * 4) == 0)
        return;
    std::memcpy(slot, values, N * 4);
    ApiGLES& api = *gGL;
    if (type == kShaderParamFloat || type == kShaderParamHalf)
    {
        if (N == 1) api.glUniform1fv(location, 1, values);
        else if (N == 2) api.glUniform2fv(location, 1, values);
        else if (N == 3) api.glUniform3fv(location, 1, values);
        else api.glUniform4fv(location, 1, values);
        return;
    }
    if (type == kShaderParamUInt)
    {
        // Values arrive as floats whatever the GLSL type. Negative ones become 0, because
        // converting a negative float to an unsigned integer is undefined in C++.
        GLuint u[4];
        for (int i = 0; i < 4; ++i)
            u[i] = values[i] > 0.0f ? static_cast<GLuint>(values[i]) : 0u;
        if (N == 1) api.glUniform1uiv(location, 1, u);
        else if (N == 2) api.glUniform2uiv(location, 1, u);
        else if (N == 3) api.glUniform3uiv(location, 1, u);
        else api.glUniform4uiv(location, 1, u);
        return;
    }
    // Signed integers and booleans both end here, as GL takes integer calls for bool uniforms. The
    // conversion drops the fraction: 2.7 gives 2 and -2.7 gives -2.
    GLint ints[4];
    for (int i = 0; i < 4; ++i)
        ints[i] = static_cast<GLint>(values[i]);
    if (N == 1) api.glUniform1iv(location, 1, ints);
    else if (N == 2) api.glUniform2iv(location, 1, ints);
    else if (N == 3) api.glUniform3iv(location, 1, ints);
    else api.glUniform4iv(location, 1, ints);
}
}

// Plain functions over the template, one per component count, so that callers pick by column count
// at run time.
void CachedUniform1(UniformCacheGLES& cache, ShaderParamType type, int location, const float* values) { CachedUniform<1>(cache, type, location, values); }
void CachedUniform2(UniformCacheGLES& cache, ShaderParamType type, int location, const float* values) { CachedUniform<2>(cache, type, location, values); }
void CachedUniform3(UniformCacheGLES& cache, ShaderParamType type, int location, const float* values) { CachedUniform<3>(cache, type, location, values); }
void CachedUniform4(UniformCacheGLES& cache, ShaderParamType type, int location, const float* values) { CachedUniform<4>(cache, type, location, values); }

const std::string& GetShaderCachePathGLES()
{
    static const std::string none;
    return none;
}

void ClearShaderCacheGLES()
{
    // Nothing sets a cache folder: program binaries are never stored.
    if (GetShaderCachePathGLES().empty())
        return;
}

// Binds the program and consumes its section of the recorded buffer: loose values, then the values
// of each constant buffer, then textures, then storage buffers up to an end marker. Returns the
// position after the marker, or null when there is no program, no buffer, or a value section
// cannot be read. Storage buffers are not bound here but appended to storage for the caller.
const uint8_t* GlslGpuProgramGLES::ApplyGpuProgramGLES(const GpuProgramParameters& params, const uint8_t* buffer,
                                                       ConstantBuffersGLES* cbs, std::vector<DrawStorageBufferGLES>* storage)
{
    if (m_Program == 0 || !buffer)
        return nullptr;
    ApiGLES& api = *gGL;
    // Through the device state where a device exists: a switch makes the per-draw matrices dirty.
    if (g_DeviceStateGLES)
        gles::UseGLSLProgram(*g_DeviceStateGLES, m_Program, HasTessellation(), m_PatchVertices);
    else
        api.BindProgram(m_Program);
    // Every value section: the default group first, then one per constant buffer. Reading only
    // the first would take the block values for the texture count.
    const auto ignoreMismatch = [](int32_t) {};
    buffer = ForEachValueRecord(buffer, params.GetValueParamsNoReady(), [&](const ValueParameter& p, const uint8_t* value) {
        float values[16];
        const bool big = p.m_IsMatrix || p.m_ArraySize > 1;
        // A matrix or array record supplies 64 bytes here and a single vector 16, whatever its
        // column count, so values has four floats ready for the cached calls.
        std::memcpy(values, value, big ? 64 : 16);
        if (!big)
        {
            switch (p.m_ColCount)
            {
                case 1: CachedUniform1(m_UniformCache, p.m_Type, p.m_Index, values); break;
                case 2: CachedUniform2(m_UniformCache, p.m_Type, p.m_Index, values); break;
                case 3: CachedUniform3(m_UniformCache, p.m_Type, p.m_Index, values); break;
                case 4: CachedUniform4(m_UniformCache, p.m_Type, p.m_Index, values); break;
                default: break;
            }
        }
        else if (p.m_IsMatrix && p.m_RowCount == 3)
        {
            // The record keeps four floats per column, while GL wants a 3x3 matrix packed in nine,
            // so elements 3, 7 and 11 are left out.
            const float m3[9] = {values[0], values[1], values[2], values[4], values[5], values[6], values[8], values[9], values[10]};
            api.glUniformMatrix3fv(p.m_Index, 1, GL_FALSE, m3);
        }
        else if (p.m_IsMatrix)
            api.glUniformMatrix4fv(p.m_Index, 1, GL_FALSE, values);
        else
            api.glUniform4fv(p.m_Index, 1, values);
    }, ignoreMismatch);
    if (buffer == nullptr)
        return nullptr;
    for (const ConstantBuffer& cb : params.GetConstantBuffers())
    {
        // A handle of -1 means the values have nowhere to go. The records are still walked,
        // because the sections after them are found only by moving past these.
        const int handle = cbs ? cbs->FindAndBindCB(cb.m_Name, cb.m_BindIndex, cb.m_Size) : -1;
        buffer = ForEachValueRecord(buffer, cb.m_ValueParams, [&](const ValueParameter& p, const uint8_t* value) {
            const bool big = p.m_IsMatrix || p.m_ArraySize > 1;
            // A matrix with 4 rows takes 64 bytes, one with 3 rows 48, and a vector of three
            // components 12; a column count of 0 is treated as one component.
            const int bytes = p.m_IsMatrix ? 4 * p.m_RowCount * 4 : (big ? 16 * p.m_ArraySize : 4 * std::max<int>(p.m_ColCount, 1));
            if (handle >= 0)
                cbs->SetCBConstant(handle, p.m_Index, value, std::min(bytes, big ? 64 : 16));
        }, ignoreMismatch);
        if (buffer == nullptr)
            return nullptr;
    }
    if (IsGfxDevice())
        buffer = SetTextureParametersOnGfxDevice(buffer, GetGfxDevice(), kShaderFragment, params);
    else
    {
        // With no device to take the textures, the section is stepped over: a count, then that
        // many records. A negative count is treated as zero so the position never moves backwards.
        int32_t count;
        std::memcpy(&count, buffer, 4);
        buffer += 4 + std::max(count, 0) * sizeof(GfxTextureParam);
    }
    for (;;)
    {
        int32_t index;
        // Read by memcpy because the position in a byte buffer need not be aligned for an integer.
        std::memcpy(&index, buffer, 4);
        buffer += 4;
        // Tested before the id is read, because the marker stands alone with no id after it.
        if (index == kGpuParamEndMarker)
            break;
        int32_t id;
        std::memcpy(&id, buffer, 4);
        buffer += 4;
        const std::vector<BufferParameter>& buffers = params.GetBufferParams();
        // The index selects a reflected buffer parameter and is not itself a binding point. A pair
        // that is out of range, has id 0 or has no list to go to is dropped, but its eight bytes
        // are already consumed, so the walk stays in step.
        if (storage && index >= 0 && index < static_cast<int32_t>(buffers.size()) && id != 0)
        {
            ComputeBufferCounter counter;
            counter.bindpoint = buffers[index].m_Value0;
            counter.offset = buffers[index].m_Value1;
            // Appended without clearing, so entries already in the list are kept.
            storage->push_back(DrawStorageBufferGLES{buffers[index].m_Index, ComputeBufferID(id), counter});
        }
    }
    return buffer;
}

// Null only means there is no GL API yet. A shader that failed to compile still gives an object,
// marked unsupported, so a non-null result does not mean it can be drawn with.
GpuProgram* CreateGlslGpuProgramGLES(ShaderGpuProgramType type, const std::string& code, CreateGpuProgramOutput& output)
{
    if (!gGL)
        return nullptr;
    return new GlslGpuProgramGLES(type, code, output);
}
