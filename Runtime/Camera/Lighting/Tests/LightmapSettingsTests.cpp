// The lightmap settings: the 16-bit index shifts (reserved values, no wrap onto another scene's
// lightmap), additive merges and unloads of scenes, the append limit, decode values, and the
// stored form with its older versions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Camera/BaseRenderer/BaseRenderer.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Interfaces/IEnlighten.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"

namespace
{
// A renderer that only carries the two lightmap indices. The other overrides are empty answers
// that let the class be created.
class IndexRenderer : public BaseRenderer
{
public:
    // An index of -1 is kept as 0xFFFF, the value for no lightmap, and reads back as -1.
    IndexRenderer(int baked, int realtime) : BaseRenderer(kRendererUnknown)
    {
        SetLightmapIndexIntNoDirty(baked, kStaticLightmap);
        SetLightmapIndexIntNoDirty(realtime, kDynamicLightmap);
    }
    void Render(int, const ChannelAssigns&) override {}
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 0; }
    PPtr<Derud::Material> GetMaterial(int) const override { return PPtr<Derud::Material>(); }
    void NotifySceneHandleChange(int) override {}
    void UpdateTransformInfo() override {}
    int Baked() const { return GetLightmapIndexInt(kStaticLightmap); }
    int Realtime() const { return GetLightmapIndexInt(kDynamicLightmap); }
};

// The entries are only default initialised, since the merges and unloads are judged by counts and
// indices.
dynamic_array<LightmapData> Lightmaps(int count)
{
    dynamic_array<LightmapData> out(kMemTempAlloc);
    out.resize_initialized((size_t)count);
    return out;
}

// A mapping of `systems` systems, one renderer and one atlas each.
EnlightenSceneMapping Systems(int systems)
{
    EnlightenSceneMapping m;
    for (int i = 0; i < systems; ++i)
    {
        EnlightenRendererInformation r;
        r.renderer = PPtr<Object>(900 + i);
        r.systemId = i;
        m.m_Renderers.push_back(r);
        EnlightenSystemInformation s;
        // Indices start from 0 in each mapping, so merging two mappings makes them collide unless
        // the second one's are shifted.
        s.rendererIndex = (unsigned)i;
        s.rendererSize = 1;
        s.atlasIndex = i;
        m.m_Systems.push_back(s);
        EnlightenSystemAtlasInformation a;
        a.firstSystemId = i;
        m.m_SystemAtlases.push_back(a);
    }
    // The remap tables are built from the lists, so this comes after they are filled.
    m.BuildRemapTables();
    return m;
}

// 0xFFFF and 0xFFFE are reserved and pass through unshifted. 0xFFF0 plus 0x0D gives 0xFFFD, the
// highest ordinary index. One more would land on a reserved value and becomes 0xFFFF, as does
// 0xFFF0 plus 0x20, which would wrap to 0x10. 2 minus 3 falls below 0 and also becomes 0xFFFF.
TEST(LightmapIndexShift, ReservedValuesStayAndSumsNeverWrap)
{
    const struct
    {
        uint16_t index;
        int offset;
        uint16_t want;
    } cases[] = {
        {0, 3, 3},           {0xFFFF, 3, 0xFFFF},    {0xFFFE, 3, 0xFFFE},   {5, -3, 2},
        {0xFFF0, 0x0E, 0xFFFF}, {0xFFF0, 0x0D, 0xFFFD}, {0xFFF0, 0x20, 0xFFFF}, {2, -3, 0xFFFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.want, OffsetLightmapIndex(c.index, c.offset)) << c.index << " + " << c.offset;
}

class LightmapSettingsTest : public ::testing::Test
{
protected:
    LightmapSettings& New() { return *CreateObjectFromCode<LightmapSettings>(); }
    ScopedObjectModel m_Model;
};

TEST_F(LightmapSettingsTest, AdditiveLoadsShiftTheLoadedRenderersAndUnloadsShiftBack)
{
    LightmapSettings& a = New();
    a.SetLightmaps(Lightmaps(3));
    a.GetEnlightenSceneMapping() = Systems(1);
    // The handle is set after the lightmaps, because setting lightmaps forgets the scenes they
    // belonged to.
    a.SetSceneHandle(1);

    LightmapSettings& b = New();
    b.SetLightmaps(Lightmaps(2));
    b.GetEnlightenSceneMapping() = Systems(1);
    // The indices are relative to the loaded scene. Merging has to add 3 to the baked ones and 1
    // to the realtime ones, the number of lightmaps and atlases already present.
    IndexRenderer first(0, 0), none(-1, -1), second(1, 0);
    a.MergeLightmapData(2, b, {&first, &none, &second});
    EXPECT_EQ(3, first.Baked());
    EXPECT_EQ(1, first.Realtime());
    EXPECT_EQ(-1, none.Baked()) << "0xFFFF keeps naming no lightmap";
    EXPECT_EQ(4, second.Baked());
    ASSERT_EQ(2u, a.GetLightmapSceneRanges().size());
    // The second scene's range begins behind the three lightmaps of the first.
    EXPECT_EQ(3u, a.GetLightmapSceneRanges()[1].firstIndex);
    EXPECT_EQ(5u, a.GetLightmaps().size());
    EXPECT_EQ(5u, a.GetLightmapTextures().size());

    // Unloading the first scene moves the second's lightmaps and atlases to the front.
    a.DidUnloadScene(1, {&first, &none, &second});
    // Each index drops by what the first scene owned: 3 minus 3 is 0 for the baked one, and 1
    // minus 1 is 0 for the realtime one below.
    EXPECT_EQ(0, first.Baked());
    EXPECT_EQ(0, first.Realtime());
    EXPECT_EQ(1, second.Baked());
    EXPECT_EQ(-1, none.Baked());
    EXPECT_EQ(0u, a.GetLightmapSceneRanges()[0].firstIndex);

    // Unloading the last scene moves nothing.
    IndexRenderer untouched(7, 7);
    // No scene lies behind the last one, so an index of 7 stays, even on a renderer that was never
    // merged.
    a.DidUnloadScene(2, {&untouched});
    EXPECT_EQ(7, untouched.Baked());
    EXPECT_TRUE(a.GetLightmaps().empty());
}

TEST_F(LightmapSettingsTest, ALoadPastTheIndexLimitNamesNoLightmapInsteadOfWrapping)
{
    LightmapSettings& current = New();
    // Three below the limit of 65533, so appending 10 more has to be refused.
    current.SetLightmaps(Lightmaps(65530));
    current.SetSceneHandle(1);
    LightmapSettings& loaded = New();
    loaded.SetLightmaps(Lightmaps(10));
    IndexRenderer low(3, -1), high(8, -1);
    ScopedLogCapture log;
    current.MergeLightmapData(2, loaded, {&low, &high});
    EXPECT_EQ(1, log.Count("Can't append 10 lightmaps, since that would exceed the 65533 lightmaps limit. "));
    // The renderers are shifted even though nothing is appended. 3 plus 65530 is 65533, or 0xFFFD,
    // which still fits. 8 plus 65530 does not and becomes the index for no lightmap.
    EXPECT_EQ(65533, low.Baked());
    EXPECT_EQ(-1, high.Baked()) << "65538 would wrap to 2, another scene's lightmap";
    EXPECT_EQ(65530u, current.GetLightmaps().size()) << "nothing appended";
}

TEST_F(LightmapSettingsTest, ADifferentLightmapsModeWarnsAndKeepsTheCurrent)
{
    LightmapSettings& current = New();
    LightmapSettings& loaded = New();
    loaded.SetLightmaps(Lightmaps(1));
    loaded.SetLightmapsMode(2);
    ScopedLogCapture log;
    current.MergeLightmapData(2, loaded, {});
    EXPECT_EQ(1, log.Count("The loaded level has a different lightmaps mode than the current one. Current: 1. Loaded: 2. Will use: 1."));
    EXPECT_EQ(1, current.GetLightmapsMode());

    // A scene without lightmaps or systems merges nothing.
    LightmapSettings& empty = New();
    // The mode differs here as well, but with nothing to merge the warning must not come a second
    // time. The last count therefore stays at the 1 from the first merge.
    empty.SetLightmapsMode(0);
    IndexRenderer r(0, 0);
    current.MergeLightmapData(3, empty, {&r});
    EXPECT_EQ(0, r.Baked());
    EXPECT_EQ(1, log.Count("different lightmaps mode"));
}

TEST_F(LightmapSettingsTest, ScriptLightmapsForgetTheScenes)
{
    LightmapSettings& current = New();
    LightmapSettings& loaded = New();
    loaded.SetLightmaps(Lightmaps(2));
    current.MergeLightmapData(2, loaded, {});
    // Replacing the array ends the link between scenes and index ranges. Unloading scene 2
    // afterwards must not cut two entries out of the new array or shift a renderer's index.
    current.SetLightmaps(Lightmaps(4));
    IndexRenderer r(3, -1);
    current.DidUnloadScene(2, {&r});
    EXPECT_EQ(4u, current.GetLightmaps().size()) << "the ranges were forgotten";
    EXPECT_EQ(3, r.Baked());
}

TEST_F(LightmapSettingsTest, DecodeValuesAndGISwitches)
{
    LightmapSettings& s = New();
    // Without lightmaps these fixed values are returned.
    EXPECT_EQ(Vector4f(1, 0.01f, 0, 0), s.GetLightmapDecodeValues()) << "no lightmaps";
    GISettings gi;
    // In mode 1 the environment light is baked as long as baked lightmaps are enabled. With those
    // off it falls to realtime, and with both kinds off it is not realtime either.
    gi.m_EnvironmentLightingMode = 1;
    EXPECT_FALSE(gi.IsRealtimeEnvironmentLighting());
    gi.m_EnableBakedLightmaps = false;
    EXPECT_TRUE(gi.IsRealtimeEnvironmentLighting());
    gi.m_EnableRealtimeLightmaps = false;
    EXPECT_FALSE(gi.IsRealtimeEnvironmentLighting());
}

// The stored form of older settings: the fields they had, under their version.
struct OldLightmapSettings
{
    int version = 6;
    int giVersion = 2;
    bool dynamicEnvironment = false;
    int mode = 2;

    struct OldGI
    {
        int version;
        bool dynamicEnvironment;
        // The nested structure is stored under the type name of the current one, so the reader
        // sees an older version of the same type.
        static const char* GetTypeString() { return "GISettings"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(version);
            transfer.Transfer(dynamicEnvironment, "m_DynamicEnv");
            // A lone bool takes one byte, and the alignment pads it so that what follows starts on
            // a boundary.
            transfer.Align();
        }
    };

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(mode, "m_LightmapsMode");
        // Braces fill the members in their declared order, so the version has to come first.
        OldGI gi{giVersion, dynamicEnvironment};
        transfer.Transfer(gi, "m_GISettings");
    }
};

TEST_F(LightmapSettingsTest, OlderStoredFormsAreConverted)
{
    const struct
    {
        const char* what;
        int version, giVersion;
        bool dynamicEnvironment;
        // The stored mode is 2 in each row. Versions 1 and 3 come out as 1, and version 6 keeps
        // the 2.
        int wantMode;
        bool wantRealtime;
        // Only GI version 1 consults the old dynamic environment flag: false gives mode 1 and true
        // gives 0. Under GI version 2 the flag is set too, but the result is 0 without a
        // conversion.
        uint32_t wantEnvironment;
    } cases[] = {
        {"version 1: realtime lightmaps off", 1, 2, true, 1, false, 0},
        {"version 3: lightmaps mode 1", 3, 2, true, 1, true, 0},
        {"version 6 as stored", 6, 2, true, 2, true, 0},
        {"GI version 1 without a dynamic environment: baked", 6, 1, false, 2, true, 1},
        {"GI version 1 with a dynamic environment: realtime", 6, 1, true, 2, true, 0},
    };
    for (const auto& c : cases)
    {
        OldLightmapSettings old;
        old.version = c.version;
        old.giVersion = c.giVersion;
        old.dynamicEnvironment = c.dynamicEnvironment;
        const sertest::Stored stored = sertest::Store(old, "LightmapSettings");
        LightmapSettings& read = New();
        sertest::ReadSafe(stored.tree, stored.bytes, read, "LightmapSettings");
        EXPECT_EQ(c.wantMode, read.GetLightmapsMode()) << c.what;
        EXPECT_EQ(c.wantRealtime, read.GetGISettings().m_EnableRealtimeLightmaps) << c.what;
        EXPECT_TRUE(read.GetGISettings().m_EnableBakedLightmaps) << c.what;
        EXPECT_EQ(c.wantEnvironment, read.GetGISettings().m_EnvironmentLightingMode) << c.what;
    }
}

TEST_F(LightmapSettingsTest, TheStoredFormRoundTrips)
{
    LightmapSettings& s = New();
    s.SetLightmaps(Lightmaps(3));
    s.SetLightmapsMode(0);
    s.m_RuntimeCPUUsage = 50;
    s.GetGISettings().m_AlbedoBoost = 2.5f;
    s.GetEnlightenSceneMapping() = Systems(2);
    const sertest::Stored stored = sertest::StoreNative(s, "LightmapSettings");
    // The first pass reads the bytes in the native layout, the second goes through the stored type
    // tree.
    for (int reader = 0; reader < 2; ++reader)
    {
        LightmapSettings& copy = New();
        if (reader == 0)
            sertest::ReadFromBytes(stored.bytes, copy);
        else
            sertest::ReadSafe(stored.tree, stored.bytes, copy, "LightmapSettings");
        EXPECT_EQ(3u, copy.GetLightmaps().size());
        EXPECT_EQ(0, copy.GetLightmapsMode());
        EXPECT_EQ(50, copy.m_RuntimeCPUUsage);
        EXPECT_EQ(2.5f, copy.GetGISettings().m_AlbedoBoost);
        EXPECT_EQ(2u, copy.GetEnlightenSceneMapping().m_Systems.size());
    }
}
}

namespace
{
TEST_F(LightmapSettingsTest, TheSceneCallbacksOwnAndReleaseTheLoadedLightmaps)
{
    LightmapSettings& current = New();
    current.SetLightmaps(Lightmaps(3));
    // The scene callbacks get no settings object as an argument and find it through this manager
    // slot, so it must be set before they are invoked.
    SetManagerPtrInContext(ManagerContext::kLightmapSettings, &current);
    AwakeFromLoadQueue queue(kMemTempAlloc);
    // The last argument is the load mode: 0 for a single load, 1 for an additive one.
    GlobalCallbacks::Get().sceneLoadedAfterAwake.Invoke(7, queue, 0);
    ASSERT_EQ(1u, current.GetLightmapSceneRanges().size()) << "a single load owns every lightmap";
    EXPECT_EQ(7, current.GetLightmapSceneRanges()[0].sceneHandle);
    GlobalCallbacks::Get().didUnloadScene.Invoke(7);
    EXPECT_TRUE(current.GetLightmaps().empty());
    // Cleared so that the slot does not keep pointing at an object that goes away with this test's
    // object model.
    SetManagerPtrInContext(ManagerContext::kLightmapSettings, nullptr);
}
}

namespace
{
// The realtime GI as the settings see it: which synchronisations they asked for.
class RecordingEnlighten : public IEnlighten
{
public:
    // Both overloads append to one list, so the order between scene and folder requests can be
    // checked as well.
    void SyncRuntimeData(int sceneHandle) override { calls.push_back("scene " + std::to_string(sceneHandle)); }
    void SyncRuntimeData(const std::string& folder) override { calls.push_back("folder '" + folder + "'"); }
    std::vector<std::string> calls;
};

TEST_F(LightmapSettingsTest, SceneLoadsAndUnloadsKeepTheRealtimeGIInStep)
{
    LightmapSettings& current = New();
    current.GetEnlightenSceneMapping() = Systems(1);
    SetManagerPtrInContext(ManagerContext::kLightmapSettings, &current);
    IEnlighten* const before = GetIEnlighten();
    RecordingEnlighten enlighten;
    // The recorder is a local object, so the earlier pointer is saved above and must be put back
    // before this function returns.
    SetIEnlighten(&enlighten);
    AwakeFromLoadQueue queue(kMemTempAlloc);
    GlobalCallbacks::Get().sceneLoadedAfterAwake.Invoke(7, queue, 0);
    GlobalCallbacks::Get().sceneLoadedAfterAwake.Invoke(8, queue, 1);  // additive, nothing merged
    // Unloading a scene without realtime systems asks for nothing; the one with them resyncs.
    GlobalCallbacks::Get().didUnloadScene.Invoke(8);
    GlobalCallbacks::Get().didUnloadScene.Invoke(7);
    // Both loads ask for their own scene, even the one that merged nothing. Of the two unloads
    // only scene 7, which owned the system, leads to a request.
    EXPECT_EQ((std::vector<std::string>{"scene 7", "scene 8", "folder ''"}), enlighten.calls);
    SetIEnlighten(before);
    SetManagerPtrInContext(ManagerContext::kLightmapSettings, nullptr);
}

TEST_F(LightmapSettingsTest, RealtimeLightmapTexturesBeyondTheCountAreZero)
{
    LightmapSettings& settings = New();
    const RealtimeLightmapIDData textures[2] = {{TextureID(3), TextureID(4), TextureID(5)}, {TextureID(6), TextureID(7), TextureID(8)}};
    settings.SetDynamicGILightmapTextures(textures, 2);
    ASSERT_EQ(2u, settings.GetDynamicGILightmapTextures().size());
    EXPECT_EQ(TextureID(7), settings.GetDynamicGILightmapTexture(1).directional);
    // With two entries, index 2 is just past the end and -1 lies before the start. Both must give
    // a default id instead of reading outside the array.
    EXPECT_EQ(TextureID(), settings.GetDynamicGILightmapTexture(2).irradiance);
    EXPECT_EQ(TextureID(), settings.GetDynamicGILightmapTexture(-1).directionality);
    // The count decides, not the pointer: 0 empties the list although an array is passed.
    settings.SetDynamicGILightmapTextures(textures, 0);
    EXPECT_TRUE(settings.GetDynamicGILightmapTextures().empty());
}
}
