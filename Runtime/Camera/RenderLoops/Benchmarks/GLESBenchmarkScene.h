#pragma once

// What the benchmarks on llvmpipe stand on (header only): the OpenGL ES device on a headless
// context with a back buffer of the asked size, the object model, a headless screen of the same
// size, the render buffer manager, and the content's shaders built as the data builder builds
// them (found by name through a script mapper, as the player finds them). Modules that include
// it define DERUD_CONTENT_DIR.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PlatformDependent/iPhonePlayer/DerudGLContexts.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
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


struct GLESBenchmarkScene
{
    GLESBenchmarkScene(int width, int height)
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
        ready = true;
    }

    ~GLESBenchmarkScene()
    {
        if (model)
        {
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
