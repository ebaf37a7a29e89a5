/*
 * Times two ways to triangles over the same kind of scene: building a whole sprite in each
 * iteration, and feeding one fixed outline to a reused GLU tessellator. Each benchmark sets up its
 * own Scene before its timed loop, so the device, object model and texture stay out of the
 * measurement. Both report their last triangle count as a counter, so the sizes of the two results
 * can be compared along with the times.
 */
#include <benchmark/benchmark.h>

#include <GL/glu.h>

#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Texture/Texture2D.h"

// A tight sprite mesh of a 256 x 256 texture (a ring with a notch: an outer path and a hole)
// made by Sprite::Initialize (reading the pixels, tracing, simplifying, triangulating), beside
// its anchor in the same run: the GLU tessellator alone over the sprite's finished outline.

namespace
{
// Member order matters: the device is set before the object model starts and, as destruction runs
// in reverse, is cleared only after the model has gone.
struct Scene
{
    struct CurrentDevice
    {
        NullGfxDevice device;
        CurrentDevice() { SetGfxDevice(&device); }
        ~CurrentDevice() { SetGfxDevice(nullptr); }
    } current;
    ScopedObjectModel model{[] {
        ScopedObjectModel::Options options;
        options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
        return options;
    }()};
    Texture2D* texture = nullptr;

    Scene()
    {
        GetGraphicsCaps().maxTextureSize = 4096;
        texture = CreateObjectFromCode<Texture2D>(kDefaultAwakeFromLoad);
        texture->InitTexture(256, 256, kTexFormatRGBA32, 0, 1, -1, 0);
        std::vector<ColorRGBA32> pixels(256 * 256);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
            {
                // Squared distances avoid a root: the ring lies between 1600 and 14400. At (28,
                // 128) dx is -100 and r2 10000, so the pixel is opaque; at (228, 128) r2 is the
                // same but the notch clears it.
                const int dx = x - 128, dy = y - 128, r2 = dx * dx + dy * dy;
                const bool notch = dx > 0 && dy > -12 && dy < 12;
                pixels[y * 256 + x] = r2 < 120 * 120 && r2 > 40 * 40 && !notch ? ColorRGBA32(255, 255, 255, 255) : ColorRGBA32(0, 0, 0, 0);
            }
        texture->SetPixels32(0, pixels.data(), 256 * 256);
    }
    Sprite* MakeTight() const
    {
        Sprite* sprite = CreateObjectFromCode<Sprite>(kDefaultAwakeFromLoad);
        sprite->Initialize(texture, Rectf(0, 0, 256, 256), Vector2f(0.5f, 0.5f), 100.0f, 1, kSpriteMeshTypeTight, Vector4f());
        return sprite;
    }
};

void BM_TightSpriteMesh256(benchmark::State& state)
{
    Scene scene;
    size_t indices = 0;
    for (auto _ : state)
    {
        // Creating and destroying the sprite are part of the measured time.
        Sprite* sprite = scene.MakeTight();
        indices = sprite->GetRenderData().GetSharedData()->indices.size();
        DestroySingleObject(sprite);
    }
    state.counters["triangles"] = double(indices / 3);
}
BENCHMARK(BM_TightSpriteMesh256)->Unit(benchmark::kMillisecond);

// vertices holds borrowed pointers, into the contours or into combined; combined owns its arrays,
// which the loop deletes.
struct GluOutput
{
    std::vector<const GLdouble*> vertices;
    std::vector<GLdouble*> combined;
};

// Anchor: the finished outline (the paths the tight mesh triangulates) through GLU, non-zero
// winding, plain triangles.
void BM_TightSpriteMesh256_GluTessellatorAnchor(benchmark::State& state)
{
    Scene scene;
    std::vector<Sprite::Outline> outlines;
    scene.MakeTight()->GenerateOutline(-1.0f, 0, true, outlines, -1);
    std::vector<std::vector<GLdouble>> contours;
    for (const Sprite::Outline& outline : outlines)
    {
        contours.emplace_back();
        for (const Vector2f& p : outline)
            contours.back().insert(contours.back().end(), {GLdouble(p.x), GLdouble(p.y), 0.0});
    }
    GLUtesselator* tess = gluNewTess();
    // The unary plus turns the captureless lambda into a plain function pointer, which the cast
    // needs.
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(+[](void* v, void* out) {
                        static_cast<GluOutput*>(out)->vertices.push_back(static_cast<const GLdouble*>(v));
                    }));
    // The empty callback has an effect: with an edge flag callback set, GLU emits separate
    // triangles only, no fans or strips, so vertices / 3 is the triangle count.
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<_GLUfuncptr>(+[](GLboolean, void*) {}));
    // GLU calls this where edges cross or points merge. The new point must outlive the callback,
    // since later vertex callbacks pass its address back.
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA,
                    reinterpret_cast<_GLUfuncptr>(+[](GLdouble coords[3], void*[4], GLfloat[4], void** out, void* data) {
                        GLdouble* p = new GLdouble[3]{coords[0], coords[1], coords[2]};
                        static_cast<GluOutput*>(data)->combined.push_back(p);
                        *out = p;
                    }));
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    gluTessNormal(tess, 0, 0, 1);
    size_t triangles = 0;
    for (auto _ : state)
    {
        GluOutput out;
        gluTessBeginPolygon(tess, &out);
        for (std::vector<GLdouble>& contour : contours)
        {
            // GLU keeps the addresses until the polygon ends, so contours must not be resized in
            // between.
            gluTessBeginContour(tess);
            for (size_t i = 0; i < contour.size(); i += 3)
                gluTessVertex(tess, &contour[i], &contour[i]);
            gluTessEndContour(tess);
        }
        gluTessEndPolygon(tess);
        triangles = out.vertices.size() / 3;
        // Freed only after gluTessEndPolygon, when GLU no longer needs the points.
        for (GLdouble* p : out.combined)
            delete[] p;
    }
    gluDeleteTess(tess);
    state.counters["triangles"] = double(triangles);
}
BENCHMARK(BM_TightSpriteMesh256_GluTessellatorAnchor)->Unit(benchmark::kMillisecond);
}  // namespace
