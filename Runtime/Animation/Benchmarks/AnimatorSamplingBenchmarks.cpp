// The generic bindings' samplings of one clip beside a bare loop of the same curve calls in the
// same run: 40 curves (position, rotation, euler and scale of ten children, 16 keys each)
// sampled at 64 times a round (and, for the change from the clip's start, sampled at the start
// too and subtracted). The anchor evaluates the same curves, normalises the
// rotations and sums the values by hand into a plain array; rotations are summed as they come
// (no sign choice, no reference), so the anchor is the floor and not the same arithmetic.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorGenericBindings.h"
#include "Runtime/Animation/LegacyBlendMath.h"
#include "Runtime/Animation/Tests/ControllerTestSupport.h"
#include "Runtime/Animation/Tests/StoredClipSupport.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Graphics/Transform.h"

namespace
{
constexpr int kChildren = 10;
constexpr int kKeys = 16;
constexpr int kTimes = 64;
constexpr float kWeight = 0.5f;
constexpr float kTwoPi = 6.2831853f;

AnimationClip* MakeClip()
{
    AnimationClip* clip = CreateObjectFromCode<AnimationClip>();
    for (int child = 0; child < kChildren; ++child)
    {
        const std::string path = "Part" + std::to_string(child);
        AnimationClip::Vector3Curve position, euler, scale;
        AnimationClip::QuaternionCurve rotation;
        // The euler curves animate children of their own: one path has one rotation slot.
        position.path = rotation.path = scale.path = path;
        euler.path = path + "/Tip";
        for (int k = 0; k < kKeys; ++k)
        {
            const float t = k / float(kKeys - 1);
            const float s = std::sin(kTwoPi * t + child);
            position.curve.AddKey(KeyframeTpl<Vector3f>(t, Vector3f(s, 0.5f * s, (float)child)));
            rotation.curve.AddKey(KeyframeTpl<Quaternionf>(t, NormalizeSafe(Quaternionf(s, 0.0f, 0.0f, 1.0f))));
            euler.curve.AddKey(KeyframeTpl<Vector3f>(t, Vector3f(30.0f * s, 0.0f, 10.0f)));
            scale.curve.AddKey(KeyframeTpl<Vector3f>(t, Vector3f(1 + 0.1f * s, 1, 1)));
        }
        clip->GetPositionCurves().push_back(position);
        clip->GetRotationCurves().push_back(rotation);
        clip->GetEulerCurves().push_back(euler);
        clip->GetScaleCurves().push_back(scale);
    }
    clip->ClipWasModified();
    // The animator samples a clip as the player loads it: compiled into its muscle clip.
    animatortest::StoreClip(*clip);
    return clip;
}

class SamplingScene
{
public:
    SamplingScene()
    {
        m_Model = std::make_unique<ScopedObjectModel>(controllertest::ModelOptions());
        m_Clip = MakeClip();
        Derud::GameObject& root = CreateGameObject("Puppet", "Transform", nullptr);
        for (int child = 0; child < kChildren; ++child)
        {
            Transform& part = *CreateGameObject(("Part" + std::to_string(child)).c_str(), "Transform", nullptr).QueryComponent<Transform>();
            part.SetParent(root.QueryComponent<Transform>());
            CreateGameObject("Tip", "Transform", nullptr).QueryComponent<Transform>()->SetParent(&part);
        }
        m_Bindings.Build({m_Clip}, *root.QueryComponent<Transform>());
        m_Buffer.Reset(m_Bindings.GetSlotCount());
        m_Sums.assign(4 * m_Bindings.GetSlotCount(), 0.0f);
    }

    void Sampled()
    {
        for (int i = 0; i < kTimes; ++i)
        {
            m_Buffer.Reset(m_Bindings.GetSlotCount());
            m_Bindings.SampleClip(0, i / float(kTimes), m_Buffer);
            benchmark::DoNotOptimize(m_Buffer.values.data());
        }
    }

    void Change()
    {
        for (int i = 0; i < kTimes; ++i)
        {
            m_Buffer.Reset(m_Bindings.GetSlotCount());
            m_Bindings.SampleClipChange(0, i / float(kTimes), 0.0f, m_Buffer);
            benchmark::DoNotOptimize(m_Buffer.values.data());
        }
    }

    // The same curve evaluations summed into a plain array, four floats a curve.
    void ByHand()
    {
        std::fill(m_Sums.begin(), m_Sums.end(), 0.0f);
        for (int i = 0; i < kTimes; ++i)
        {
            const float time = i / float(kTimes);
            float* sum = m_Sums.data();
            for (int c = 0; c < kChildren; ++c, sum += 16)
            {
                Vector3f p, e, s;
                Quaternionf q;
                m_Clip->GetPositionCurves()[c].curve.EvaluateWithoutCache(time, p);
                m_Clip->GetRotationCurves()[c].curve.EvaluateWithoutCache(time, q);
                m_Clip->GetEulerCurves()[c].curve.EvaluateWithoutCache(time, e);
                m_Clip->GetScaleCurves()[c].curve.EvaluateWithoutCache(time, s);
                q = NormalizeSafe(q);
                const Quaternionf r = EulerCurveValueToQuaternion(e);
                const float values[16] = {p.x, p.y, p.z, 0.0f, q.x, q.y, q.z, q.w, r.x, r.y, r.z, r.w, s.x, s.y, s.z, 0.0f};
                for (int k = 0; k < 16; ++k)
                    sum[k] += kWeight * values[k];
            }
        }
        benchmark::DoNotOptimize(m_Sums.data());
    }

private:
    std::unique_ptr<ScopedObjectModel> m_Model;
    AnimationClip* m_Clip = nullptr;
    AnimatorGenericBindings m_Bindings;
    AnimatorValueBuffer m_Buffer;
    std::vector<float> m_Sums;
};

SamplingScene& Scene()
{
    static SamplingScene scene;
    return scene;
}

void BM_Anchor_CurvesSummedByHand(benchmark::State& state)
{
    SamplingScene& scene = Scene();
    for (auto _ : state)
        scene.ByHand();
}
BENCHMARK(BM_Anchor_CurvesSummedByHand)->Unit(benchmark::kMicrosecond);

void BM_SampleClip(benchmark::State& state)
{
    SamplingScene& scene = Scene();
    for (auto _ : state)
        scene.Sampled();
}
BENCHMARK(BM_SampleClip)->Unit(benchmark::kMicrosecond);

void BM_SampleClipChange(benchmark::State& state)
{
    SamplingScene& scene = Scene();
    for (auto _ : state)
        scene.Change();
}
BENCHMARK(BM_SampleClipChange)->Unit(benchmark::kMicrosecond);
}
