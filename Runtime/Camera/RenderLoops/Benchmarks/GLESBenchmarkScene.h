#pragma once

// What the benchmarks on llvmpipe stand on (header only): the OpenGL ES device on a headless
// context with a back buffer of the asked size, the object model, a headless screen of the same
// size, the render buffer manager, and the content's shaders built as the data builder builds
// them (found by name through a script mapper, as the player finds them). Modules that include
// it define DERUD_CONTENT_DIR.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "PlatformDependent/iPhonePlayer/DerudGLContexts.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Camera/BaseRenderer/RendererScene.h"
#include "Runtime/Camera/Core/RenderManager.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Graphics/GraphicsHelper/GraphicsHelper.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/ScreenManagerHeadless.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Misc/RuntimeStatic.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Assets/ShaderNameRegistry.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderParser/ShaderParseDriver.h"
#include "Tools/ShaderBuilder/ShaderBuilder.h"

// The state of the anchors that blend without depth: no depth test or writes, no culling,
// colour and alpha blended with the same factors.
inline void SetBlendedGLStateWithoutDepth(ApiGLES& gl, int width, int height, GLenum source, GLenum destination)
{
    gl.glViewport(0, 0, width, height);
    gl.glDisable(GL_DEPTH_TEST);
    gl.glDepthMask(GL_FALSE);
    gl.glDisable(GL_CULL_FACE);
    gl.glEnable(GL_BLEND);
    gl.glBlendFuncSeparate(source, destination, source, destination);
}

// The particle program for the anchors' bare GL loops ("Particles/Alpha Blended" over a white texture: vertex colour times
// tint), as the content's shader holds it.
inline const char* const kBareParticleProgram = R"(#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _Color;
out vec4 color;
out vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; color = _glesColor * _Color; uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
in vec4 color;
in vec2 uv;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, uv) * color; }
#endif
)";

// The particle anchors' GL state: the bare particle program drawing with the given matrix over a
// white texture, the quads' index buffer bound, the vertex buffer bound for uploads, alpha blending
// without depth or culling. Vertices hold the position at byte 0, the colour bytes at 24 and the UV at 28.
struct BareParticleDraw
{
    BareParticleDraw(GfxDeviceGLES& device, const std::vector<uint16_t>& indices, const Matrix4x4f& matrix, int width,
                     int height)
        : device(device), gl(device.GetApi())
    {
        CreateGpuProgramOutput output;
        program = device.CreateGpuProgram(kShaderGpuProgramGLES3, kBareParticleProgram, output);
        const GLuint name = static_cast<GlslGpuProgramGLES*>(program)->GetGLProgram();
        position = gl.glGetAttribLocation(name, "_glesVertex");
        color = gl.glGetAttribLocation(name, "_glesColor");
        uv = gl.glGetAttribLocation(name, "_glesMultiTexCoord0");
        gl.glGenVertexArrays(1, &vao);
        gl.glBindVertexArray(vao);
        gl.glGenBuffers(2, buffers);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr)(indices.size() * 2), indices.data(), GL_STATIC_DRAW);
        gl.glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        gl.glGenTextures(1, &white);
        gl.glActiveTexture(GL_TEXTURE0);
        gl.glBindTexture(GL_TEXTURE_2D, white);
        const uint8_t whitePixel[4] = {255, 255, 255, 255};
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        const float tintColor[4] = {1, 1, 1, 1};
        gl.glUseProgram(name);
        gl.glUniformMatrix4fv(gl.glGetUniformLocation(name, "glstate_matrix_mvp"), 1, GL_FALSE, matrix.m_Data);
        gl.glUniform4fv(gl.glGetUniformLocation(name, "_Color"), 1, tintColor);
        gl.glUniform1i(gl.glGetUniformLocation(name, "_MainTex"), 0);
        SetBlendedGLStateWithoutDepth(gl, width, height, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    ~BareParticleDraw()
    {
        gl.glBindVertexArray(0);
        gl.glDeleteVertexArrays(1, &vao);
        gl.glDeleteBuffers(2, buffers);
        gl.glDeleteTextures(1, &white);
        device.DestroyGpuProgram(program);
        device.InvalidateState();
    }
    BareParticleDraw(const BareParticleDraw&) = delete;
    BareParticleDraw& operator=(const BareParticleDraw&) = delete;

    // Points the attributes at the vertices starting `offset` bytes into the vertex buffer.
    void PointAttributes(GLsizei stride, size_t offset)
    {
        gl.glEnableVertexAttribArray((GLuint)position);
        gl.glVertexAttribPointer((GLuint)position, 3, GL_FLOAT, GL_FALSE, stride, (const void*)offset);
        if (color >= 0)
        {
            gl.glEnableVertexAttribArray((GLuint)color);
            gl.glVertexAttribPointer((GLuint)color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, (const void*)(offset + 24));
        }
        if (uv >= 0)
        {
            gl.glEnableVertexAttribArray((GLuint)uv);
            gl.glVertexAttribPointer((GLuint)uv, 2, GL_FLOAT, GL_FALSE, stride, (const void*)(offset + 28));
        }
    }

    GfxDeviceGLES& device;
    ApiGLES& gl;
    GpuProgram* program = nullptr;
    GLint position = -1, color = -1, uv = -1;
    GLuint buffers[2] = {0, 0}, vao = 0, white = 0;
};

// The bare GL loops' pieces, set up as each anchor does by hand and torn down at the end.

// A program of an anchor's bare loop, linked by the device.
struct BareProgram
{
    BareProgram(GfxDeviceGLES& device, const char* code) : device(device), gl(device.GetApi())
    {
        CreateGpuProgramOutput output;
        program = device.CreateGpuProgram(kShaderGpuProgramGLES3, code, output);
        if (program != nullptr)
            name = static_cast<GlslGpuProgramGLES*>(program)->GetGLProgram();
    }
    ~BareProgram()
    {
        if (program != nullptr)
            device.DestroyGpuProgram(program);
    }
    BareProgram(const BareProgram&) = delete;
    BareProgram& operator=(const BareProgram&) = delete;

    GLint Uniform(const char* uniform) const { return gl.glGetUniformLocation(name, uniform); }
    GLint Attribute(const char* attribute) const { return gl.glGetAttribLocation(name, attribute); }

    GfxDeviceGLES& device;
    ApiGLES& gl;
    GpuProgram* program = nullptr;  // null when the code does not link
    GLuint name = 0;
};

// A vertex array with its vertex and index buffers, bound while it lives.
struct BareMesh
{
    BareMesh(ApiGLES& gl, const void* vertices, size_t vertexBytes, const void* indices, size_t indexBytes) : gl(gl)
    {
        gl.glGenVertexArrays(1, &vao);
        gl.glBindVertexArray(vao);
        gl.glGenBuffers(2, buffers);
        gl.glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        gl.glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)vertexBytes, vertices, GL_STATIC_DRAW);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr)indexBytes, indices, GL_STATIC_DRAW);
    }
    ~BareMesh()
    {
        gl.glBindVertexArray(0);
        gl.glDeleteVertexArrays(1, &vao);
        gl.glDeleteBuffers(2, buffers);
    }
    BareMesh(const BareMesh&) = delete;
    BareMesh& operator=(const BareMesh&) = delete;

    // Points `location` (when the program has it) at the bound vertex buffer's values `offset`
    // bytes into each vertex.
    void Attribute(GLint location, GLint components, GLenum type, bool normalized, GLsizei stride, size_t offset)
    {
        if (location < 0)
            return;
        gl.glEnableVertexAttribArray((GLuint)location);
        gl.glVertexAttribPointer((GLuint)location, components, type, normalized ? GL_TRUE : GL_FALSE, stride, (const void*)offset);
    }

    ApiGLES& gl;
    GLuint vao = 0;
    GLuint buffers[2] = {0, 0};
};

// A 2D RGBA texture of the given pixels, bound to unit 0 while it lives.
struct BareTexture
{
    BareTexture(ApiGLES& gl, GLint internalFormat, GLsizei width, GLsizei height, const uint8_t* pixels, GLint filter) : gl(gl)
    {
        gl.glGenTextures(1, &name);
        gl.glActiveTexture(GL_TEXTURE0);
        gl.glBindTexture(GL_TEXTURE_2D, name);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    }
    ~BareTexture() { gl.glDeleteTextures(1, &name); }
    BareTexture(const BareTexture&) = delete;
    BareTexture& operator=(const BareTexture&) = delete;

    ApiGLES& gl;
    GLuint name = 0;
};

// The view of an anchor's camera at `eye` looking down +z: GL cameras look down -z, so the view
// mirrors z and the device's clockwise front faces are the meshes' outside. Without it the
// meshes would sit behind the eye and be clipped away unseen.
inline Matrix4x4f MirroredViewFrom(const Vector3f& eye)
{
    Matrix4x4f mirror, toEye;
    mirror.SetScale(Vector3f(1, 1, -1));
    toEye.SetTranslate(-eye);
    return mirror * toEye;
}

// Objects 0 .. count - 1 in the camera's order for opaque objects of one state: near to far from
// `eye`, ties in scene order. The order is part of the drawing: llvmpipe bins the same triangles
// at another cost when they come in another order.
template <typename Position>
std::vector<int> NearToFar(int count, Position position, const Vector3f& eye)
{
    std::vector<int> order((size_t)count);
    for (int i = 0; i < count; ++i)
        order[(size_t)i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return SqrMagnitude(position(a) - eye) < SqrMagnitude(position(b) - eye); });
    return order;
}

// The device's opaque state: depth test less-or-equal with writes, no blending, back faces culled
// (clockwise fronts).
inline void SetOpaqueGLState(ApiGLES& gl, int width, int height)
{
    gl.glViewport(0, 0, width, height);
    gl.glEnable(GL_DEPTH_TEST);
    gl.glDepthFunc(GL_LEQUAL);
    gl.glDepthMask(GL_TRUE);
    gl.glDisable(GL_BLEND);
    gl.glEnable(GL_CULL_FACE);
    gl.glCullFace(GL_BACK);
    gl.glFrontFace(GL_CW);
}

struct GLESBenchmarkScene
{
    // `beforeShaders`, when given, runs once the device is up and before the content's shaders
    // are built: where a scene widens the device's caps so that the shaders keep the passes it needs.
    GLESBenchmarkScene(int width, int height, void (*beforeShaders)() = nullptr)
    {
        // The run-time initialisation once per program, as the player does it.
        static const bool initialized = (ExecuteInitializations(), true);
        (void)initialized;
        ScreenSize() = {width, height};
        backend.reset(CreateHeadlessGLContextBackend(kHostGraphicsAPIGLES3));
        if (!backend)
            return;
        SetGLContextBackend(backend.get());
        DerudSetupGLContexts(backend.get());
        GfxDeviceGLES::SetHeadlessFramebufferSize(width, height);
        ScopedLogCapture quiet;
        device.reset(static_cast<GfxDeviceGLES*>(CreateGLESGfxDevice(kGfxRendererOpenGLES3x)));
        SetGfxDevice(device.get());
        ConfigureShaderParserForCurrentDevice();
        if (beforeShaders != nullptr)
            beforeShaders();
        ScopedObjectModel::Options options;
        options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
        model = std::make_unique<ScopedObjectModel>(options);
        SetScreenManagerFactory(&MakeScreen);
        InitScreenManager();
        InitRenderBufferManager();
        std::string error;
        if (!BuildContentShaders(DERUD_CONTENT_DIR, built, error))
            return;
        mapper = CreateObjectFromCode<ScriptMapper>();
        for (BuiltShader& b : built)
        {
            b.shader->PrepareParseOfBuildBlock();
            byName[b.declaredName] = b.shader;
            mapper->AddShader(b.shader, b.declaredName);
        }
        for (BuiltShader& b : built)
            ParseShaderIfNeeded(b.shader);
        SetManagerPtrInContext(ManagerContext::kScriptMapper, mapper);
        // The clear shader a camera over a part of the screen clears with, as the player's.
        GraphicsHelper::SetClearShaderForTests(byName["Hidden/InternalClear"]);
        ready = true;
    }

    ~GLESBenchmarkScene()
    {
        if (model)
        {
            GraphicsHelper::SetClearShaderForTests(nullptr);
            CleanupRenderBufferManager();
            SetManagerPtrInContext(ManagerContext::kScriptMapper, nullptr);
            model.reset();
            ReleaseScreenManager();
            SetScreenManagerFactory(nullptr);
        }
        SetGfxDevice(nullptr);
        device.reset();
        if (backend)
        {
            DerudTeardownGLContexts();
            SetGLContextBackend(nullptr);
        }
    }

    GLESBenchmarkScene(const GLESBenchmarkScene&) = delete;
    GLESBenchmarkScene& operator=(const GLESBenchmarkScene&) = delete;

    // One frame of every camera; the device's draw count of it.
    int RenderCamerasOnce()
    {
        device->GetFrameStats().ResetFrame();
        device->BeginFrame();
        GetRenderManager().RenderCameras(0);
        device->EndFrame();
        device->FinishRendering();
        return device->GetFrameStats().GetDrawStats().calls;
    }

    static void RemoveAllRenderers()
    {
        RendererScene& scene = GetRendererScene();
        while (scene.GetNodeCount() > 0)
            scene.RemoveRenderer((int)scene.GetNodeCount() - 1);
    }

    Derud::Material* MakeMaterial(const char* shader, const ColorRGBAf& color)
    {
        Derud::Material* material = Derud::Material::CreateMaterial(*byName[shader], 0);
        DuvoraDod::FastPropertyName name;
        name.Init("_Color");
        material->SetColor(name, color);
        return material;
    }

    std::unique_ptr<GLContextBackend> backend;
    std::unique_ptr<GfxDeviceGLES> device;
    std::unique_ptr<ScopedObjectModel> model;
    std::vector<BuiltShader> built;
    std::map<std::string, Shader*> byName;
    ScriptMapper* mapper = nullptr;
    bool ready = false;  // the device is up and the content's shaders are built

private:
    struct Size
    {
        int width, height;
    };
    static Size& ScreenSize()
    {
        static Size size{256, 256};
        return size;
    }
    static ScreenManager* MakeScreen()
    {
        ScreenManagerHeadless::Display display;
        display.width = ScreenSize().width;
        display.height = ScreenSize().height;
        return DERUD_NEW(ScreenManagerHeadless, kMemManager)(display);
    }
};

// A cube of 24 vertices with face normals: positions and normals interleaved, 36 indices,
// counter-clockwise seen from outside.
struct LitCube
{
    struct Vertex
    {
        float x, y, z, nx, ny, nz;
    };
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;

    LitCube()
    {
        const float n[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (int f = 0; f < 6; ++f)
        {
            const Vector3f normal(n[f][0], n[f][1], n[f][2]);
            // Two axes across the face, so that u x v is the normal.
            const Vector3f u = std::fabs(normal.y) > 0.5f ? Vector3f(0, 0, 1) : Vector3f(0, 1, 0);
            const Vector3f v = Cross(normal, u);
            const Vector3f corners[4] = {normal * 0.5f - u * 0.5f - v * 0.5f, normal * 0.5f + u * 0.5f - v * 0.5f,
                                         normal * 0.5f + u * 0.5f + v * 0.5f, normal * 0.5f - u * 0.5f + v * 0.5f};
            const uint16_t base = (uint16_t)vertices.size();
            for (const Vector3f& c : corners)
                vertices.push_back(Vertex{c.x, c.y, c.z, normal.x, normal.y, normal.z});
            // u x v = -normal with this choice: wind the other way.
            for (uint16_t k : {0, 2, 1, 0, 3, 2})
                indices.push_back((uint16_t)(base + k));
        }
    }

    Mesh* MakeMesh() const
    {
        Mesh* mesh = CreateObjectFromCode<Mesh>();
        std::vector<Vector3f> positions, normals;
        for (const Vertex& v : vertices)
        {
            positions.push_back(Vector3f(v.x, v.y, v.z));
            normals.push_back(Vector3f(v.nx, v.ny, v.nz));
        }
        mesh->SetVertices(positions.data(), (int)positions.size());
        mesh->SetNormals(normals.data(), (int)normals.size());
        mesh->SetIndices(indices.data(), (int)indices.size(), 0, kPrimitiveTriangles);
        mesh->RecalculateBounds();
        return mesh;
    }
};

// A GLSL file of the content's shaders with a pass's defines, as the hand-written anchors link it.
inline bool ReadContentProgram(const char* file, const std::vector<std::string>& defines, std::string& code)
{
    std::string text, error;
    return ReadGlslSource(std::string(DERUD_CONTENT_DIR) + "/Shaders", file, text, error) &&
           InsertGlslDefines(text, defines, code, error);
}
