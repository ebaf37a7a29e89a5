/*
 * Measures bundle loading against a fixture that is written to a temporary folder once per process
 * and shared by the benchmarks. The fixture stores the same thousand objects in two serialized
 * files and packs one of them into an archive. Each benchmark fetches the fixture before its timed
 * loop, so building it is not measured. Each iteration has to unload what it loaded, or the next
 * one would find the objects still in memory and measure less work.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/AssetBundles/AssetBundleUnload.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Caching/CachingManager.h"
#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/PathNames.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageCreator.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/FileVFS.h"

// All assets of a 1,000-asset bundle (LZ4, 128 KiB chunks) loaded, then the bundle unloaded with
// them, beside the anchor: the same serialized file loose on disk, every asset loaded and the
// file unloaded again. The probes split the bundle's cost: opening and unloading alone, and
// resolving every asset without the preload collection (with the reader's count of decoded
// chunks).
namespace
{
// The class is registered under this id and the bundle benchmark asks for assets by it, so both
// uses have to agree.
constexpr ClassIDType CLASS_BenchAsset = 307;
constexpr int kAssets = 1000;

class BenchAsset : public NamedObject
{
    REGISTER_DERIVED_CLASS(BenchAsset, NamedObject)
public:
    BenchAsset(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    // The one description of the stored layout. The overrides below all forward to it, so what is
    // written and what is read cannot drift apart.
    template<class TF>
    void Transfer(TF& transfer)
    {
        NamedObject::Transfer(transfer);
        transfer.Transfer(values, "values");
    }
    void VirtualRedirectTransfer(StreamedBinaryWrite<false>& transfer) override { Transfer(transfer); }
    void VirtualRedirectTransfer(StreamedBinaryRead<false>& transfer) override { Transfer(transfer); }
    void VirtualRedirectTransfer(RemapPPtrTransfer& transfer) override { Transfer(transfer); }
    void VirtualRedirectTransfer(StreamedBinaryRead<true>& transfer) override { Transfer(transfer); }
    // Declaring these overrides hides the base class's other overloads of the same name; the using
    // declaration after them brings those back.
    void VirtualRedirectTransfer(ProxyTransfer& transfer) override { ProxyTransferRedirect(*this, transfer); }
    using Object::VirtualRedirectTransfer;
    std::vector<int> values;

protected:
    // Protected, so an instance cannot be put on the stack or deleted directly; the code here
    // destroys them through DestroySingleObject.
    ~BenchAsset() override = default;
};

void RegisterBenchClasses()
{
    RegisterInitializeClassCallback(CLASS_BenchAsset, &BenchAsset::RegisterClass, nullptr, nullptr, nullptr);
}

ScopedObjectModel::Options BenchOptions()
{
    ScopedObjectModel::Options options;
    options.registerTestClasses = &RegisterBenchClasses;
    options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
    return options;
}

// The fixture lives until the process ends; so does its folder, which then goes with it.
std::string gFixtureFolder;

void RemoveFixtureFolder()
{
    std::error_code ignored;
    // The overload with an error code reports a failed removal instead of throwing, since an
    // exception leaving an exit handler would terminate the process.
    std::filesystem::remove_all(gFixtureFolder, ignored);
}

struct Fixture
{
    // As a member it is constructed before the constructor's body runs, so the object model is up
    // before the first object is created there.
    ScopedObjectModel model{BenchOptions()};
    std::string folder;
    std::string loosePath;
    std::string bundlePath;

    Fixture()
    {
        const char* base = getenv("TMPDIR");
        // Only an absolute TMPDIR is used; a relative or unset one falls back to "/tmp".
        std::string pattern = std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/bundle-bench-XXXXXX";
        // mkdtemp replaces the X characters in place, which is why it gets the string's writable
        // buffer and why folder is copied only afterwards.
        if (mkdtemp(&pattern[0]) == nullptr)
            abort();
        folder = pattern;
        gFixtureFolder = folder;
        // Registered after the global string was constructed, so at exit the handler runs before
        // that string is destroyed.
        std::atexit(&RemoveFixtureFolder);
        FileSystem::Start();
        AddExternalPathRoot(folder + "/");
        InitializeAsyncReadManager();
        InitPathNamePersistentManager();
        SetCachingLibraryDirectoryForTests(folder + "/Library");
        loosePath = folder + "/loose.assets";
        bundlePath = folder + "/assets.bundle";

        AssetBundle* bundle = CreateObjectFromCode<AssetBundle>();
        // The bundle object goes first and therefore gets local identifier 1; the assets follow as
        // 2 to 1001. The loose file benchmark relies on this order.
        std::vector<Object*> objects = {bundle};
        for (int i = 0; i < kAssets; ++i)
        {
            BenchAsset* asset = CreateObjectFromCode<BenchAsset>();
            // 64 ints are 256 bytes, so the values of all assets come to 256,000 bytes, more than
            // a single block of 0x20000 (131,072) bytes holds.
            asset->values.assign(64, i);
            objects.push_back(asset);
            AssetBundle::AssetInfo info;
            // Each asset's preload slice is just itself: asset 5 has index 5 and size 1, and the
            // push_back below puts it in slot 5 of the preload table. The two have to stay in
            // step.
            info.preloadIndex = i;
            info.preloadSize = 1;
            info.asset = PPtr<Object>(asset);
            bundle->m_PreloadTable.push_back(PPtr<Object>(asset));
            bundle->m_Container.insert({"assets/a" + std::to_string(i) + ".asset", info});
        }
        const std::string serialized = folder + "/CAB-bench";
        // Both files get the same objects under the same local identifiers, so the two benchmarks
        // load equal content. The table is made anew for each file because its entries carry the
        // path.
        for (const std::string& path : {serialized, loosePath})
        {
            InstanceIDFileTable table;
            for (size_t i = 0; i < objects.size(); ++i)
                table.Add(objects[i]->GetInstanceID(), path, (int64_t)i + 1);
            SerializedFileWriter writer(path);
            writer.SetInstanceIDTable(&table);
            for (size_t i = 0; i < objects.size(); ++i)
                writer.AddObject(*objects[i], (int64_t)i + 1);
            if (!writer.WriteToFile(path))
                abort();
        }
        // Only after both files are written, as the writer works from the live objects. From here
        // on, the assets have to come from disk.
        for (Object* object : objects)
            DestroySingleObject(object);
        std::string bytes;
        ReadStringFromFile(&bytes, serialized);
        ArchiveStorageCreator creator;
        // The steps run in this order and the first failure aborts. The single node starts at
        // offset 0 and spans all the data; flag 4 marks it as a serialized file, and its "CAB"
        // start makes GetAssetBundlePrefix mount it under its own name.
        if (!creator.Initialize(bundlePath, true, false) || !creator.BeginBlock(kCompressionLz4, kCompressionLevelNormal, 0x20000) ||
            !creator.AppendData(bytes.data(), bytes.size()) ||
            !creator.AppendRawNode("CAB-00000000000000000000000000bench", 4, 0, bytes.size()) || !creator.Finalize(nullptr))
            abort();
    }
};

Fixture& GetFixture()
{
    // Built by whichever benchmark runs first and never deleted, so the object model is not torn
    // down during static destruction.
    static Fixture* fixture = new Fixture();
    return *fixture;
}

void BM_LoadAllAssetsOfABundle(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    for (auto _ : state)
    {
        AssetBundle* bundle = LoadAssetBundleFromFile(fixture.bundlePath, 0);
        if (bundle == nullptr)
            abort();
        std::vector<Object*> assets;
        LoadAssetWithSubAssetFromAssetBundle(*bundle, "", CLASS_BenchAsset, assets);
        // A run that loaded fewer assets would look fast, so a wrong count ends the process
        // instead of being reported.
        if (assets.size() != (size_t)kAssets)
            abort();
        // Passing true destroys the assets along with the bundle, so the next iteration reads them
        // again.
        UnloadAssetBundle(bundle, true);
    }
    // Counts assets, not iterations, as the loose file benchmark does, so their rates can be
    // compared directly.
    state.SetItemsProcessed(state.iterations() * kAssets);
}
BENCHMARK(BM_LoadAllAssetsOfABundle)->Unit(benchmark::kMillisecond);

void BM_Anchor_LoadAllAssetsOfTheLooseFile(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    PersistentManager& persistent = GetPersistentManager();
    for (auto _ : state)
    {
        std::vector<Object*> assets;
        // The file's identifiers start at 1 with the bundle object, so i + 2 runs over the assets
        // alone: 2 for i = 0, 1001 for i = 999.
        for (int i = 0; i < kAssets; ++i)
            assets.push_back(PPtr<Object>(persistent.GetInstanceIDFromPathAndFileID(fixture.loosePath, i + 2)).Resolve());
        for (Object* asset : assets)
            DestroySingleObject(asset);
        // Closes the file once its objects are gone, so that opening it again is part of each
        // iteration, as it is for the bundle.
        persistent.UnloadStream(fixture.loosePath, true);
    }
    state.SetItemsProcessed(state.iterations() * kAssets);
}
BENCHMARK(BM_Anchor_LoadAllAssetsOfTheLooseFile)->Unit(benchmark::kMillisecond);
}

namespace
{
// Gives the fixed cost of a bundle, to be subtracted from the full load when judging the cost per
// asset.
void BM_Probe_OpenAndUnloadOnly(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    for (auto _ : state)
    {
        AssetBundle* bundle = LoadAssetBundleFromFile(fixture.bundlePath, 0);
        UnloadAssetBundle(bundle, true);
    }
}
BENCHMARK(BM_Probe_OpenAndUnloadOnly)->Unit(benchmark::kMillisecond);

void BM_Probe_ResolveOnly(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    for (auto _ : state)
    {
        AssetBundle* bundle = LoadAssetBundleFromFile(fixture.bundlePath, 0);
        // Goes straight to the asset pointers in the container, and only the loading matters, so
        // the results are dropped.
        for (const auto& entry : bundle->m_Container)
            entry.second.asset.Resolve();
        // Both counters have to be read before the unload, which sets m_ArchiveReader to null and
        // releases the reader. They are overwritten in each iteration, so the last one is
        // reported. More decodes than blocks means that some block was decoded more than once.
        state.counters["decodes"] = bundle->m_ArchiveReader->GetChunkDecompressionCount();
        state.counters["blocks"] = bundle->m_ArchiveReader->m_BlocksInfo.blocks.size();
        UnloadAssetBundle(bundle, true);
    }
}
BENCHMARK(BM_Probe_ResolveOnly)->Unit(benchmark::kMillisecond);
}
