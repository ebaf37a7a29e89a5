#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"

#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"

#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/ConstantBuffersGLES.h"
#include "Runtime/Logging/LogAssert.h"

const char* const kArraySizeTooLargeMessage = "GLSL: array sizes larger than 99 not supported";

namespace
{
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

struct AttributeRow
{
    const char* names[2];
    int location;
    const char* channel;
    int component;
};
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

std::string Trim(const std::string& s)
{
    const size_t b = s.find_first_not_of(" \n\t");
    if (b == std::string::npos)
        return std::string();
    const size_t e = s.find_last_not_of(" \n\t");
    return s.substr(b, e - b + 1);
}

size_t CountOf(const std::string& s, const char* what)
{
    size_t n = 0;
    for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1))
        ++n;
    return n;
}
}

const char* GlslGpuProgramGLES::GetGLSLPropertyNameRemap(const char* name)
{
    for (const Remap& r : kRemaps)
        if (std::strcmp(r.glsl, name) == 0)
            return r.engine;
    if (std::strncmp(name, "hlslcc_zcmp", 11) == 0)
        return name + 11;
    return nullptr;
}

bool BindVProgAttributes(const std::string& source, ChannelAssigns& channels, GLuint program)
{
    ApiGLES& api = *gGL;
    const int maxAttribs = GetGraphicsCaps().gles.maxVertexAttribs;
    for (const AttributeRow& row : kAttributes)
        for (const char* name : row.names)
        {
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

GlslGpuProgramGLES::GlslGpuProgramGLES(ShaderGpuProgramType type, const std::string& code, CreateGpuProgramOutput& output)
{
    m_GpuProgramType = type;
    if (code.empty())
        return;
    m_NotSupported = true;
    if (!Create(code, output.CreateChannelAssigns()))
    {
        printf_console("Note: Creation of internal variant of shader '%s' failed.\n", "<unknown>");
        return;
    }
    GpuProgramParameters& params = output.CreateParams();
    FillParams(params);
    CreateUniformCache(params);
    if (static_cast<int>(params.GetTextureParams().size()) > GetGraphicsCaps().maxTexUnits)
    {
        printf_console("Warning: Shader '%s' exceeds the number of texture image units, marking as unsupported.\n", "<unknown>");
        return;
    }
    m_NotSupported = false;
}

GlslGpuProgramGLES::~GlslGpuProgramGLES()
{
    if (!gGL)
        return;
    for (GLuint& s : m_Shaders)
        gGL->DeleteShader(s);
    gGL->DeleteProgram(m_Program);
}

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
    auto join = [&](const std::string& stage) { return Trim(shared + stage); };
    return CompileProgram(join(vertex), join(fragment), channels);
}

bool GlslGpuProgramGLES::CompileProgram(const std::string& vertexSource, const std::string& fragmentSource,
                                        ChannelAssigns& channels)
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
    std::string fragment = fragmentSource;
    if (!fragment.empty())
    {
        if (g.featureLevel == kGfxLevelES2 && fragment.find("precision highp float") == std::string::npos &&
            fragment.find("precision mediump float") == std::string::npos)
        {
            size_t at = 0;
            while (at < fragment.size())
            {
                const size_t lineStart = fragment.find_first_not_of(" \t\r\n", at);
                if (lineStart == std::string::npos || fragment[lineStart] != '#')
                {
                    at = lineStart == std::string::npos ? fragment.size() : lineStart;
                    break;
                }
                const size_t end = fragment.find('\n', lineStart);
                at = end == std::string::npos ? fragment.size() : end + 1;
            }
            fragment.insert(at, g.useHighpDefaultInFragment ? "precision highp float;\n" : "precision mediump float;\n");
        }
        m_Shaders[1] = api.CreateShader(gl::kFragmentShaderStage, fragment.c_str());
    }
    if (m_Shaders[0] && !api.CheckShader(m_Shaders[0], vertexSource.c_str(), gl::kVertexShaderStage))
        return false;
    if (m_Shaders[1] && !api.CheckShader(m_Shaders[1], fragment.c_str(), gl::kFragmentShaderStage))
        return false;
    m_Program = api.CreateGraphicsProgram(m_Shaders[0], 0, 0, 0, m_Shaders[1]);
    BindVProgAttributes(vertexSource, channels, m_Program);
    api.LinkProgram(m_Program);
    if (!api.CheckProgram(m_Program))
    {
        m_Program = 0;
        return false;
    }
    return true;
}

void GlslGpuProgramGLES::FillParams(GpuProgramParameters& params)
{
    if (m_Program == 0)
        return;
    ApiGLES& api = *gGL;
    const GraphicsCaps& caps = GetGraphicsCaps();
    api.BindProgram(m_Program);
    char name[1024];
    if (caps.gles.hasUniformBuffers)
    {
        params.GetConstantBuffers().clear();
        GLint blocks = 0;
        api.glGetProgramiv(m_Program, GL_ACTIVE_UNIFORM_BLOCKS, &blocks);
        for (GLint i = 0; i < blocks; ++i)
        {
            GLsizei length = 0;
            api.glGetActiveUniformBlockName(m_Program, i, sizeof(name), &length, name);
            GLint size = 0;
            api.glGetActiveUniformBlockiv(m_Program, i, GL_UNIFORM_BLOCK_DATA_SIZE, &size);
            api.glUniformBlockBinding(m_Program, i, i);
            params.AddConstantBuffer(name, size, i);
        }
    }
    GLint uniforms = 0;
    api.glGetProgramiv(m_Program, GL_ACTIVE_UNIFORMS, &uniforms);
    for (GLint i = 0; i < uniforms; ++i)
    {
        GLsizei length = 0;
        GLint arraySize = 0;
        GLenum type = 0;
        api.glGetActiveUniform(m_Program, i, sizeof(name) - 8, &length, &arraySize, &type, name);
        if (std::strncmp(name, "gl_", 3) == 0)
            continue;
        const char* remapped = GetGLSLPropertyNameRemap(name);
        std::string propertyName = remapped ? remapped : name;
        GLint location = api.glGetUniformLocation(m_Program, name);
        int cbIndex = -1;
        if (location == -1 && caps.gles.hasUniformBuffers)
        {
            const GLuint index = static_cast<GLuint>(i);
            GLint offset = -1, block = -1;
            api.glGetActiveUniformsiv(m_Program, 1, &index, GL_UNIFORM_OFFSET, &offset);
            api.glGetActiveUniformsiv(m_Program, 1, &index, GL_UNIFORM_BLOCK_INDEX, &block);
            location = offset;
            cbIndex = block;
        }
        bool nameIsArray = false;
        const bool isArray = IsShaderParameterArray(name, std::strlen(name), arraySize, &nameIsArray);
        std::string baseName = propertyName;
        if (isArray)
        {
            if (arraySize > 99)
            {
                ErrorString(kArraySizeTooLargeMessage);
                arraySize = 99;
            }
            if (nameIsArray)
                baseName = propertyName.substr(0, propertyName.size() - 3);
        }
        auto addVector = [&](ShaderParamType t, int columns) {
            if (!isArray || arraySize <= 1)
            {
                params.AddVectorParam(location, t, columns, propertyName.c_str(), cbIndex, nullptr);
                return;
            }
            // The whole array under its base name, then one entry per element.
            const GLint baseLocation = api.glGetUniformLocation(m_Program, baseName.c_str());
            params.AddVectorParam(baseLocation != -1 ? baseLocation : location, t, 0, baseName.c_str(), cbIndex, nullptr);
            for (int k = 0; k < arraySize; ++k)
            {
                const std::string element = baseName + "[" + std::to_string(k) + "]";
                GLint l = api.glGetUniformLocation(m_Program, element.c_str());
                if (baseLocation == -1)
                    l = location + 16 * k;
                params.AddVectorParam(l, t, columns, (baseName + std::to_string(k)).c_str(), cbIndex, nullptr);
            }
        };
        auto addMatrix = [&](int n) {
            if (!isArray || arraySize <= 1)
            {
                params.AddMatrixParam(location, kShaderParamFloat, propertyName.c_str(), n, n, cbIndex, nullptr);
                return;
            }
            for (int k = 0; k < arraySize; ++k)
            {
                const std::string element = baseName + "[" + std::to_string(k) + "]";
                params.AddMatrixParam(api.glGetUniformLocation(m_Program, element.c_str()), kShaderParamFloat,
                                      (baseName + std::to_string(k)).c_str(), n, n, cbIndex, nullptr);
            }
        };
        switch (type)
        {
            case GL_FLOAT: addVector(kShaderParamFloat, 1); break;
            case GL_FLOAT_VEC2: addVector(kShaderParamFloat, 2); break;
            case GL_FLOAT_VEC3: addVector(kShaderParamFloat, 3); break;
            case GL_FLOAT_VEC4: addVector(kShaderParamFloat, 4); break;
            case GL_INT: addVector(kShaderParamInt, 1); break;
            case GL_INT_VEC2: addVector(kShaderParamInt, 2); break;
            case GL_INT_VEC3: addVector(kShaderParamInt, 3); break;
            case GL_INT_VEC4: addVector(kShaderParamInt, 4); break;
            case GL_UNSIGNED_INT: addVector(kShaderParamUInt, 1); break;
            case GL_BOOL: addVector(kShaderParamBool, 1); break;
            case GL_FLOAT_MAT3: addMatrix(3); break;
            case GL_FLOAT_MAT4: addMatrix(4); break;
            case GL_SAMPLER_2D:
            case GL_SAMPLER_2D_SHADOW:
            case GL_SAMPLER_3D:
            case GL_SAMPLER_CUBE:
            case GL_SAMPLER_CUBE_SHADOW:
            {
                const int unit = static_cast<int>(params.GetTextureParams().size());
                api.glUniform1i(location, unit);
                const TextureDimension dim =
                    type == GL_SAMPLER_3D ? kTexDim3D : ((type == GL_SAMPLER_CUBE || type == GL_SAMPLER_CUBE_SHADOW) ? kTexDimCUBE : kTexDim2D);
                params.AddTextureParam(unit, -1, propertyName.c_str(), dim, nullptr);
                break;
            }
            default:
                break;
        }
    }
    if (IsGfxDevice())
        for (const ConstantBuffer& cb : params.GetConstantBuffers())
            GetGfxDevice().SetConstantBufferInfo(cb.m_Name, cb.m_Size);
    params.MakeReady();
}

void GlslGpuProgramGLES::CreateUniformCache(const GpuProgramParameters& params)
{
    int slots = 0;
    for (const ValueParameter& p : params.GetValueParamsNoReady())
        if (p.m_RowCount == 1 && p.m_ArraySize == 1 && !p.m_IsMatrix)
            slots = std::max(slots, p.m_Index + 1);
    m_UniformCache.assign(static_cast<size_t>(slots) * 4, 0xFFFFFFFFu);
}

void GlslGpuProgramGLES::CachedUniform(int columns, ShaderParamType type, int location, const float* values)
{
    // A location the cache does not cover (never reflected as a single vector) is skipped: it
    // would index past the cache.
    if (location < 0 || static_cast<size_t>(location) >= GetUniformCacheSlots() || columns < 1 || columns > 4)
        return;
    uint32_t* slot = &m_UniformCache[static_cast<size_t>(location) * 4];
    if (std::memcmp(slot, values, columns * 4) == 0)
        return;
    std::memcpy(slot, values, columns * 4);
    ApiGLES& api = *gGL;
    if (type == kShaderParamFloat || type == kShaderParamHalf)
    {
        switch (columns)
        {
            case 1: api.glUniform1fv(location, 1, values); break;
            case 2: api.glUniform2fv(location, 1, values); break;
            case 3: api.glUniform3fv(location, 1, values); break;
            default: api.glUniform4fv(location, 1, values); break;
        }
        return;
    }
    GLint ints[4];
    for (int i = 0; i < 4; ++i)
        ints[i] = static_cast<GLint>(values[i]);
    if (columns == 1)
        api.glUniform1iv(location, 1, ints);
    else
        api.glUniform4iv(location, 1, ints);
}

const uint8_t* GlslGpuProgramGLES::ApplyGpuProgramGLES(const GpuProgramParameters& params, const uint8_t* buffer,
                                                       ConstantBuffersGLES* cbs)
{
    if (m_Program == 0 || !buffer)
        return nullptr;
    ApiGLES& api = *gGL;
    // Through the device state where a device exists: a switch makes the per-draw matrices dirty.
    if (g_DeviceStateGLES)
        gles::UseGLSLProgram(*g_DeviceStateGLES, m_Program, false, 0);
    else
        api.BindProgram(m_Program);
    // Every value section: the default group first, then one per constant buffer. Reading only
    // the first would take the block values for the texture count.
    const std::vector<ValueParameter>& defaults = params.GetValueParamsNoReady();
    for (;;)
    {
        int32_t index;
        std::memcpy(&index, buffer, 4);
        buffer += 4;
        if (index == kGpuParamEndMarker)
            break;
        if (index < 0 || index >= static_cast<int>(defaults.size()))
            return nullptr;  // a buffer that does not match these parameters: stop rather than misread
        const ValueParameter& p = defaults[index];
        float values[16];
        const bool big = p.m_IsMatrix || p.m_ArraySize > 1;
        std::memcpy(values, buffer, big ? 64 : 16);
        buffer += big ? 64 : 16;
        if (!big)
            CachedUniform(p.m_ColCount, p.m_Type, p.m_Index, values);
        else if (p.m_IsMatrix && p.m_RowCount == 3)
        {
            const float m3[9] = {values[0], values[1], values[2], values[4], values[5], values[6], values[8], values[9], values[10]};
            api.glUniformMatrix3fv(p.m_Index, 1, GL_FALSE, m3);
        }
        else if (p.m_IsMatrix)
            api.glUniformMatrix4fv(p.m_Index, 1, GL_FALSE, values);
        else
            api.glUniform4fv(p.m_Index, 1, values);
    }
    for (const ConstantBuffer& cb : params.GetConstantBuffers())
    {
        const int handle = cbs ? cbs->FindAndBindCB(cb.m_Name, cb.m_BindIndex, cb.m_Size) : -1;
        for (;;)
        {
            int32_t index;
            std::memcpy(&index, buffer, 4);
            buffer += 4;
            if (index == kGpuParamEndMarker)
                break;
            if (index < 0 || index >= static_cast<int>(cb.m_ValueParams.size()))
                return nullptr;
            const ValueParameter& p = cb.m_ValueParams[index];
            const bool big = p.m_IsMatrix || p.m_ArraySize > 1;
            const int bytes = p.m_IsMatrix ? 4 * p.m_RowCount * 4 : (big ? 16 * p.m_ArraySize : 4 * std::max<int>(p.m_ColCount, 1));
            if (handle >= 0)
                cbs->SetCBConstant(handle, p.m_Index, buffer, std::min(bytes, big ? 64 : 16));
            buffer += big ? 64 : 16;
        }
    }
    if (IsGfxDevice())
        buffer = SetTextureParametersOnGfxDevice(buffer, GetGfxDevice(), kShaderFragment, params);
    else
    {
        int32_t count;
        std::memcpy(&count, buffer, 4);
        buffer += 4 + std::max(count, 0) * sizeof(GfxTextureParam);
    }
    for (;;)
    {
        int32_t index;
        std::memcpy(&index, buffer, 4);
        buffer += 4;
        if (index == kGpuParamEndMarker)
            break;
        buffer += 4;  // the compute buffer: bound by the compute path, not built here
    }
    return buffer;
}

GpuProgram* CreateGlslGpuProgramGLES(ShaderGpuProgramType type, const std::string& code, CreateGpuProgramOutput& output)
{
    if (!gGL)
        return nullptr;
    return new GlslGpuProgramGLES(type, code, output);
}
