// Terrain trees on llvmpipe (EGL surfaceless, 1280 x 720), beside their anchor in the same run:
//   2,000 mesh trees on a 1000 x 1000 terrain seen from its edge: the tree renderer's culling
//   (the binary tree walk, the distance classes, the far leaves' cached batches and the loose
//   billboards rebuilt), the near trees' wind and bend properties, and the camera drawing the
//   near trees as meshes and the far ones as billboards
//     vs a hand-written GL loop issuing the same draws from the same buffers: the content's
//     mesh-tree and billboard programs, each near tree's two sub-meshes with its uniforms, each
//     cached batch, and the loose billboards uploaded again each frame; its draw count must be
//     the camera's                                                              (within 1.3x)
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/CameraUtil.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/RenderLoops/Benchmarks/GLESBenchmarkScene.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/Tests/FirTreeSupport.h"
#include "Runtime/Terrain/Tests/TreeRendererCollector.h"
#include "Runtime/Terrain/TreeRenderer.h"

namespace
{
constexpr int kWidth = 1280, kHeight = 720;
constexpr int kTrees = 2000;
// The far corners of the terrain lie about 1127 units from the eye (500 across, 1010 deep), so a
// tree distance of 1200 reaches the whole grid. The billboard distance of 80 reaches about 70
// units past the near edge, so with trees 25 apart a few rows at most are near ones.
constexpr float kTreeDistance = 1200.0f, kBillboardDistance = 80.0f, kCrossFade = 10.0f;
// The middle of the terrain's near edge, 10 units outside it. The camera is given no rotation, so
// it looks along +z across the terrain. The anchor's matrices and billboard uniforms rely on that.
const Vector3f kEye(500.0f, 8.0f, -10.0f);

// The scene both benchmarks build, so the anchor copies its draws from the same trees, camera and
// distances that the engine is timed with.
struct TreeScene : GLESBenchmarkScene
{
    // When the context or one of the two tree shaders is missing, the constructor stops early with
    // ready false and the pointers below still null. Callers must test ready before they call
    // Frame or read a member.
    TreeScene() : GLESBenchmarkScene(kWidth, kHeight)
    {
        ready = ready && byName.count("Nature/Tree Soft Occlusion") != 0 && byName.count("Hidden/TerrainEngine/BillboardTree") != 0;
        if (!ready)
            return;
        Derud::GameObject::InitializeMessageHandlers();
        treeMesh = MakeFirMesh();
        Derud::GameObject& prefab = MakeFirPrefab(*treeMesh, MakeMaterial("Nature/Tree Soft Occlusion", ColorRGBAf(0.55f, 0.35f, 0.2f, 1)),
                                                  MakeMaterial("Nature/Tree Soft Occlusion", ColorRGBAf(0.2f, 0.65f, 0.25f, 1)));

        data = CreateObjectFromCode<TerrainData>(kDefaultAwakeFromLoad);
        data->GetHeightmap().SetResolution(33);
        data->GetHeightmap().SetSize(Vector3f(1000, 10, 1000));
        TreeDatabase& trees = data->GetTreeDatabase();
        TreePrototype prototype;
        prototype.prefab = &prefab;
        trees.SetTreePrototypes({prototype});
        // 40 x 50 trees, 25 apart, a little off the grid.
        PlantTreeGrid(trees, kTrees, 1000.0f, 1000.0f, 0.8f, 0.1f);
        trees.ValidateTrees();

        Derud::GameObject& sunObject = CreateGameObject("Sun", "Transform", "Light", nullptr);
        sunObject.QueryComponent<Transform>()->SetRotation(EulerToQuaternion(Vector3f(0.8f, 0.6f, 0)));
        Light& sun = *sunObject.QueryComponent<Light>();
        sun.SetType(kLightDirectional);
        // The list holds pointers into the Light component, so the sun object has to outlive the
        // calls to Render that receive the list.
        lights.push_back(&sun.GetLightData());

        Derud::GameObject& go = CreateGameObject("Main", "Transform", "Camera", nullptr);
        go.QueryComponent<Transform>()->SetPosition(kEye);
        camera = go.QueryComponent<Camera>();
        camera->SetClearFlags(kCameraClearSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(0.55f, 0.7f, 0.9f, 1));
        // The same far distance is written into the anchor's projection in ReadMeshTrees. Change
        // both together, or the two draw different depth ranges.
        camera->SetFar(1200.0f);
        // The renderer is made after the trees are planted and validated, with the terrain's
        // corner at the origin. The collector borrows a raw pointer to it.
        renderer = std::make_unique<TreeRenderer>(*data, Vector3f(0, 0, 0));
        collector.trees = renderer.get();
    }

    ~TreeScene()
    {
        // The collector's pointer is cleared before the renderer it points to is destroyed, so it
        // does not dangle while the rest of the scene is taken down. After an early exit from the
        // constructor both are already null and these steps do nothing.
        collector.trees = nullptr;
        renderer.reset();
        RemoveAllRenderers();
    }

    // The tree renderer's culling and draws, then the camera's frame.
    int Frame()
    {
        device->BeginFrame();
        // Render runs before the camera's frame because it chooses the near trees, cached batches
        // and loose billboards that the frame then draws.
        renderer->Render(*camera, lights, kTreeDistance, kBillboardDistance, kCrossFade, 50, 0);
        device->EndFrame();
        // The result is the number of draws the camera issued, which the anchor compares with its
        // own count.
        return RenderCamerasOnce();
    }

    // Plain pointers to objects created through the engine's factories. This struct does not
    // delete them itself.
    Mesh* treeMesh = nullptr;
    TerrainData* data = nullptr;
    Camera* camera = nullptr;
    std::vector<const SharedLightData*> lights;
    std::unique_ptr<TreeRenderer> renderer;
    // The camera culls the near trees' renderers as a terrain's.
    TreeRendererCollector collector;
};

void BM_TreeFrame2000TreesNearAndFar1280x720(benchmark::State& state)
{
    // The benchmark library may call this function several times while it searches for an
    // iteration count, and each call builds a new scene. Work outside the loop over state is not
    // timed.
    TreeScene s;
    if (!s.ready)
        return state.SkipWithError("no headless context or content shaders");
    // The atlas settles on its mipmapped copy once the camera has been still.
    for (int i = 0; i < 20; ++i)
        s.Frame();
    int draws = 0;
    for (auto _ : state)
        draws = s.Frame();
    // A time is meaningful only if the frame held both kinds of tree. If culling left either list
    // empty, the run is reported as an error and not as a fast result.
    if (s.renderer->GetVisibleMeshTrees().empty() || s.renderer->GetRenderedBatches().empty())
        return state.SkipWithError("the scene has no near mesh trees or no far batches");
    state.counters["draws"] = draws;
    state.counters["meshTrees"] = (double)s.renderer->GetVisibleMeshTrees().size();
    // Items are planted trees, whether or not they are in view: 100 iterations count as 200,000
    // items.
    state.SetItemsProcessed(state.iterations() * kTrees);
}
// Wall time is used because llvmpipe rasterizes on worker threads, whose work the calling thread's
// CPU time would leave out.
BENCHMARK(BM_TreeFrame2000TreesNearAndFar1280x720)->Unit(benchmark::kMillisecond)->UseRealTime();

// One billboard vertex as the tree renderer lays it out.
struct BillboardVertex
{
    // Byte offsets are position 0, color 12, uv0 16 and uv1 24. PointBillboards writes these
    // numbers out by hand, so a change to the order or the types here must be made there too.
    Vector3f position;
    ColorRGBA32 color;
    Vector2f uv0, uv1;
};
// Guards against padding or a changed math type, which would shift the stride and the offsets
// given to GL.
static_assert(sizeof(BillboardVertex) == 32, "the billboard vertex is 32 bytes");

// Reads the mesh's separate position, color and uv arrays and interleaves them into one vertex
// array. The caller's index list is replaced, not appended to, and its values stay relative to
// this mesh's own first vertex.
std::vector<BillboardVertex> ReadBillboards(Mesh& mesh, std::vector<uint16_t>& indices)
{
    const size_t n = mesh.GetVertexCount();
    std::vector<Vector3f> positions(n);
    std::vector<ColorRGBA32> colors(n);
    std::vector<Vector2f> uv0(n), uv1(n);
    mesh.ExtractVertexArray(positions.data());
    mesh.ExtractColorArray(colors.data());
    mesh.ExtractUvArray(0, &uv0[0].x, 2);
    mesh.ExtractUvArray(1, &uv1[0].x, 2);
    std::vector<BillboardVertex> vertices(n);
    for (size_t i = 0; i < n; ++i)
        vertices[i] = BillboardVertex{positions[i], colors[i], uv0[i], uv1[i]};
    std::vector<uint32_t> wide;
    mesh.GetIndices(wide, 0);
    // Narrows the indices from 32 to 16 bits, which keeps their values only while the mesh has at
    // most 65,536 vertices.
    indices.assign(wide.begin(), wide.end());
    return vertices;
}

// A range of the cached batches' static buffers holding one batch.
struct BatchRange
{
    // All three are counted in elements, not bytes. If two batches have 400 vertices and 600
    // indices each, the second is {400, 600, 600} and its indices start at byte 1200.
    size_t firstVertex, firstIndex, indexCount;
};

// Each near tree's uniforms, as its property sheet holds them.
struct MeshTreeDraw
{
    // The values are copied out of the property sheets before timing, so the loop pays for the GL
    // calls and not for property lookups. The wind's bend therefore stays as it was in the copied
    // frame.
    Matrix4x4f mvp, bend;
    Vector4f scale, color, squashNormal;
    float squash;
};

// The anchor's GL objects and what its draws read, made once before the timed loop from the
// engine's settled frame: the content's mesh-tree and billboard programs, the tree mesh, the
// cached batches in one static buffer, the loose billboards (uploaded each frame) and the atlas.
struct HandWrittenTreeDraws
{
    // Keeps references into the scene, which must be ready and must outlive this object. The calls
    // have an order: MakePrograms gives the program names the other steps query, MakeTreeMesh
    // generates the buffers MakeBillboards fills, and Draws is right only after the batches and
    // near trees have been read.
    explicit HandWrittenTreeDraws(TreeScene& scene) : s(scene), gl(scene.device->GetApi()), renderer(*scene.renderer) {}

    // GL returns -1 for a uniform the linked program does not use, and the glUniform calls ignore
    // location -1, so a uniform dropped by the compiler needs no special case.
    GLint Uniform(GLuint program, const char* name) { return gl.glGetUniformLocation(program, name); }

    // The content's tree programs; an error text when they cannot be read or compiled.
    const char* MakePrograms()
    {
        std::string meshCode, billboardCode;
        if (!ReadContentProgram("TreeSoftOcclusion.glsl", {}, meshCode) || !ReadContentProgram("BillboardTree.glsl", {}, billboardCode))
            return "the content's tree programs cannot be read";
        CreateGpuProgramOutput output;
        meshProgram = s.device->CreateGpuProgram(kShaderGpuProgramGLES3, meshCode.c_str(), output);
        billboardProgram = s.device->CreateGpuProgram(kShaderGpuProgramGLES3, billboardCode.c_str(), output);
        if (meshProgram == nullptr || billboardProgram == nullptr)
            return "the tree programs do not compile";
        // The loop binds the raw GL names. The engine's program objects are kept as well, because
        // Destroy hands them back to the device.
        meshName = static_cast<GlslGpuProgramGLES*>(meshProgram)->GetGLProgram();
        billboardName = static_cast<GlslGpuProgramGLES*>(billboardProgram)->GetGLProgram();
        return nullptr;
    }

    // The tree mesh: positions and its flat face normals (every face has vertices of its own),
    // the two sub-meshes one after the other.
    void MakeTreeMesh()
    {
        const size_t vertexCount = s.treeMesh->GetVertexCount();
        std::vector<Vector3f> positions(vertexCount);
        s.treeMesh->ExtractVertexArray(positions.data());
        std::vector<float> interleaved;
        // Takes the vertices in threes as whole triangles, and the three corners share one normal.
        // Corners (0,0,0), (1,0,0) and (0,1,0) give (0,0,1). The result is six floats a vertex, a
        // stride of 24 bytes with the normal at byte 12.
        for (size_t i = 0; i + 2 < vertexCount; i += 3)
        {
            const Vector3f n = Normalize(Cross(positions[i + 1] - positions[i], positions[i + 2] - positions[i]));
            for (size_t k = i; k < i + 3; ++k)
                interleaved.insert(interleaved.end(), {positions[k].x, positions[k].y, positions[k].z, n.x, n.y, n.z});
        }
        std::vector<uint32_t> part0, part1;
        s.treeMesh->GetIndices(part0, 0);
        s.treeMesh->GetIndices(part1, 1);
        partCounts[0] = part0.size();
        partCounts[1] = part1.size();
        // Both sub-meshes index the same vertex array, so the second part is appended without
        // rebasing. With 300 indices in the first part, the second starts at byte 600.
        std::vector<uint16_t> treeIndices(part0.begin(), part0.end());
        treeIndices.insert(treeIndices.end(), part1.begin(), part1.end());

        // Vertex array 0 is for the tree mesh, 1 for the cached batches and 2 for the loose
        // billboards. Buffers 0 and 1 hold the tree's vertices and indices, 2 and 3 those of the
        // batches, and 4 the loose vertices.
        gl.glGenVertexArrays(3, vaos);
        gl.glGenBuffers(5, buffers);
        // Bound before the buffers because a vertex array records the element buffer that is bound
        // while it is current.
        gl.glBindVertexArray(vaos[0]);
        gl.glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        gl.glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(interleaved.size() * 4), interleaved.data(), GL_STATIC_DRAW);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr)(treeIndices.size() * 2), treeIndices.data(), GL_STATIC_DRAW);
        const GLint meshPosition = gl.glGetAttribLocation(meshName, "_glesVertex"), meshNormal = gl.glGetAttribLocation(meshName, "_glesNormal");
        gl.glEnableVertexAttribArray((GLuint)meshPosition);
        gl.glVertexAttribPointer((GLuint)meshPosition, 3, GL_FLOAT, GL_FALSE, 24, nullptr);
        // A location of -1 means the program has no such input. Cast to unsigned it would be an
        // invalid attribute index, so the normal is then left out.
        if (meshNormal >= 0)
        {
            gl.glEnableVertexAttribArray((GLuint)meshNormal);
            gl.glVertexAttribPointer((GLuint)meshNormal, 3, GL_FLOAT, GL_FALSE, 24, (const void*)12);
        }
    }

    // The cached batches, in one static buffer, and the loose billboards, uploaded each frame.
    void MakeBillboards()
    {
        std::vector<BillboardVertex> batchVertices;
        std::vector<uint16_t> batchIndices;
        for (TreeBinaryTree* leaf : renderer.GetRenderedBatches())
            for (Mesh* mesh : leaf->batchMeshes)
            {
                std::vector<uint16_t> indices;
                const std::vector<BillboardVertex> vertices = ReadBillboards(*mesh, indices);
                // The range is recorded before the batch is appended, while the two sizes are
                // still the batch's starting offsets.
                batches.push_back(BatchRange{batchVertices.size(), batchIndices.size(), indices.size()});
                batchVertices.insert(batchVertices.end(), vertices.begin(), vertices.end());
                batchIndices.insert(batchIndices.end(), indices.begin(), indices.end());
            }
        for (Mesh* mesh : renderer.GetLooseBillboardMeshes())
        {
            // The index list is added first so that ReadBillboards can fill it in place. Entry m
            // of looseIndices then belongs to entry m of looseVertices.
            looseIndices.emplace_back();
            looseVertices.push_back(ReadBillboards(*mesh, looseIndices.back()));
        }
        // The order must match the sizes and offsets tables in PointBillboards, where entry 1 is
        // treated as the color.
        const char* const names[4] = {"_glesVertex", "_glesColor", "_glesMultiTexCoord0", "_glesMultiTexCoord1"};
        for (int a = 0; a < 4; ++a)
            attributes[a] = gl.glGetAttribLocation(billboardName, names[a]);
        gl.glBindVertexArray(vaos[1]);
        gl.glBindBuffer(GL_ARRAY_BUFFER, buffers[2]);
        gl.glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(batchVertices.size() * sizeof(BillboardVertex)), batchVertices.data(), GL_STATIC_DRAW);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[3]);
        gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr)(batchIndices.size() * 2), batchIndices.data(), GL_STATIC_DRAW);
        gl.glBindVertexArray(vaos[2]);
        // The loose buffer has no storage yet, which GL allows when pointers are set. No element
        // buffer is bound to this vertex array, since the loose indices are passed from client
        // memory.
        gl.glBindBuffer(GL_ARRAY_BUFFER, buffers[4]);
        PointBillboards(0);
    }

    // Moves the start of the attributes to a given vertex, so that indices relative to one batch
    // can be used unchanged and stay within 16 bits. For vertex 100 the base is byte 3200 and uv1
    // starts at 3224.
    void PointBillboards(size_t firstVertex)
    {
        const size_t base = firstVertex * sizeof(BillboardVertex);
        const GLint sizes[4] = {3, 4, 2, 2};
        const size_t offsets[4] = {0, 12, 16, 24};
        for (int a = 0; a < 4; ++a)
            if (attributes[a] >= 0)
            {
                gl.glEnableVertexAttribArray((GLuint)attributes[a]);
                // The color is four normalized bytes, so 255 reaches the shader as 1.0. The other
                // attributes are plain floats.
                gl.glVertexAttribPointer((GLuint)attributes[a], sizes[a], a == 1 ? GL_UNSIGNED_BYTE : GL_FLOAT, a == 1 ? GL_TRUE : GL_FALSE,
                                         sizeof(BillboardVertex), (const void*)(base + offsets[a]));
            }
    }

    // The atlas: a texture of the atlas's size.
    void MakeAtlas()
    {
        gl.glGenTextures(1, &atlas);
        gl.glBindTexture(GL_TEXTURE_2D, atlas);
        const int atlasWidth = renderer.GetImposters()->GetWidth();
        // Every channel is 200, about 0.78, in place of the rendered tree images. The anchor
        // matches the engine's draws, not its picture.
        std::vector<uint8_t> texels((size_t)atlasWidth * 256 * 4, 200);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, atlasWidth, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        // The minifying filter set below reads mipmaps, and without a full chain GL treats the
        // texture as incomplete.
        gl.glGenerateMipmap(GL_TEXTURE_2D);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    }

    // The camera's matrices (the view mirrors z), and only the near trees the camera's culling
    // keeps: those whose box meets the view.
    void ReadMeshTrees()
    {
        // The product first moves the eye to the origin, then flips z, then projects. A point at z
        // = 90 lies 100 in front of the eye at z = -10 and becomes -100, as GL's projection
        // expects.
        Matrix4x4f projection, mirror, toEye;
        projection.SetPerspective(60.0f, (float)kWidth / (float)kHeight, 0.3f, 1200.0f);
        mirror.SetScale(Vector3f(1, 1, -1));
        toEye.SetTranslate(-kEye);
        viewProjection = projection * mirror * toEye;
        auto name = [](const char* text) {
            DuvoraDod::FastPropertyName id;
            id.Init(text);
            return id;
        };
        const DuvoraDod::FastPropertyName bendName = name("_TerrainEngineBendTree"), scaleName = name("_TreeInstanceScale"),
                                          colorName = name("_TreeInstanceColor"), squashNormalName = name("_SquashPlaneNormal"),
                                          squashName = name("_SquashAmount");
        Plane planes[6];
        // The planes come from the camera's own matrix and not from the one built above, so that
        // the choice of trees follows the camera's.
        ExtractProjectionPlanes(s.camera->GetWorldToClipMatrix(), planes);
        for (unsigned index : renderer.GetVisibleMeshTrees())
        {
            const TreeInstance& tree = s.data->GetTreeDatabase().GetInstances()[index];
            AABB box = renderer.GetTreeBounds(tree);
            // The bounds are relative to the tree, so the box is moved to the tree's position
            // before it is tested against world-space planes.
            box.m_Center += renderer.GetTreePosition(tree);
            // The renderer's visible list can hold near trees outside the view. Keeping them would
            // add two draws each and make the count differ from the camera's.
            if (!IntersectAABBFrustumFull(box, planes))
                continue;
            const ShaderPropertySheet& sheet = *renderer.GetMeshTreeProperties(index);
            MeshTreeDraw d;
            Matrix4x4f world;
            // The world matrix is a translation alone. The tree's size reaches the shader
            // separately, through the instance scale.
            world.SetTranslate(renderer.GetTreePosition(tree));
            d.mvp = viewProjection * world;
            d.bend = sheet.GetMatrix(sheet.FindPropertyOffset(bendName, ShaderPropertySheet::kMatrix));
            d.scale = sheet.GetVector(sheet.FindPropertyOffset(scaleName, ShaderPropertySheet::kVector));
            d.color = sheet.GetVector(sheet.FindPropertyOffset(colorName, ShaderPropertySheet::kVector));
            d.squashNormal = sheet.GetVector(sheet.FindPropertyOffset(squashNormalName, ShaderPropertySheet::kVector));
            d.squash = sheet.GetFloat(sheet.FindPropertyOffset(squashName, ShaderPropertySheet::kFloat));
            meshDraws.push_back(d);
        }
    }

    // Two draws for each near tree and one for each batch and loose mesh: 30 near trees, 12
    // batches and 2 loose meshes give 74.
    int Draws() const { return (int)(meshDraws.size() * 2 + batches.size() + looseVertices.size()); }

    void FindUniforms()
    {
        // Locations stay fixed once a program is linked, so they are looked up once, outside the
        // timed loop.
        meshMvp = Uniform(meshName, "glstate_matrix_mvp");
        meshColor = Uniform(meshName, "_Color");
        meshBend = Uniform(meshName, "_TerrainEngineBendTree");
        meshScale = Uniform(meshName, "_TreeInstanceScale");
        meshTint = Uniform(meshName, "_TreeInstanceColor");
        meshSquashNormal = Uniform(meshName, "_SquashPlaneNormal");
        meshSquash = Uniform(meshName, "_SquashAmount");
        meshLightDirection = Uniform(meshName, "_TerrainTreeLightDirections0");
        meshLightColor = Uniform(meshName, "_TerrainTreeLightColors0");
        billboardMvp = Uniform(billboardName, "glstate_matrix_mvp");
        billboardRight = Uniform(billboardName, "_TreeBillboardCameraRight");
        billboardPos = Uniform(billboardName, "_TreeBillboardCameraPos");
        billboardDistances = Uniform(billboardName, "_TreeBillboardDistances");
        billboardTexture = Uniform(billboardName, "_MainTex");
    }

    void BeginDrawing()
    {
        // This state is set once because neither draw method changes it.
        gl.glViewport(0, 0, kWidth, kHeight);
        gl.glEnable(GL_DEPTH_TEST);
        gl.glDisable(GL_CULL_FACE);
        gl.glDisable(GL_BLEND);
        gl.glActiveTexture(GL_TEXTURE0);
    }

    // Each near tree's two sub-meshes with its uniforms.
    void DrawMeshTrees()
    {
        // The same two colors the scene gives the prefab's materials, in the same order.
        static const float kMaterialColors[2][4] = {{0.55f, 0.35f, 0.2f, 1}, {0.2f, 0.65f, 0.25f, 1}};
        static const float kLightDirection[4] = {0.5f, 0.7f, -0.5f, 0}, kLightColor[4] = {1, 1, 1, 1};
        // glClear obeys the depth mask, so depth writes must be on before the clear or the old
        // depth would remain.
        gl.glDepthMask(GL_TRUE);
        gl.glDepthFunc(GL_LEQUAL);
        gl.glClearColor(0.55f, 0.7f, 0.9f, 1);
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl.glUseProgram(meshName);
        gl.glBindVertexArray(vaos[0]);
        gl.glUniform4fv(meshLightDirection, 1, kLightDirection);
        gl.glUniform4fv(meshLightColor, 1, kLightColor);
        const size_t part0Bytes = partCounts[0] * 2;
        for (const MeshTreeDraw& d : meshDraws)
            for (int part = 0; part < 2; ++part)
            {
                // Of these uniforms only the material color differs between a tree's two parts.
                // The rest are sent again so that each draw carries its full set.
                gl.glUniform4fv(meshColor, 1, kMaterialColors[part]);
                gl.glUniformMatrix4fv(meshMvp, 1, GL_FALSE, d.mvp.m_Data);
                gl.glUniformMatrix4fv(meshBend, 1, GL_FALSE, d.bend.m_Data);
                gl.glUniform4fv(meshScale, 1, &d.scale.x);
                gl.glUniform4fv(meshTint, 1, &d.color.x);
                gl.glUniform4fv(meshSquashNormal, 1, &d.squashNormal.x);
                gl.glUniform1fv(meshSquash, 1, &d.squash);
                // With an element buffer bound, the last argument is a byte offset into it: 0 for
                // the first part, and the first part's size for the second.
                gl.glDrawElements(GL_TRIANGLES, (GLsizei)partCounts[part], GL_UNSIGNED_SHORT, (const void*)(part == 0 ? 0 : part0Bytes));
            }
    }

    // Each cached batch, then the loose billboards uploaded again.
    void DrawBillboards()
    {
        // The camera is not rotated, so its right vector is +x. The first distance is squared:
        // 1200 becomes 1,440,000.
        const float right[4] = {1, 0, 0, 0}, eye[4] = {kEye.x, kEye.y, kEye.z, 0}, distances[4] = {kTreeDistance * kTreeDistance, 0, 0, 0};
        gl.glUseProgram(billboardName);
        gl.glBindTexture(GL_TEXTURE_2D, atlas);
        gl.glUniform1i(billboardTexture, 0);
        // The view-projection matrix is used with no world matrix, so the billboard vertices are
        // taken as world positions.
        gl.glUniformMatrix4fv(billboardMvp, 1, GL_FALSE, viewProjection.m_Data);
        gl.glUniform4fv(billboardRight, 1, right);
        gl.glUniform4fv(billboardPos, 1, eye);
        gl.glUniform4fv(billboardDistances, 1, distances);
        gl.glBindVertexArray(vaos[1]);
        for (const BatchRange& range : batches)
        {
            PointBillboards(range.firstVertex);
            gl.glDrawElements(GL_TRIANGLES, (GLsizei)range.indexCount, GL_UNSIGNED_SHORT, (const void*)(range.firstIndex * 2));
        }
        gl.glBindVertexArray(vaos[2]);
        for (size_t m = 0; m < looseVertices.size(); ++m)
        {
            // Each mesh is uploaded just before its own draw, which lets all the loose meshes
            // share one buffer.
            gl.glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(looseVertices[m].size() * sizeof(BillboardVertex)), looseVertices[m].data(),
                            GL_STREAM_DRAW);
            // With no element buffer in this vertex array, the last argument is a real address in
            // client memory and not an offset.
            gl.glDrawElements(GL_TRIANGLES, (GLsizei)looseIndices[m].size(), GL_UNSIGNED_SHORT, looseIndices[m].data());
        }
    }

    // There is no destructor, so the GL objects live until this is called. It needs the scene's
    // device, so it must run before the scene goes.
    void Destroy()
    {
        gl.glBindVertexArray(0);
        gl.glDeleteVertexArrays(3, vaos);
        gl.glDeleteBuffers(5, buffers);
        gl.glDeleteTextures(1, &atlas);
        s.device->DestroyGpuProgram(meshProgram);
        s.device->DestroyGpuProgram(billboardProgram);
        // The calls above went straight to GL, so what the device remembers of the bound state may
        // no longer hold and is dropped.
        s.device->InvalidateState();
    }

    TreeScene& s;
    ApiGLES& gl;
    TreeRenderer& renderer;
    GpuProgram* meshProgram = nullptr;
    GpuProgram* billboardProgram = nullptr;
    GLuint meshName = 0, billboardName = 0;
    GLuint vaos[3] = {0, 0, 0}, buffers[5] = {0, 0, 0, 0, 0}, atlas = 0;
    size_t partCounts[2] = {0, 0};
    // -1 marks an attribute the billboard program lacks, and PointBillboards skips it.
    GLint attributes[4] = {-1, -1, -1, -1};
    std::vector<BatchRange> batches;
    std::vector<std::vector<BillboardVertex>> looseVertices;
    std::vector<std::vector<uint16_t>> looseIndices;
    Matrix4x4f viewProjection;
    std::vector<MeshTreeDraw> meshDraws;
    GLint meshMvp = -1, meshColor = -1, meshBend = -1, meshScale = -1, meshTint = -1, meshSquashNormal = -1, meshSquash = -1,
          meshLightDirection = -1, meshLightColor = -1;
    GLint billboardMvp = -1, billboardRight = -1, billboardPos = -1, billboardDistances = -1, billboardTexture = -1;
};

void BM_Anchor_HandWrittenGLTreeDraws1280x720(benchmark::State& state)
{
    TreeScene s;
    if (!s.ready)
        return state.SkipWithError("no headless context or content shaders");
    for (int i = 0; i < 20; ++i)
        s.Frame();
    // One more frame after the same 20 warm-up frames. The batches, loose meshes and property
    // sheets read below are the ones this frame left behind.
    const int engineDraws = s.Frame();
    HandWrittenTreeDraws hand(s);
    if (const char* error = hand.MakePrograms())
        return state.SkipWithError(error);
    hand.MakeTreeMesh();
    hand.MakeBillboards();
    hand.MakeAtlas();
    hand.ReadMeshTrees();
    const int handDraws = hand.Draws();
    // Checked before timing starts: if the two loops issued different numbers of draws, the ratio
    // between their times would mean nothing.
    if (handDraws != engineDraws)
        return state.SkipWithError(("the hand-written loop draws " + std::to_string(handDraws) + " times, the camera " +
                                    std::to_string(engineDraws))
                                       .c_str());
    hand.FindUniforms();
    hand.BeginDrawing();
    for (auto _ : state)
    {
        hand.DrawMeshTrees();
        hand.DrawBillboards();
        s.device->FinishRendering();
    }
    hand.Destroy();
    state.counters["draws"] = handDraws;
    // Counts all planted trees, as the engine's benchmark does, so the two item rates can be
    // compared directly.
    state.SetItemsProcessed(state.iterations() * kTrees);
}
BENCHMARK(BM_Anchor_HandWrittenGLTreeDraws1280x720)->Unit(benchmark::kMillisecond)->UseRealTime();
}
