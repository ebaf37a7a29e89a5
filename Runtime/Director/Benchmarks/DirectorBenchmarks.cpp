// One director frame beside its anchor in the same run: 500 playing controllers, each a root
// with four weighted inputs of plain nodes, advanced, prepared and processed through the
// manager's update stage (queues, job lists, topology hashes, process groups). The anchor makes
// the same node calls by hand: a tick per controller, then PrepareFrame and Process on every
// node in graph order. The aim: BM_DirectorUpdate500 within 2 times BM_Anchor_HandWrittenFrame500.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/DirectorPlayer.h"
#include "Runtime/Director/PlayableController.h"

namespace
{
constexpr int kGraphs = 500;
constexpr int kInputs = 4;
constexpr ClassIDType CLASS_BenchPlayer = 330;

class BenchPlayer : public DirectorPlayer
{
    REGISTER_DERIVED_CLASS(BenchPlayer, DirectorPlayer)

public:
    BenchPlayer(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}
};

void RegisterBenchClasses()
{
    RegisterInitializeClassCallback(CLASS_BenchPlayer, &BenchPlayer::RegisterClass, nullptr, nullptr, nullptr);
}

// The object model and 500 graphs, each bound to a player of its own.
class GraphScene
{
public:
    GraphScene()
    {
        ScopedObjectModel::Options options;
        options.registerTestClasses = &RegisterBenchClasses;
        options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
        m_Model = std::make_unique<ScopedObjectModel>(options);
        for (int g = 0; g < kGraphs; ++g)
        {
            roots.push_back(std::make_unique<Playable>());
            for (int i = 0; i < kInputs; ++i)
            {
                nodes.push_back(std::make_unique<Playable>());
                Playable::Connect(nodes.back().get(), roots.back().get(), 0, -1);
                roots.back()->SetInputWeight(i, 0.25f);
            }
        }
    }

    void PlayAll()
    {
        for (std::unique_ptr<Playable>& root : roots)
        {
            BenchPlayer* player = CreateObjectFromCode<BenchPlayer>();
            player->Play(root.get(), nullptr);
            players.push_back(player);
        }
    }

    std::unique_ptr<ScopedObjectModel> m_Model;
    std::vector<std::unique_ptr<Playable>> roots;
    std::vector<std::unique_ptr<Playable>> nodes;
    std::vector<BenchPlayer*> players;
};

void BM_Anchor_HandWrittenFrame500(benchmark::State& state)
{
    GraphScene scene;
    std::vector<std::unique_ptr<PlayableController>> controllers(kGraphs);
    for (std::unique_ptr<PlayableController>& controller : controllers)
        controller = std::make_unique<PlayableController>();
    for (auto _ : state)
    {
        for (int g = 0; g < kGraphs; ++g)
        {
            PlayableController& controller = *controllers[(size_t)g];
            controller.Tick(1.0f / 60.0f);
            Playable& root = *scene.roots[(size_t)g];
            root.PrepareFrame(controller.GetFrameData(), nullptr);
            for (int i = 0; i < kInputs; ++i)
                root.GetInput(i).playable->PrepareFrame(controller.GetFrameData(), &root);
            root.Process(0, controller.GetFrameData(), nullptr, nullptr);
            for (int i = 0; i < kInputs; ++i)
                root.GetInput(i).playable->Process(0, controller.GetFrameData(), nullptr, nullptr);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Anchor_HandWrittenFrame500)->Unit(benchmark::kMicrosecond);

void BM_DirectorUpdate500(benchmark::State& state)
{
    GraphScene scene;
    scene.PlayAll();
    DirectorManager& manager = GetDirectorManager();
    for (auto _ : state)
    {
        manager.OnAdvanceTime();
        manager.ExecuteStage(kDirectorUpdate);
        benchmark::ClobberMemory();
    }
    for (BenchPlayer* player : scene.players)
        DestroyObjectHighLevel(player);
    manager.ExecuteStage(kDirectorUpdate);
}
BENCHMARK(BM_DirectorUpdate500)->Unit(benchmark::kMicrosecond);
}
