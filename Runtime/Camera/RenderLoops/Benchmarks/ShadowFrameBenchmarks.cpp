// A shadowed 1280 x 720 frame on llvmpipe (EGL surfaceless), beside its anchor in the same run:
//   500 cubes on "Legacy Shaders/Diffuse" casting and receiving the shadow of a directional
//   light with four cascades (a 2048 map, stable fit) collected into the screen-space mask, drawn
//   by a camera: light and caster culling, the map's preparation job, the camera's depth texture,
//   the sorted caster passes per cascade cell, the collect and the lit base pass
//     vs a hand-written GL loop issuing the same depth, collect and lit draws with the content's
//     own programs: every cube into the depth texture, into each of the four cells of a 2048
//     comparison map (the engine's cell matrices, viewports and biases, the cubes meeting the cell) one
//     full-screen collect quad, every cube's lit pass reading the mask into an RGBA8 + D24S8
//     back buffer                                                                 (within 1.5x)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/CameraUtil.h"
#include "Runtime/Camera/Culling/Tests/CullingTestSupport.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/RenderLoops/Benchmarks/GLESBenchmarkScene.h"
#include "Runtime/Camera/RenderLoops/ShadowMapRendering.h"
#include "Runtime/Camera/RenderLoops/Tests/SceneTestObjects.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/Transform.h"
#include "Tools/MeshBuilder/BuiltinMeshes.h"

namespace
{
constexpr int kCasters = 500;
constexpr int kWidth = 1280, kHeight = 720;
constexpr int kMapSize = 2048;

Vector3f CasterPosition(int i)
{
    return Vector3f(-12.0f + 1.0f * (float)(i % 25), 0.0f, 1.0f + 1.0f * (float)(i / 25));
}

struct ShadowScene : GLESBenchmarkScene
{
    ShadowScene() : GLESBenchmarkScene(kWidth, kHeight)
    {
        ready = ready && byName.count("Legacy Shaders/Diffuse") != 0 && byName.count("Hidden/Internal-PrePassCollectShadows") != 0;
        if (!ready)
            return;
        quality = CreateObjectFromCode<QualitySettings>();
        quality->CheckConsistency();
        // The level the frame renders with: the settings start at their default level, not the first.
        QualitySettings::QualitySetting& level = quality->GetLevelsForEditing()[(size_t)quality->GetCurrentIndex()];
        level.shadows = 1;
        level.shadowCascades = 4;
        level.shadowDistance = 40.0f;
        level.shadowProjection = 1;
        level.shadowResolution = 1;  // 1280 x 3.8 rounds up to 8192, shifted down to 2048
        SetManagerPtrInContext(ManagerContext::kQualitySettings, quality);
        graphics = CreateObjectFromCode<GraphicsSettings>();
        graphics->m_ShaderSettings.useScreenSpaceShadows = true;
        SetManagerPtrInContext(ManagerContext::kGraphicsSettings, graphics);

        cube = MakeBuiltinMesh("Cube.fbx");
        Derud::Material* material = MakeMaterial("Legacy Shaders/Diffuse", ColorRGBAf(0.8f, 0.7f, 0.6f, 1));
        for (int i = 0; i < kCasters; ++i)
        {
            Matrix4x4f world;
            world.SetTRS(CasterPosition(i), Quaternionf::identity, Vector3f(0.6f, 0.6f, 0.6f));
            renderers.push_back(std::make_unique<scene_test::TestMeshRenderer>(cube, material, world));
            AABB bounds;
            renderers.back()->GetWorldAABB(bounds);
            GetRendererScene().AddRenderer(renderers.back().get(), bounds, 0);
        }
        Derud::GameObject& sun = CreateGameObject("Sun", "Transform", nullptr);
        sun.QueryComponent<Transform>()->SetLocalEulerAngles(Vector3f(50, -30, 0));
        Light& sunLight = *static_cast<Light*>(AddComponent(sun, "Light", nullptr));
        sunLight.SetType(kLightDirectional);
        sunLight.SetColor(ColorRGBAf(1, 0.95f, 0.9f, 1));
        sunLight.SetRenderMode(kLightRenderModeImportant);
        sunLight.SetShadowType(kShadowHard);
        Derud::GameObject& go = CreateGameObject("Main", "Transform", "Camera", nullptr);
        go.QueryComponent<Transform>()->SetPosition(Vector3f(0, 4, -6));
        go.QueryComponent<Transform>()->SetLocalEulerAngles(Vector3f(20, 0, 0));
        camera = go.QueryComponent<Camera>();
        camera->SetClearFlags(kCameraClearSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(0.1f, 0.1f, 0.15f, 1));
        camera->SetFar(100.0f);
        camera->SetRenderingPath(kRenderPathForward);
    }

    ~ShadowScene()
    {
        RemoveAllRenderers();
        renderers.clear();
        if (quality != nullptr)
        {
            SetManagerPtrInContext(ManagerContext::kQualitySettings, nullptr);
            SetManagerPtrInContext(ManagerContext::kGraphicsSettings, nullptr);
        }
    }

    int Frame() { return RenderCamerasOnce(); }

    QualitySettings* quality = nullptr;
    GraphicsSettings* graphics = nullptr;
    Mesh* cube = nullptr;
    Camera* camera = nullptr;
    std::vector<std::unique_ptr<scene_test::TestMeshRenderer>> renderers;
};

void BM_ShadowFrame500CastersFourCascadesScreenSpace1280x720(benchmark::State& state)
{
    ShadowScene s;
    if (!s.ready)
        return state.SkipWithError("no headless context or content shaders");
    cullingtest::JobQueueScope queue(7);
    // The first frame compiles the passes' programs.
    int draws = s.Frame();
    for (auto _ : state)
        draws = s.Frame();
    state.counters["draws"] = (double)draws;
    state.counters["casterEntries"] = (double)GetLastShadowMapDrawStats().casterEntries;
    state.counters["cascades"] = (double)GetLastShadowMapDrawStats().views;
    state.counters["map"] = (double)GetLastShadowMapDrawStats().mapWidth;
    state.SetItemsProcessed(state.iterations() * kCasters);
}
BENCHMARK(BM_ShadowFrame500CastersFourCascadesScreenSpace1280x720)->Unit(benchmark::kMillisecond)->UseRealTime();

// The anchor's GL objects and the values its passes set, made once before the timed loop: the
// content's four programs (camera depth, caster, collect, lit), the cube and the collect quad,
// the targets, and the engine's cascade cells.
struct HandWrittenShadowFrame
{
    enum Program
    {
        kDepth,
        kCaster,
        kCollect,
        kLit
    };

    explicit HandWrittenShadowFrame(ShadowScene& scene) : s(scene), gl(scene.device->GetApi()) {}

    GLint Uniform(int program, const char* name) { return gl.glGetUniformLocation(names[program], name); }

    // The content's programs; an error text when one cannot be read or compiled.
    const char* MakePrograms()
    {
        std::string depthCode, casterCode, collectCode, litCode;
        if (!ReadContentProgram("ShadowCaster.glsl", {}, depthCode) || !ReadContentProgram("ShadowCaster.glsl", {"SHADOWS_DEPTH"}, casterCode) ||
            !ReadContentProgram("CollectShadows.glsl", {"SHADOWS_NATIVE", "SHADOWS_SPLIT_SPHERES"}, collectCode) ||
            !ReadContentProgram("Diffuse.glsl", {"FORWARD_BASE", "SHADOWS_SCREEN"}, litCode))
            return "the content's shaders cannot be read";
        CreateGpuProgramOutput output;
        const std::string* codes[4] = {&depthCode, &casterCode, &collectCode, &litCode};
        for (int i = 0; i < 4; ++i)
            programs[i] = s.device->CreateGpuProgram(kShaderGpuProgramGLES3, codes[i]->c_str(), output);
        for (GpuProgram* p : programs)
            if (p == nullptr)
                return "a shadow program does not compile";
        for (int i = 0; i < 4; ++i)
            names[i] = static_cast<GlslGpuProgramGLES*>(programs[i])->GetGLProgram();
        return nullptr;
    }

    void MakeCube()
    {
        const LitCube shape;
        const std::vector<LitCube::Vertex>& vertices = shape.vertices;
        const std::vector<uint16_t>& indices = shape.indices;
        gl.glGenVertexArrays(1, &vao);
        gl.glBindVertexArray(vao);
        gl.glGenBuffers(3, buffers);
        gl.glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        gl.glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(vertices.size() * sizeof(LitCube::Vertex)), vertices.data(), GL_STATIC_DRAW);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr)(indices.size() * 2), indices.data(), GL_STATIC_DRAW);
        // Every program takes its position (and normal) from the same attribute places.
        for (GLuint program : names)
        {
            gl.glBindAttribLocation(program, 0, "_glesVertex");
            gl.glBindAttribLocation(program, 2, "_glesNormal");
            gl.glBindAttribLocation(program, 3, "_glesMultiTexCoord0");
            gl.glLinkProgram(program);
        }
        gl.glEnableVertexAttribArray(0);
        gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, nullptr);
        gl.glEnableVertexAttribArray(2);
        gl.glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, 24, (const void*)12);
        gl.glBindVertexArray(0);
    }

    // The collect quad: position, ray (as the normal) and texture coordinate.
    void MakeQuad()
    {
        gl.glGenVertexArrays(1, &quadVao);
        gl.glBindVertexArray(quadVao);
        // Each corner's ray is the view-space ray to the far plane, as the engine's collect makes it.
        float quad[4][8];
        Matrix4x4f flip, toView;
        flip.SetScale(Vector3f(1, 1, -1));
        toView = flip * s.camera->GetWorldToCameraMatrix();
        const float corners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        for (int i = 0; i < 4; ++i)
        {
            const Vector3f ray = toView.MultiplyPoint3(s.camera->ViewportToWorldPoint(Vector3f(corners[i][0], corners[i][1], 100.0f)));
            const float v[8] = {corners[i][0], corners[i][1], 0.1f, ray.x, ray.y, ray.z, corners[i][0], corners[i][1]};
            std::copy(v, v + 8, quad[i]);
        }
        gl.glBindBuffer(GL_ARRAY_BUFFER, buffers[2]);
        gl.glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
        gl.glEnableVertexAttribArray(0);
        gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, nullptr);
        gl.glEnableVertexAttribArray(2);
        gl.glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, 32, (const void*)12);
        gl.glEnableVertexAttribArray(3);
        gl.glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, 32, (const void*)24);
        // The engine's frame (ReadEngineFrame) sets its vertex inputs on whatever array is bound:
        // left bound, the quad's would lose its attributes and the collect would draw nothing.
        gl.glBindVertexArray(0);
    }

    void MakeDepthTarget(int i, int w, int h, bool compare)
    {
        gl.glBindTexture(GL_TEXTURE_2D, textures[i]);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, compare ? GL_LINEAR : GL_NEAREST);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, compare ? GL_LINEAR : GL_NEAREST);
        if (compare)
        {
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        }
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[i]);
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, textures[i], 0);
    }

    // Targets: the camera's depth texture, the comparison map, the mask, and a back buffer like
    // the device's headless one (RGBA8 + D24S8): without a window framebuffer 0 is incomplete,
    // and a lit pass drawn there would be thrown away unseen. False when one is incomplete.
    bool MakeTargets()
    {
        gl.glGenTextures(3, textures);
        gl.glGenFramebuffers(4, framebuffers);
        gl.glGenRenderbuffers(2, backBuffer);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, backBuffer[0]);
        gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, backBuffer[1]);
        gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kWidth, kHeight);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[3]);
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, backBuffer[0]);
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, backBuffer[1]);
        bool complete = gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        MakeDepthTarget(0, kWidth, kHeight, false);
        MakeDepthTarget(1, kMapSize, kMapSize, true);
        gl.glBindTexture(GL_TEXTURE_2D, textures[2]);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[2]);
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures[2], 0);
        for (int i = 0; i < 3; ++i)
        {
            gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[i]);
            complete = complete && gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        }
        gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return complete;
    }

    // The camera's matrices and each cell's as the engine's frame drew them (its cascades fit the
    // camera's view, so cells of made-up size would draw cubes at another texel density), and
    // every cube's. A cube goes into a cell when its bounds meet the cell's side planes, as the
    // engine's caster culling does.
    void ReadEngineFrame()
    {
        {
            cullingtest::JobQueueScope queue(7);
            s.Frame();
            s.device->InvalidateState();
            const ShadowMapDrawStats& engine = GetLastShadowMapDrawStats();
            cellCount = std::min(engine.views, (int)ShadowMapDrawStats::kMaxViews);
            cellCubes.resize((size_t)cellCount);
            for (int i = 0; i < 4; ++i)
            {
                worldToShadow[i] = engine.worldToShadow[i];
                splitSpheres[i] = engine.splitSpheres[i];
            }
            for (int c = 0; c < cellCount; ++c)
            {
                cells[c] = engine.view[c].deviceViewProjection;
                cellViewports[c] = engine.view[c].viewport;
                cellBiases[c] = engine.view[c].casterBias;
                Plane planes[6];
                ExtractProjectionPlanes(cells[c], planes);
                for (int i = 0; i < kCasters; ++i)
                {
                    AABB bounds;
                    s.renderers[(size_t)i]->GetWorldAABB(bounds);
                    if (IntersectAABBFrustum(bounds, planes, 0xF))
                        cellCubes[(size_t)c].push_back(i);
                }
            }
        }
        projection = s.camera->GetProjectionMatrix();
        view = s.camera->GetWorldToCameraMatrix();
        viewProjection = projection * view;
        worlds.resize(kCasters);
        for (int i = 0; i < kCasters; ++i)
            worlds[(size_t)i].SetTRS(CasterPosition(i), Quaternionf::identity, Vector3f(0.6f, 0.6f, 0.6f));
    }

    // The passes' uniform places, and the collect's values as the engine sets them: the pixel's
    // world position from the camera's depth, the cascade by split sphere, the fade over the last
    // fifth of the 40 m distance.
    void FindUniforms()
    {
        depthMvp = Uniform(kDepth, "glstate_matrix_mvp");
        casterMvp = Uniform(kCaster, "glstate_matrix_mvp");
        casterWorld = Uniform(kCaster, "_Object2World");
        casterBias = Uniform(kCaster, "derud_LightShadowBias");
        collectDepth = Uniform(kCollect, "_CameraDepthTexture");
        collectMap = Uniform(kCollect, "_ShadowMapTexture");
        collectMvp = Uniform(kCollect, "glstate_matrix_mvp");
        collectCameraToWorld = Uniform(kCollect, "_CameraToWorld");
        collectZBuffer = Uniform(kCollect, "_ZBufferParams");
        collectShadowData = Uniform(kCollect, "_LightShadowData");
        collectRadii = Uniform(kCollect, "derud_ShadowSplitSqRadii");
        static const char* const kWorldToShadow[4] = {"_World2Shadow", "_World2Shadow1", "_World2Shadow2", "_World2Shadow3"};
        static const char* const kSpheres[4] = {"derud_ShadowSplitSpheres0", "derud_ShadowSplitSpheres1", "derud_ShadowSplitSpheres2",
                                                "derud_ShadowSplitSpheres3"};
        for (int i = 0; i < 4; ++i)
        {
            collectWorldToShadow[i] = Uniform(kCollect, kWorldToShadow[i]);
            collectSpheres[i] = Uniform(kCollect, kSpheres[i]);
        }
        const float nearClip = 0.3f, farClip = 100.0f;
        const float z[4] = {1.0f - farClip / nearClip, farClip / nearClip, (1.0f - farClip / nearClip) / farClip, 1.0f / nearClip};
        const float data[4] = {0.0f, farClip / 40.0f, 1.0f / 8.0f, -32.0f / 8.0f};
        std::copy(z, z + 4, zBuffer);
        std::copy(data, data + 4, shadowData);
        for (int i = 0; i < 4; ++i)
            radii[i] = splitSpheres[i].w;
        // The ray's z points forward (the view space flipped), so the way back to the world flips it again.
        Matrix4x4f flip;
        flip.SetScale(Vector3f(1, 1, -1));
        cameraToWorld = s.camera->GetCameraToWorldMatrix() * flip;
        litMvp = Uniform(kLit, "glstate_matrix_mvp");
        litWorld = Uniform(kLit, "_Object2World");
        litModelView = Uniform(kLit, "glstate_matrix_modelview0");
        litMask = Uniform(kLit, "_ShadowMapTexture");
        litColor = Uniform(kLit, "_Color");
        litLightPos = Uniform(kLit, "_WorldSpaceLightPos0");
        litLightColor = Uniform(kLit, "_LightColor0");
        fullScreen.SetOrtho(0, 1, 0, 1, -1, 100);
    }

    void BeginDrawing()
    {
        gl.glEnable(GL_DEPTH_TEST);
        gl.glDepthFunc(GL_LEQUAL);
        gl.glEnable(GL_CULL_FACE);
        gl.glCullFace(GL_BACK);
        gl.glFrontFace(GL_CW);
    }

    // The camera's depth texture.
    void DrawDepth()
    {
        gl.glBindVertexArray(vao);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[0]);
        gl.glViewport(0, 0, kWidth, kHeight);
        gl.glDepthMask(GL_TRUE);
        gl.glClear(GL_DEPTH_BUFFER_BIT);
        gl.glUseProgram(names[kDepth]);
        for (const Matrix4x4f& world : worlds)
        {
            const Matrix4x4f mvp = viewProjection * world;
            gl.glUniformMatrix4fv(depthMvp, 1, GL_FALSE, mvp.m_Data);
            gl.glDrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, nullptr);
            ++draws;
        }
    }

    // The map: every caster into each cell.
    void DrawCasters()
    {
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[1]);
        gl.glViewport(0, 0, kMapSize, kMapSize);
        gl.glClear(GL_DEPTH_BUFFER_BIT);
        gl.glEnable(GL_POLYGON_OFFSET_FILL);
        gl.glPolygonOffset(1, 1);
        gl.glUseProgram(names[kCaster]);
        int cellDraws = 0;
        for (int c = 0; c < cellCount; ++c)
        {
            const RectInt& r = cellViewports[c];
            gl.glViewport(r.x, r.y, r.width, r.height);
            gl.glUniform4fv(casterBias, 1, cellBiases[c].GetPtr());
            for (int i : cellCubes[(size_t)c])
            {
                const Matrix4x4f& world = worlds[(size_t)i];
                const Matrix4x4f mvp = cells[c] * world;
                gl.glUniformMatrix4fv(casterMvp, 1, GL_FALSE, mvp.m_Data);
                gl.glUniformMatrix4fv(casterWorld, 1, GL_FALSE, world.m_Data);
                gl.glDrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, nullptr);
                ++draws;
                ++cellDraws;
            }
        }
        casterDraws = cellDraws;
        gl.glDisable(GL_POLYGON_OFFSET_FILL);
    }

    // The collect into the mask.
    void DrawCollect()
    {
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[2]);
        gl.glViewport(0, 0, kWidth, kHeight);
        gl.glDisable(GL_DEPTH_TEST);
        gl.glUseProgram(names[kCollect]);
        gl.glActiveTexture(GL_TEXTURE0);
        gl.glBindTexture(GL_TEXTURE_2D, textures[0]);
        gl.glUniform1i(collectDepth, 0);
        gl.glActiveTexture(GL_TEXTURE1);
        gl.glBindTexture(GL_TEXTURE_2D, textures[1]);
        gl.glUniform1i(collectMap, 1);
        gl.glUniformMatrix4fv(collectMvp, 1, GL_FALSE, fullScreen.m_Data);
        gl.glUniformMatrix4fv(collectCameraToWorld, 1, GL_FALSE, cameraToWorld.m_Data);
        for (int i = 0; i < 4; ++i)
        {
            gl.glUniformMatrix4fv(collectWorldToShadow[i], 1, GL_FALSE, worldToShadow[i].m_Data);
            gl.glUniform4fv(collectSpheres[i], 1, splitSpheres[i].GetPtr());
        }
        gl.glUniform4fv(collectZBuffer, 1, zBuffer);
        gl.glUniform4fv(collectShadowData, 1, shadowData);
        gl.glUniform4fv(collectRadii, 1, radii);
        // The quad faces away under the cubes' winding: the collect draws it unculled.
        gl.glDisable(GL_CULL_FACE);
        gl.glBindVertexArray(quadVao);
        gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        ++draws;
        gl.glEnable(GL_DEPTH_TEST);
        gl.glEnable(GL_CULL_FACE);
    }

    // The lit pass over the back buffer, reading the mask.
    void DrawLit()
    {
        static const float kMaterial[4] = {0.8f, 0.7f, 0.6f, 1};
        static const float kSunDirection[4] = {0.4f, 0.77f, -0.5f, 0};
        static const float kSunColor[4] = {1, 0.95f, 0.9f, 1};
        gl.glBindVertexArray(vao);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[3]);
        gl.glClearColor(0.1f, 0.1f, 0.15f, 1);
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl.glUseProgram(names[kLit]);
        gl.glActiveTexture(GL_TEXTURE0);
        gl.glBindTexture(GL_TEXTURE_2D, textures[2]);
        gl.glUniform1i(litMask, 0);
        gl.glUniform4fv(litColor, 1, kMaterial);
        gl.glUniform4fv(litLightPos, 1, kSunDirection);
        gl.glUniform4fv(litLightColor, 1, kSunColor);
        for (const Matrix4x4f& world : worlds)
        {
            const Matrix4x4f modelView = view * world;
            const Matrix4x4f mvp = projection * modelView;
            gl.glUniformMatrix4fv(litMvp, 1, GL_FALSE, mvp.m_Data);
            gl.glUniformMatrix4fv(litWorld, 1, GL_FALSE, world.m_Data);
            gl.glUniformMatrix4fv(litModelView, 1, GL_FALSE, modelView.m_Data);
            gl.glDrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, nullptr);
            ++draws;
        }
    }

    void DrawFrame()
    {
        draws = 0;
        DrawDepth();
        DrawCasters();
        DrawCollect();
        DrawLit();
        gl.glFinish();
    }

    void Destroy()
    {
        gl.glBindVertexArray(0);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.glDeleteVertexArrays(1, &vao);
        gl.glDeleteVertexArrays(1, &quadVao);
        gl.glDeleteBuffers(3, buffers);
        gl.glDeleteFramebuffers(4, framebuffers);
        gl.glDeleteRenderbuffers(2, backBuffer);
        gl.glDeleteTextures(3, textures);
        for (GpuProgram* p : programs)
            s.device->DestroyGpuProgram(p);
        s.device->InvalidateState();
    }

    ShadowScene& s;
    ApiGLES& gl;
    GpuProgram* programs[4] = {nullptr, nullptr, nullptr, nullptr};
    GLuint names[4] = {0, 0, 0, 0};
    GLuint vao = 0, quadVao = 0, buffers[3] = {0, 0, 0};
    GLuint textures[3] = {0, 0, 0}, framebuffers[4] = {0, 0, 0, 0}, backBuffer[2] = {0, 0};

    int cellCount = 0;
    Matrix4x4f worldToShadow[4];
    Vector4f splitSpheres[4];
    Matrix4x4f cells[ShadowMapDrawStats::kMaxViews];
    RectInt cellViewports[ShadowMapDrawStats::kMaxViews];
    Vector4f cellBiases[ShadowMapDrawStats::kMaxViews];
    std::vector<std::vector<int>> cellCubes;
    Matrix4x4f projection, view, viewProjection, cameraToWorld, fullScreen;
    std::vector<Matrix4x4f> worlds;

    GLint depthMvp = -1, casterMvp = -1, casterWorld = -1, casterBias = -1;
    GLint collectDepth = -1, collectMap = -1, collectMvp = -1, collectCameraToWorld = -1, collectZBuffer = -1,
          collectShadowData = -1, collectRadii = -1, collectWorldToShadow[4] = {-1, -1, -1, -1}, collectSpheres[4] = {-1, -1, -1, -1};
    GLint litMvp = -1, litWorld = -1, litModelView = -1, litMask = -1, litColor = -1, litLightPos = -1, litLightColor = -1;
    float zBuffer[4] = {}, shadowData[4] = {}, radii[4] = {};

    int draws = 0, casterDraws = 0;
};

void BM_Anchor_HandWrittenGLShadowFrame1280x720(benchmark::State& state)
{
    ShadowScene s;
    if (!s.ready)
        return state.SkipWithError("no headless context or content shaders");
    HandWrittenShadowFrame frame(s);
    if (const char* error = frame.MakePrograms())
        return state.SkipWithError(error);
    frame.MakeCube();
    frame.MakeQuad();
    if (!frame.MakeTargets())
        return state.SkipWithError("an anchor target is incomplete");
    frame.ReadEngineFrame();
    frame.FindUniforms();
    frame.BeginDrawing();
    for (auto _ : state)
        frame.DrawFrame();
    state.counters["draws"] = (double)frame.draws;
    state.counters["casterEntries"] = (double)frame.casterDraws;
    state.counters["cascades"] = (double)frame.cellCount;
    frame.Destroy();
    state.SetItemsProcessed(state.iterations() * kCasters);
}
BENCHMARK(BM_Anchor_HandWrittenGLShadowFrame1280x720)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
