/*
 * Brings up the engine parts that procedural materials need and builds the materials the tests act
 * on. The constructor loads the test package and installs a resolver, through which a material
 * finds it by package id. MakeMaterial fills a material from a MaterialRecipe and awakes it, which
 * queues work; a test that looks at the textures waits first, usually with Finish. The package
 * pointer is static and shared by the resolver and the fixture, so it must be set before a
 * material awakes and may be released only once the system has drained.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "External/ProceduralMaterials/Tests/ProceduralTestAssembly.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/BaseClasses/WorldPlaying.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/SubstanceArchiveData.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Threads/Thread.h"

// The object model with the build's classes (which starts the processing system and its
// worker), the recording device as the current one, the test package behind package id
// kPackageID, and the log captured. Materials come from the test package
// (External/ProceduralMaterials/Tests/ProceduralTestAssembly.h): graph "Tiles" with its checker
// (output 100) and gradient (output 101), 16 x 16.
class SubstanceTest : public ::testing::Test
{
protected:
    static constexpr int kPackageID = 900001;

    // Counts the device fences the processing system inserts and waits on (the wait runs on the
    // worker).
    class FenceDevice : public RecordingGfxDevice
    {
    public:
        // Counts before returning, so the fences are numbered 1, 2, 3 and 0 is never handed out.
        uint32_t InsertCPUFence() override { return static_cast<uint32_t>(++inserted); }
        void WaitOnCPUFence(uint32_t) override { waited.fetch_add(1); }
        int inserted = 0;
        // Atomic because the worker adds to it while the test's thread may read it.
        std::atomic<int> waited{0};
    };

    struct CurrentDevice
    {
        explicit CurrentDevice(GfxDevice& device) { SetGfxDevice(&device); }
        ~CurrentDevice() { SetGfxDevice(nullptr); }
    };

    static ScopedObjectModel::Options ModelOptions()
    {
        ScopedObjectModel::Options options;
        options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
        return options;
    }

    // The resolver is a plain function pointer and cannot reach the fixture object, so the package
    // sits in a function-local static. It is returned by reference to let the constructor and
    // destructor assign it.
    static SubstanceArchiveData*& Package()
    {
        static SubstanceArchiveData* package = nullptr;
        return package;
    }
    static SubstanceArchiveData* Resolve(int id)
    {
        if (id != kPackageID || Package() == nullptr)
            return nullptr;
        // Each successful lookup adds a reference for the caller. The fixture's own reference is
        // separate and is given up in its destructor.
        Package()->AddRef();
        return Package();
    }

    SubstanceTest() : model(ModelOptions())
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        // Reset first, so that limits left by an earlier test cannot leak in; the values set below
        // would be lost the other way round.
        caps.Reset();
        caps.maxTextureSize = 4096;
        caps.npot = 2;
        const std::vector<uint8_t> bytes = proceduraltest::MakeAssemblyBytes();
        Package() = DERUD_NEW(SubstanceArchiveData, kMemSubstance)(bytes.data(), bytes.size());
        SetSubstancePackageResolver(&Resolve);
        SetIsWorldPlaying(false);
        // Drops what the set-up logged, so Logged answers for the test's own lines.
        log.Clear();
    }
    ~SubstanceTest() override
    {
        // Queued loads may still ask the resolver for the package, so the system is drained before
        // either goes away. The pointer is checked because the system may not exist.
        if (SubstanceSystem* system = GetSubstanceSystemPtr())
            system->WaitFinished(static_cast<LoadProgress*>(nullptr));
        SetSubstancePackageResolver(nullptr);
        Package()->Release(kMemSubstance);
        Package() = nullptr;
        SetIsWorldPlaying(true);
        SubstanceSystem::SetProcessorCountForTests(0);
        GetGraphicsCaps().Reset();
    }

public:
    static SubstanceInput Input(const char* name, int internalType, unsigned identifier, float v0 = 0, float v1 = 0, float v2 = 0, float v3 = 0)
    {
        SubstanceInput input;
        input.name = name;
        input.internalType = internalType;
        input.internalIdentifier = identifier;
        input.value.scalar[0] = v0;
        input.value.scalar[1] = v1;
        input.value.scalar[2] = v2;
        input.value.scalar[3] = v3;
        // Every input starts forced. A test that wants to see which flags a set adds has to clear
        // them first.
        input.flags = kSubstanceInputForce;
        return input;
    }

protected:
    // The inputs of graph "Tiles" as a material stores them.
    static SubstanceInputs TilesInputs()
    {
        SubstanceInputs inputs;
        // The two 4s are powers of two: 2^4 = 16 pixels each way.
        inputs.push_back(Input("$outputsize", 8, 10, 4, 4));
        inputs.push_back(Input("$randomseed", 4, 11));
        SubstanceInput tint = Input("Tint", 3, 12, 1, 1, 1, 1);
        // Ties "Tint" to the checker alone. The other inputs name no outputs.
        tint.alteredTexturesUID = {100};
        inputs.push_back(tint);
        inputs.push_back(Input("Cells", 4, 13, 4));
        return inputs;
    }

    // A texture for output `output` (RAW with alpha, one mip level).
    static ProceduralTexture* MakeTexture(unsigned output, const char* name, int usageMode = 0)
    {
        ProceduralTexture* texture = CreateObjectFromCode<ProceduralTexture>();
        texture->SetName(name);
        ProceduralTextureData& data = texture->GetTextureData();
        // The output number occupies the upper 32 bits and the lower half stays 0: output 100
        // (0x64) becomes 0x6400000000. The cast must come before the shift, which would not fit a
        // 32-bit value.
        data.substanceTextureUID = static_cast<uint64_t>(output) << 32;
        data.format = kSubstanceRAWWithAlpha;
        data.mipmaps = 1;
        data.alphaSourceIsGrayscale = false;
        data.type = static_cast<int>(output);
        texture->SetUsageMode(static_cast<TextureUsageMode>(usageMode));
        texture->FixNormalUsageAndFormatAtRuntime();
        return texture;
    }

    // The defaults describe a complete, working material, so a test changes only the fields it is
    // about. Positions matter: texture 0 is the checker and texture 1 the gradient, and tests
    // reach inputs by index in the order of TilesInputs.
    struct MaterialRecipe
    {
        std::string name = "Tiles";
        std::string prototype = "Tiles";
        int behavior = kProceduralGenerate;
        unsigned flags = kProceduralReadable;
        int package = kPackageID;
        std::vector<unsigned> outputs = {100, 101};
        int usageMode = 0;
        SubstanceInputs inputs = TilesInputs();
        Hash128 hash;
    };

    // A material as loading makes it: fields set, then awoken (which queues its first load).
    ProceduralMaterial* MakeMaterial() { return MakeMaterial(MaterialRecipe()); }
    ProceduralMaterial* MakeMaterial(const MaterialRecipe& recipe)
    {
        ProceduralMaterial* material = static_cast<ProceduralMaterial*>(ProceduralMaterial::PRODUCE(kMemBaseObject, kObjectCreateAndRegister));
        Object::AllocateAndAssignInstanceID(material);
        // Reset sets the defaults, so it has to come before the recipe's values.
        material->Reset();
        material->SetName(recipe.name.c_str());
        ProceduralMaterialData& data = material->GetMaterialData();
        data.m_PrototypeName = recipe.prototype.c_str();
        data.m_LoadingBehavior = recipe.behavior;
        // A full rebuild is requested whatever flags the recipe gives.
        data.m_Flags = recipe.flags | kProceduralFullRebuild;
        data.m_Inputs = recipe.inputs;
        data.m_Hash = recipe.hash;
        material->SetSubstancePackageID(recipe.package);
        for (unsigned output : recipe.outputs)
            material->GetTextures().push_back(PPtr<ProceduralTexture>(MakeTexture(output, output == 100 ? "Checker" : "Gradient", recipe.usageMode)));
        // Comes last, since awaking works from the fields, inputs and textures set above.
        material->AwakeFromLoad(kDefaultAwakeFromLoad);
        return material;
    }

    // Waits for the worker alone and runs no frames, so unlike Finish it does not see pending work
    // through.
    void WaitIdle()
    {
        while (GetSubstanceSystem().IsWorkerBusy())
            Thread::Sleep(0.001);
    }

    // Frames until nothing is pending.
    void Finish() { GetSubstanceSystem().WaitFinished(static_cast<LoadProgress*>(nullptr)); }

    // An empty result means that the texture has no baked size or that its pixels could not be
    // read.
    static std::vector<ColorRGBA32> Pixels(ProceduralTexture* texture)
    {
        const ProceduralTexture::TextureParameters& p = texture->GetBakedParameters();
        std::vector<ColorRGBA32> pixels(static_cast<size_t>(p.width) * static_cast<size_t>(p.height));
        if (pixels.empty() || !texture->GetPixels32(0, 0, 0, 0, pixels.data(), pixels.size()))
            pixels.clear();
        return pixels;
    }
    // The index is not checked and must be below the number of outputs in the recipe.
    static ProceduralTexture* TextureOf(ProceduralMaterial* material, size_t i) { return material->GetTextures()[i].Resolve(); }

    // Looks for the text inside single lines, so a message broken over two lines is not found.
    bool Logged(const std::string& text) const
    {
        for (const std::string& line : log.GetLines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    // The order matters: members are built downwards and destroyed upwards. The device is current
    // before the object model starts and stays so until the model has shut down.
    FenceDevice device;
    CurrentDevice current{device};
    ScopedObjectModel model;
    ScopedLogCapture log;
};
