/*
 * Tests the assembly format, the linker and the engine, mostly by running them as one chain. A
 * Linker pushes assembly bytes, creates outputs and yields linked data; an Engine loads that data,
 * generates an output and receives its texture through a callback. The callbacks have no user
 * pointer, so they report through globals that the two fixtures reset when constructed, which
 * means a test must read them before building the next fixture. The remaining tests feed damaged
 * bytes to the readers and compare the noise fill across vector levels.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <map>
#include <memory>
#include <vector>

#include "External/ProceduralMaterials/Fuzz/AssemblyFuzzEntries.h"
#include "External/ProceduralMaterials/SubstanceEngine.h"
#include "External/ProceduralMaterials/SubstanceLinker.h"
#include "External/ProceduralMaterials/Tests/ProceduralTestAssembly.h"
#include "Runtime/Utilities/Fuzz/FuzzCorpus.h"

namespace
{
struct Collision
{
    unsigned type, previous, fresh;
};
// Filled by OnCollision and emptied by the Linker constructor, so it describes the pushes made
// since the newest Linker was built.
std::vector<Collision> gCollisions;
void OnCollision(SubstanceLinkerHandle_*, SubstanceLinkerUIDCollisionType type, unsigned previous, unsigned fresh)
{
    gCollisions.push_back({type, previous, fresh});
}

// A linker with the test package pushed `pushes` times.
struct Linker
{
    // The callback is installed before the first push, because collisions are reported while a
    // push runs and are not repeated later.
    explicit Linker(int pushes = 1, const std::vector<uint8_t>& bytes = proceduraltest::MakeAssemblyBytes())
    {
        gCollisions.clear();
        EXPECT_EQ(substanceLinkerContextInit(&context, 65537, 27), 0u);
        EXPECT_EQ(substanceLinkerContextSetCallback(context, kSubstanceLinkerCallbackUIDCollision, reinterpret_cast<void*>(&OnCollision)), 0u);
        EXPECT_EQ(substanceLinkerHandleInit(&handle, context), 0u);
        for (int i = 0; i < pushes; ++i)
            EXPECT_EQ(substanceLinkerHandlePushAssemblyMemory(handle, reinterpret_cast<const char*>(bytes.data()), bytes.size()), 0u);
    }
    ~Linker()
    {
        // The handle goes first, since it holds a pointer to the context.
        substanceLinkerHandleRelease(handle);
        substanceLinkerContextRelease(context);
    }
    // A plain copy of one graph output: red, green, blue, alpha from components 0 to 3.
    unsigned Copy(unsigned source, int levels = 0, const float (*lv)[2] = nullptr)
    {
        SubstanceLinkerOutputCreate_ create;
        for (int c = 0; c < 4; ++c)
        {
            create.channels[c].outputUID = source;
            create.channels[c].component = static_cast<uint32_t>(c);
            // Entry lv[c] holds the minimum and maximum for channel c. Without a table the
            // channels keep the record's defaults of 0 and 1.
            if (lv != nullptr)
            {
                create.channels[c].levelMin = lv[c][0];
                create.channels[c].levelMax = lv[c][1];
            }
        }
        create.useLevels = levels;
        unsigned uid = 0;
        // The new output is not yet selected: a test that wants it in the linked data must also
        // select the graph output it draws from.
        EXPECT_EQ(substanceLinkerHandleCreateOutput(handle, &uid, 0, 1, 2, &create), 0u);
        return uid;
    }
    // Returns a copy, because the linker's own buffer is replaced by the next link and freed with
    // the handle.
    std::vector<uint8_t> Link()
    {
        const unsigned char* data = nullptr;
        size_t size = 0;
        EXPECT_EQ(substanceLinkerHandleLink(handle, &data, &size), 0u);
        return std::vector<uint8_t>(data, data + size);
    }
    SubstanceLinkerContext_* context = nullptr;
    SubstanceLinkerHandle_* handle = nullptr;
};

// Latest texture for each output identifier. The map owns the pixel buffers until a newer delivery
// replaces them or the Engine is destroyed.
std::map<unsigned, SubstanceTexture_> gDelivered;
// The engine reports an output by its index, so the description is fetched first to learn the
// identifier the linker gave it.
void OnOutput(SubstanceHandle_* handle, unsigned index, size_t)
{
    SubstanceOutputDesc_ desc;
    ASSERT_EQ(substanceHandleGetOutputDesc(handle, index, &desc), 0u);
    SubstanceTexture_ texture;
    ASSERT_EQ(substanceHandleGetOutputs(handle, 2, desc.outputId, 1, &texture), 0u);
    // A fetched texture is the caller's: one delivered again replaces the earlier one, freed here.
    auto [it, inserted] = gDelivered.try_emplace(desc.outputId, texture);
    // try_emplace leaves an existing entry untouched, so the iterator still holds the old buffer
    // and it can be freed.
    if (!inserted)
    {
        ::operator delete(it->second.buffer, std::align_val_t(16));
        // Without this assignment the map would keep the freed pointer, and the Engine destructor
        // would free it a second time.
        it->second = texture;
    }
}
int gOutOfMemory = 0;
void OnOutOfMemory(SubstanceHandle_*, int) { ++gOutOfMemory; }

struct Engine
{
    // Clearing the map drops its pointers without freeing them, so only one Engine may be alive at
    // a time; the destructor of the previous one has already released its textures.
    explicit Engine(const std::vector<uint8_t>& linked)
    {
        gDelivered.clear();
        gOutOfMemory = 0;
        EXPECT_EQ(substanceContextInitImpl(&context, &device, 65540, 0), 0u);
        substanceContextSetCallback(context, kSubstanceCallbackOutputCompleted, reinterpret_cast<void*>(&OnOutput));
        substanceContextSetCallback(context, kSubstanceCallbackOutOfMemory, reinterpret_cast<void*>(&OnOutOfMemory));
        EXPECT_EQ(substanceHandleInit(&handle, context, linked.data(), linked.size(), nullptr), 0u);
    }
    ~Engine()
    {
        // The fetched buffers belong to the test, so they are freed here and not left to the
        // handle's release. The alignment of 16 has to match the one they were allocated with.
        for (auto& [uid, texture] : gDelivered)
            ::operator delete(texture.buffer, std::align_val_t(16));
        gDelivered.clear();
        substanceHandleRelease(handle);
        substanceContextRelease(context);
    }
    // Requests one output, runs the engine and copies the level 0 pixels. It counts on the output
    // callback having run by the time the start call returns; if nothing was delivered, at()
    // throws and the test fails.
    std::vector<uint8_t> Generate(unsigned uid)
    {
        EXPECT_EQ(substanceHandlePushOutputs(handle, 2, &uid, 1, 0), 0u);
        EXPECT_EQ(substanceHandleStart(handle, 0), 0u);
        const SubstanceTexture_& t = gDelivered.at(uid);
        const uint8_t* p = static_cast<const uint8_t*>(t.buffer);
        return std::vector<uint8_t>(p, p + t.level0Width * t.level0Height * 4);
    }
    SubstanceDevice_ device;
    SubstanceContext_* context = nullptr;
    SubstanceHandle_* handle = nullptr;
};

// Address of a pixel's red byte in a tightly packed RGBA image. At the default width of 16, pixel
// (4, 4) starts at byte (4 * 16 + 4) * 4 = 272. Images of another width must pass it.
const uint8_t* Pixel(const std::vector<uint8_t>& image, int x, int y, int width = 16)
{
    return &image[static_cast<size_t>((y * width + x) * 4)];
}
}

TEST(ProceduralAssembly, RoundTripsAndRefusesEveryCutOrExtraByte)
{
    const std::vector<uint8_t> bytes = proceduraltest::MakeAssemblyBytes();
    substance::Assembly read;
    ASSERT_TRUE(substance::ReadAssembly(bytes.data(), bytes.size(), read));
    ASSERT_EQ(read.graphs.size(), 2u);
    EXPECT_EQ(read.graphs[0].name, "Tiles");
    EXPECT_EQ(read.graphs[1].inputs[2].name, "Mask");
    // Writing back what was read gives the same bytes, so the reader loses nothing that the writer
    // stores.
    EXPECT_EQ(substance::WriteAssembly(read), bytes);
    // The cuts run from the empty buffer to one byte short of the whole, so no prefix may pass as
    // a complete assembly.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_FALSE(substance::ReadAssembly(bytes.data(), cut, read)) << cut;
    std::vector<uint8_t> longer = bytes;
    longer.push_back(0);
    EXPECT_FALSE(substance::ReadAssembly(longer.data(), longer.size(), read));
    // A failed read leaves no graphs behind, although this same object held two after the first
    // read.
    EXPECT_TRUE(read.graphs.empty());
}

TEST(ProceduralAssembly, HugeCountsAndUnknownVersionsAreRefused)
{
    std::vector<uint8_t> bytes = proceduraltest::MakeAssemblyBytes();
    substance::Assembly read;
    std::vector<uint8_t> count = bytes;
    // All four bytes at 0xFF make a count of 4294967295, far more graphs than the buffer could
    // hold. The reader has to refuse it instead of trusting the number.
    count[8] = count[9] = count[10] = count[11] = 0xFF;  // graph count
    EXPECT_FALSE(substance::ReadAssembly(count.data(), count.size(), read));
    std::vector<uint8_t> version = bytes;
    version[4] = 2;
    EXPECT_FALSE(substance::ReadAssembly(version.data(), version.size(), read));
    EXPECT_FALSE(substance::ReadAssembly(nullptr, 0, read));
}

// Linked data shorter than its 12-byte header, each cut in a buffer of exactly its size (so a
// read past it is the sanitizer's to see), is refused without reading past the end.
TEST(ProceduralLinker, LinkedDataShorterThanItsHeaderIsRefused)
{
    // No graph output gets selected here, so the linked data carries inputs and no outputs. It is
    // still longer than the header, and ReadLinked accepts it.
    Linker linker;
    linker.Copy(100);
    const std::vector<uint8_t> data = linker.Link();
    ASSERT_GT(data.size(), 12u);
    substance::Linked linked;
    EXPECT_TRUE(substance::ReadLinked(data.data(), data.size(), linked));
    for (size_t cut = 1; cut < 12; ++cut)
    {
        // An exact heap allocation puts the end of the block right behind the last byte; a pointer
        // into the larger vector would hide an overrun.
        std::unique_ptr<uint8_t[]> bytes(new uint8_t[cut]);
        std::memcpy(bytes.get(), data.data(), cut);
        EXPECT_FALSE(substance::ReadLinked(bytes.get(), cut, linked)) << cut;
    }
}

TEST(ProceduralLinker, SecondPushRenamesCollidingIdentifiersThroughTheCallback)
{
    // One push into an empty link collides with nothing, which shows that the package has no
    // repeated or zero identifiers of its own.
    Linker once(1);
    EXPECT_TRUE(gCollisions.empty());
    Linker twice(2);
    // Every input (7) and output (4) of the second copy collides with the first.
    ASSERT_EQ(gCollisions.size(), 11u);
    // Type 1 is an input. The push claims a graph's inputs before its outputs, so the first
    // collision is input 10 of the first graph.
    EXPECT_EQ(gCollisions[0].type, 1u);
    EXPECT_EQ(gCollisions[0].previous, 10u);
    std::vector<unsigned> outputs;
    for (const Collision& c : gCollisions)
        if (c.type == 0)
            outputs.push_back(c.previous);
    // The outputs appear graph by graph in stored order: 100 and 101 from the first graph, 200 and
    // 201 from the second.
    EXPECT_EQ(outputs, (std::vector<unsigned>{100, 101, 200, 201}));
    for (const Collision& c : gCollisions)
        EXPECT_NE(c.previous, c.fresh);
}

TEST(ProceduralLinker, SelectionKeepsOnlyOutputsDrawingFromSelectedGraphOutputs)
{
    Linker linker;
    const unsigned checker = linker.Copy(100);
    const unsigned gradient = linker.Copy(101);
    EXPECT_EQ(substanceLinkerHandleSelectOutputs(linker.handle, kSubstanceLinkerSelectNone, 0), 0u);
    EXPECT_EQ(substanceLinkerHandleSelectOutputs(linker.handle, kSubstanceLinkerSelectOne, 100), 0u);
    // 12345 is not a graph output in the link, so it is refused and the selection of 100 stands.
    EXPECT_NE(substanceLinkerHandleSelectOutputs(linker.handle, kSubstanceLinkerSelectOne, 12345), 0u);
    const std::vector<uint8_t> data = linker.Link();
    Engine engine(data);
    SubstanceOutputDesc_ desc;
    ASSERT_EQ(substanceHandleGetOutputDesc(engine.handle, 0, &desc), 0u);
    EXPECT_EQ(desc.outputId, checker);
    EXPECT_NE(substanceHandleGetOutputDesc(engine.handle, 1, &desc), 0u);
    // The gradient draws from 101, which was not selected, so linking dropped it and the engine
    // does not know its identifier.
    EXPECT_NE(substanceHandlePushOutputs(engine.handle, 2, &gradient, 1, 0), 0u);
    // A graph output nobody linked cannot be drawn from.
    SubstanceLinkerOutputCreate_ bad;
    // The linker checks channels in order and stops at this one; the other three still hold
    // identifier 0.
    bad.channels[0].outputUID = 999;
    unsigned uid;
    EXPECT_NE(substanceLinkerHandleCreateOutput(linker.handle, &uid, 0, 1, 2, &bad), 0u);
}

TEST(ProceduralLinker, ConstantsLeaveTheInputListAndSetTheValue)
{
    Linker linker;
    const unsigned checker = linker.Copy(100);
    // Four entries although the size uses two, because the linker reads four integers for any
    // input type.
    const int size[4] = {2, 3, 0, 0};
    EXPECT_EQ(substanceLinkerConstifyInput(linker.handle, 10, size), 0u);
    EXPECT_NE(substanceLinkerConstifyInput(linker.handle, 10, size), 0u);  // already a constant
    EXPECT_NE(substanceLinkerConstifyInput(linker.handle, 22, size), 0u);  // an image has no values
    substanceLinkerHandleSelectOutputs(linker.handle, kSubstanceLinkerSelectOne, 100);
    Engine engine(linker.Link());
    std::vector<unsigned> ids;
    SubstanceInputDesc_ desc;
    // Walks the inputs by index until the engine reports an error, which marks the end of the
    // list.
    for (unsigned i = 0; substanceHandleGetInputDesc(engine.handle, i, &desc) == 0; ++i)
        ids.push_back(desc.inputId);
    // Only 10 is gone. Input 22 stays because making it constant was refused, and the second
    // graph's inputs stay because linking does not filter inputs by selection.
    EXPECT_EQ(ids, (std::vector<unsigned>{11, 12, 13, 20, 21, 22}));
    engine.Generate(checker);
    // The size input holds exponents of two: 2 gives a width of 4 and 3 gives a height of 8.
    EXPECT_EQ(gDelivered.at(checker).level0Width, 4);
    EXPECT_EQ(gDelivered.at(checker).level0Height, 8);
}

TEST(ProceduralEngine, CheckerGradientAndInvertedGreenPixels)
{
    Linker linker;
    const unsigned checker = linker.Copy(100);
    const unsigned gradient = linker.Copy(101);
    // Levels map a value from minimum to maximum, so {1, 0} on the second channel turns green v
    // into 255 - v, while the {0, 1} rows leave their channels alone.
    const float invertGreen[4][2] = {{0, 1}, {1, 0}, {0, 1}, {0, 1}};
    const unsigned inverted = linker.Copy(100, 1, invertGreen);
    substanceLinkerHandleSelectOutputs(linker.handle, kSubstanceLinkerSelectOne, 100);
    substanceLinkerHandleSelectOutputs(linker.handle, kSubstanceLinkerSelectOne, 101);
    Engine engine(linker.Link());
    const std::vector<uint8_t> c = engine.Generate(checker);
    EXPECT_EQ(std::vector<uint8_t>(Pixel(c, 0, 0), Pixel(c, 0, 0) + 4), (std::vector<uint8_t>{200, 40, 10, 255}));
    // Four pixels to the right the other colour shows, and four further down the first one is
    // back, as a checker requires.
    EXPECT_EQ(std::vector<uint8_t>(Pixel(c, 4, 0), Pixel(c, 4, 0) + 4), (std::vector<uint8_t>{20, 220, 240, 128}));
    EXPECT_EQ(std::vector<uint8_t>(Pixel(c, 4, 4), Pixel(c, 4, 4) + 4), (std::vector<uint8_t>{200, 40, 10, 255}));
    const std::vector<uint8_t> g = engine.Generate(gradient);
    EXPECT_EQ(Pixel(g, 0, 3)[0], 0);
    // Red runs from 0 at the left edge to 255 at x = 15, the last pixel of the row.
    EXPECT_EQ(Pixel(g, 15, 3)[0], 255);
    EXPECT_EQ(Pixel(g, 15, 3)[1], 128);
    const std::vector<uint8_t> i = engine.Generate(inverted);
    EXPECT_EQ(Pixel(i, 0, 0)[0], 200);
    // Green was 40 in the plain checker, so the inverted copy must show 215, while red keeps its
    // 200.
    EXPECT_EQ(Pixel(i, 0, 0)[1], 255 - 40);
    // One level asked, one delivered.
    EXPECT_EQ(gDelivered.at(checker).mipmapCount, 1);
}

TEST(ProceduralEngine, InputsChangeThePixelsAndWrongTypesAreRefused)
{
    Linker linker;
    const unsigned checker = linker.Copy(100);
    substanceLinkerHandleSelectOutputs(linker.handle, kSubstanceLinkerSelectOne, 100);
    Engine engine(linker.Link());
    const float half[4] = {0.5f, 1, 1, 1};
    // The third argument is the position in the engine's input list, not the identifier.
    EXPECT_EQ(substanceHandlePushSetInput(engine.handle, 0, 2, kSubstanceInputFloat4, half, 0), 0u);  // "Tint"
    // A one-component type on a four-component input and an index past the list are both refused.
    // The pixel check below shows that neither disturbed the tint already set.
    EXPECT_NE(substanceHandlePushSetInput(engine.handle, 0, 2, kSubstanceInputFloat1, half, 0), 0u);
    EXPECT_NE(substanceHandlePushSetInput(engine.handle, 0, 99, kSubstanceInputFloat4, half, 0), 0u);
    // A push with the hint flag is accepted with a null value and leaves the tint as it was.
    EXPECT_EQ(substanceHandlePushSetInput(engine.handle, kSubstancePushHint, 2, kSubstanceInputFloat4, nullptr, 0), 0u);
    const std::vector<uint8_t> c = engine.Generate(checker);
    // The tint multiplies the colour: red 200 times 0.5 is 100.
    EXPECT_EQ(Pixel(c, 0, 0)[0], 100);
    const int size[2] = {1, 1};
    EXPECT_EQ(substanceHandlePushSetInput(engine.handle, 0, 0, kSubstanceInputInteger2, size, 0), 0u);  // "$outputsize"
    engine.Generate(checker);
    // Exponent 1 means a width of 2. The second run's texture has replaced the first in
    // gDelivered.
    EXPECT_EQ(gDelivered.at(checker).level0Width, 2);
}

TEST(ProceduralEngine, PixelsDoNotDependOnTheThreadCount)
{
    Linker linker;
    const unsigned noise = linker.Copy(200);
    substanceLinkerHandleSelectOutputs(linker.handle, kSubstanceLinkerSelectOne, 200);
    const std::vector<uint8_t> data = linker.Link();
    std::vector<std::vector<uint8_t>> results;
    for (int cores : {1, 3, 32})
    {
        // A new engine for each core count, so no thread or cached result carries over from the
        // previous round.
        Engine engine(data);
        SubstanceHardResources_ hard{};
        for (int i = 0; i < 32; ++i)
            hard.cpusUse[i] = i < cores ? kSubstanceCpuUse : kSubstanceCpuIdle;
        // Exponents 7 and 6 give 128 by 64 pixels, the size checked after the loop.
        const int big[2] = {7, 6};
        substanceHandlePushSetInput(engine.handle, 0, 4, kSubstanceInputInteger2, big, 0);  // Grain's "$outputsize"
        ASSERT_EQ(substanceHandleSwitchHard(engine.handle, 0, &hard, nullptr, 0), 0u);
        EXPECT_GE(substanceHandleThreadCount(engine.handle), 1);
        // The number of enabled cores is an upper bound; the engine may settle for fewer threads
        // but needs at least one.
        EXPECT_LE(substanceHandleThreadCount(engine.handle), cores);
        results.push_back(engine.Generate(noise));
    }
    EXPECT_EQ(results[0].size(), 128u * 64u * 4u);
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(results[0], results[2]);
    // Not flat: noise varies.
    EXPECT_NE(results[0][0], results[0][4 * 40]);
}

TEST(ProceduralEngine, OverBudgetCallsOutOfMemoryAndStillDelivers)
{
    Linker linker;
    const unsigned checker = linker.Copy(100);
    substanceLinkerHandleSelectOutputs(linker.handle, kSubstanceLinkerSelectOne, 100);
    Engine engine(linker.Link());
    SubstanceHardResources_ hard{};
    hard.cpusUse[0] = kSubstanceCpuUse;
    // The smallest budget that still limits anything, since 0 stands for no limit.
    hard.systemMemoryBudget = 1;
    substanceHandleSwitchHard(engine.handle, 0, &hard, nullptr, 0);
    EXPECT_EQ(substanceHandleMemoryBudget(engine.handle), 1u);
    engine.Generate(checker);
    // The callback fires once for the run. That Generate returned at all proves the delivery,
    // because it throws when the texture is missing.
    EXPECT_EQ(gOutOfMemory, 1);
}

TEST(ProceduralEngine, LinkedDataKnowsItsOwnSizeAndIsCheckedOnInit)
{
    Linker linker;
    linker.Copy(101);
    substanceLinkerHandleSelectOutputs(linker.handle, kSubstanceLinkerSelectOne, 101);
    const std::vector<uint8_t> data = linker.Link();
    SubstanceDevice_ device;
    SubstanceContext_* context = nullptr;
    substanceContextInitImpl(&context, &device, 65540, 0);
    SubstanceHandle_* handle = nullptr;
    // A size of 0 is accepted: the engine then takes the length from the data itself.
    EXPECT_EQ(substanceHandleInit(&handle, context, data.data(), 0, nullptr), 0u);
    substanceHandleRelease(handle);
    // Because 0 has that special meaning, the first cut uses 1 instead; the sizes tried are 1, 7,
    // 14 and so on below the full length.
    for (size_t cut = 0; cut < data.size(); cut += 7)
        EXPECT_NE(substanceHandleInit(&handle, context, data.data(), cut == 0 ? 1 : cut, nullptr), 0u) << cut;
    substanceContextRelease(context);
}

TEST(ProceduralFuzzCorpus, AssembliesAndLinkedDataKeepTheirProperties)
{
    const std::vector<fuzzcorpus::Input> inputs = fuzzcorpus::Load(std::string(DERUD_FUZZ_CORPUS_DIR) + "/ProceduralAssemblyFuzzer");
    // Stops here if the folder yields nothing, since the loop below would otherwise pass without
    // checking a single input.
    ASSERT_FALSE(inputs.empty());
    // A fixed seed gives the same random sequence on each run, so a failure can be repeated.
    std::mt19937 random(40);
    for (const fuzzcorpus::Input& input : inputs)
    {
        // A null result means that all checked properties held; the input's name is printed
        // otherwise.
        EXPECT_EQ(assemblyfuzz::FuzzAssemblyAndLinked(input.bytes.data(), input.bytes.size()), nullptr) << input.name;
        for (int round = 0; round < 200; ++round)
        {
            const std::vector<uint8_t> damaged = fuzzcorpus::Damaged(input.bytes, random, round);
            EXPECT_EQ(assemblyfuzz::FuzzAssemblyAndLinked(damaged.data(), damaged.size()), nullptr) << input.name << " " << round;
        }
    }
}

// Value noise is pinned byte for byte: a faster fill must give exactly these images. The sums
// were taken from the plain per-row loop; the cases cover odd widths (the four-pixel loops'
// tails), cells wider and narrower than a pixel, colours falling and rising, and extreme seeds.
TEST(ProceduralEngine, ValueNoiseBytesStayTheSame)
{
    // One call of the fill: image size, cell count, seed and the two colours it blends, with the
    // expected hash of all its bytes.
    struct Case
    {
        int width, height;
        unsigned cells;
        uint32_t seed;
        uint8_t a[4], b[4];
        uint64_t sum;
    };
    const Case cases[] = {
        {256, 256, 8, 7, {200, 40, 10, 255}, {20, 220, 240, 128}, 6719741957060203950ull},
        {256, 256, 8, 8, {200, 40, 10, 255}, {20, 220, 240, 128}, 996677290340783728ull},
        {1, 1, 1, 0, {0, 0, 0, 0}, {255, 255, 255, 255}, 5558979605539197941ull},
        {7, 5, 3, 1, {10, 20, 30, 40}, {250, 5, 128, 255}, 2503370016923517339ull},
        {33, 17, 4, 0xFFFFFFFFu, {255, 0, 255, 0}, {0, 255, 0, 255}, 15129573782662511617ull},
        {100, 3, 7, 12345, {1, 2, 3, 4}, {254, 253, 252, 251}, 5096142174747575238ull},
        {5, 64, 4096, 99, {128, 128, 128, 128}, {0, 64, 192, 255}, 6196097886402643786ull},
        {130, 66, 16, 0x80000000u, {0, 0, 0, 255}, {255, 255, 255, 255}, 11944876385217569718ull},
        {2048, 4, 1, 3, {30, 60, 90, 120}, {90, 60, 30, 0}, 3394366375406019365ull},
        {61, 129, 129, 42, {200, 40, 10, 255}, {20, 220, 240, 128}, 3527982461356784812ull},
        {512, 9, 64, 2024, {17, 34, 51, 68}, {68, 51, 34, 17}, 10246867844803867161ull},
    };
    // The same sums must come out at all three vector levels, so a difference in one of them
    // points at that level's loop.
    for (const unsigned widest : {kSubstanceFillAvx512, kSubstanceFillAvx2, kSubstanceFillSse2})
    {
        substanceFillLimitVectors(widest);
        for (const Case& c : cases)
        {
            // The buffer starts as 0xCD bytes, so pixels that the fill fails to write change the
            // sum instead of passing as zeros.
            std::vector<uint8_t> pixels(static_cast<size_t>(c.width) * static_cast<size_t>(c.height) * 4, 0xCD);
            substanceFillPattern(pixels.data(), c.width, c.height, substance::kSourceNoise, c.cells, c.a, c.b, c.seed);
            uint64_t sum = 14695981039346656037ull;  // FNV-1a
            // The hash depends on byte order as well as on values, so swapped pixels are noticed
            // too. The unsigned product wraps modulo 2 to the 64th, which the algorithm relies on.
            for (const uint8_t byte : pixels)
                sum = (sum ^ byte) * 1099511628211ull;
            EXPECT_EQ(sum, c.sum) << c.width << "x" << c.height << " cells " << c.cells << " seed " << c.seed << " vector level " << widest;
        }
    }
    // The limit outlives this test, so it is raised again for the tests that run after it.
    substanceFillLimitVectors(kSubstanceFillAvx512);
}

// A tint may take the noise's colours anywhere, infinities and NaN included: the wide loops,
// which compute each colour instead of looking it up, give the table's bytes for all of them.
TEST(ProceduralEngine, TintedNoiseIsTheSameOnEveryVectorPath)
{
    substance::Graph speckle;
    speckle.name = "Speckle";
    // Size exponents 5 and 3 make an image of 32 by 8 pixels.
    speckle.inputs.push_back({30, "$outputsize", kSubstanceInputInteger2, {5, 3, 0, 0}});
    speckle.inputs.push_back({31, "$randomseed", kSubstanceInputInteger1, {11, 0, 0, 0}});
    speckle.inputs.push_back({32, "Tint", kSubstanceInputFloat4, {1, 1, 1, 1}});
    substance::GraphOutput noise;
    noise.uid = 300;
    noise.kind = substance::kSourceNoise;
    noise.param = 3;  // runs of 10 and 11 pixels: the wide loop's partial steps
    // The channels differ on purpose: red falls from 250 to 0, green rises from 3 to 255, blue
    // moves by a single step and alpha falls almost the full range.
    noise.colorA[0] = 250, noise.colorA[1] = 3, noise.colorA[2] = 128, noise.colorA[3] = 255;
    noise.colorB[0] = 0, noise.colorB[1] = 255, noise.colorB[2] = 129, noise.colorB[3] = 1;
    // Names the tint input by identifier. The link is empty when this graph is pushed, so 32 and
    // output 300 both keep their numbers.
    noise.tintInput = 32;
    speckle.outputs.push_back(noise);
    substance::Assembly assembly;
    assembly.graphs.push_back(speckle);
    Linker linker(1, substance::WriteAssembly(assembly));
    const unsigned copy = linker.Copy(300);
    substanceLinkerHandleSelectOutputs(linker.handle, kSubstanceLinkerSelectOne, 300);
    const std::vector<uint8_t> data = linker.Link();

    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // The rows cover the neutral tint, results outside 0 to 255, negative zero with factors close
    // to 1, very large factors of both signs, and finally NaN and the infinities.
    const float tints[][4] = {
        {1, 1, 1, 1}, {3.5f, -2, 0.25f, 40}, {-0.0f, 1e-30f, 1.0001f, 0.9999f}, {1e5f, -1e5f, 1e6f, -1e6f}, {2e6f, -3e6f, 1e9f, 1}, {nan, inf, -inf, 0},
    };
    for (const auto& tint : tints)
    {
        // Indexed by the vector level itself, so the three level constants have to be 0, 1 and 2.
        std::vector<uint8_t> images[3];
        for (const unsigned widest : {kSubstanceFillSse2, kSubstanceFillAvx2, kSubstanceFillAvx512})
        {
            // Set before the engine exists, so the whole life of the engine runs under this level.
            substanceFillLimitVectors(widest);
            Engine engine(data);
            SubstanceInputDesc_ desc;
            unsigned index = 0;
            // Setting a value needs the input's position, so the list is searched for identifier
            // 32. If it were absent, desc would keep the last input read and the assertion after
            // the loop would fail.
            while (substanceHandleGetInputDesc(engine.handle, index, &desc) == 0 && desc.inputId != 32)
                ++index;
            ASSERT_EQ(desc.inputId, 32u);
            ASSERT_EQ(substanceHandlePushSetInput(engine.handle, 0, index, kSubstanceInputFloat4, tint, 0), 0u);
            images[widest] = engine.Generate(copy);
        }
        // 32 by 8 pixels of 4 bytes, 1024 in all; checking the size first keeps three empty images
        // from comparing equal.
        ASSERT_EQ(images[0].size(), 32u * 8u * 4u);
        EXPECT_EQ(images[0], images[1]) << tint[0] << " " << tint[1] << " " << tint[2] << " " << tint[3];
        EXPECT_EQ(images[0], images[2]) << tint[0] << " " << tint[1] << " " << tint[2] << " " << tint[3];
    }
    substanceFillLimitVectors(kSubstanceFillAvx512);
}
