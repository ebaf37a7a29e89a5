/*
 * Checks PlayerSettings: its defaults, its streamed layout, the remapping of its references, the
 * clamping of stored values, and its effect on the active color space and the cursor.
 * RecordBuilder supplies the expected bytes without going through Transfer. The installed device
 * answers and the cursor manager live outside the settings object, so ScopedDevice and CursorScope
 * clear them when a test or a loop pass ends. Checks for missing settings must run before Settings
 * is called, because that call fills the context slot.
 */
#include <gtest/gtest.h>

#include "Runtime/Graphics/Cursor.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Settings/Tests/SettingsTestSupport.h"

using namespace settingstest;

namespace
{
// The streamed layout written field by field from the stored table, independently of the
// class's Transfer: fields in order, alignment only where the table asks for it.
class RecordBuilder
{
public:
    // Takes one byte and adds no padding, so neighbouring booleans pack together until A is
    // called.
    RecordBuilder& B(bool value) { m_Bytes.U8(value ? 1 : 0); return *this; }
    RecordBuilder& I(int value) { m_Bytes.LE((uint32_t)value, 4); return *this; }
    // Copies the bit pattern, not the converted number, so 1.0f would be stored as 0x3F800000.
    RecordBuilder& F(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        m_Bytes.LE(bits, 4);
        return *this;
    }
    // Length, characters, then padding: "1.0" takes 4 + 3 + 1 = 8 bytes, and an empty string is
    // just its four-byte zero length.
    RecordBuilder& S(const std::string& text)
    {
        I((int)text.size());
        m_Bytes.Text(text);
        return A();
    }
    // A reference outside a serialized file: the instance id, then a zero 64-bit path id.
    RecordBuilder& P(int instanceID)
    {
        I(instanceID);
        m_Bytes.LE(0, 8);
        return *this;
    }
    // Pads to a multiple of four counted from the start of the record. On an aligned position it
    // adds nothing, so a call after a four-byte value has no effect.
    RecordBuilder& A()
    {
        while (m_Bytes.Get().size() % 4 != 0)
            m_Bytes.U8(0);
        return *this;
    }
    const Bytes& Get() const { return m_Bytes.Get(); }

private:
    ByteBuilder m_Bytes;
};

// The trailing numbers count the fields of the stored table. A missing or extra A shifts every
// later field, so the alignment calls matter as much as the values.
Bytes ExpectedDefaultRecord()
{
    RecordBuilder r;
    r.B(false).A().I(4).I(2).B(false).A().I(60).A();               // 1-5
    r.S("").S("").P(0).F(0.0f).F(0.0f).B(true).A().P(0);            // 6-11
    r.I(1024).I(768).I(960).I(600).I(1).I(1).I(0);                 // 12-18
    r.B(true).B(false).B(false).A();                               // 19-21
    r.I(-1).I(-1).I(0).I(1);                                       // 22-25
    r.B(true).B(true).B(true).B(true).B(true).B(true).B(true).B(false).A();   // 26-33
    r.B(true).B(true).B(false).B(false).B(false).B(false).B(true).B(true);    // 34-41
    // Fields 34 to 53 are one unbroken run of 20 single bytes spread over three statements. The
    // end of a statement implies no alignment, and the A after field 53 finds nothing to pad.
    r.B(false).B(false).B(false).B(false).B(false);                           // 42-46
    r.B(false).B(false).B(false).B(false).B(false).B(false).B(true).A();      // 47-53
    r.I(2).I(1).I(1).A().I(0).B(false).A().B(false).A().B(false).A();         // 54-60
    r.B(false).B(true).B(false).B(false).B(false).A();                        // 61-65
    r.I(0).P(0).I(0).I(0).B(true).A();                                        // 66-70
    r.I(0).I(1).B(false).B(false).B(false).B(false).B(false).B(true).A().I(0); // 71-79
    // Five booleans share one field number and take eight bytes with their padding.
    r.B(true).B(true).B(true).B(true).B(true).A();                            // 80
    r.S("com.Company.ProductName").S("1.0").I(0);                             // 81-83
    r.B(false).B(false).B(false).A().B(false).A();                            // 84-87
    // No padding follows the last boolean, so the record's length is not a multiple of four.
    r.S("").S("").S("").B(false);                                             // 88-91
    return r.Get();
}

class PlayerSettingsTest : public SettingsTest
{
protected:
    // Each call makes another manager and puts it in the slot, so a test calls this once and keeps
    // the reference.
    PlayerSettings& Settings() { return MakeManager<PlayerSettings>(ManagerContext::kPlayerSettings); }
};

// The device queries are plain functions without arguments, so their answers have to sit in
// globals.
bool gHasDevice = false;
bool gHasSRGB = false;
bool HasDevice() { return gHasDevice; }
bool HasSRGB() { return gHasSRGB; }

// Installs device answers for one test.
class ScopedDevice
{
public:
    ScopedDevice(bool device, bool srgb)
    {
        gHasDevice = device;
        gHasSRGB = srgb;
        PlayerSettingsDeviceQueries queries;
        queries.isGfxDevice = &HasDevice;
        queries.supportsSRGBReadWrite = &HasSRGB;
        SetPlayerSettingsDeviceQueries(&queries);
    }
    ~ScopedDevice() { SetPlayerSettingsDeviceQueries(nullptr); }
};

// Removes the cursor manager at scope end, so that a cursor installed earlier cannot be taken for
// the result of a later step.
struct CursorScope
{
    ~CursorScope() { Cursors::CleanupCursors(); }
};
}

TEST_F(PlayerSettingsTest, ResetGivesTheTableDefaults)
{
    PlayerSettings& settings = Settings();
    EXPECT_TRUE(settings.allowedAutorotateToPortrait);
    EXPECT_TRUE(settings.allowedAutorotateToPortraitUpsideDown);
    EXPECT_TRUE(settings.allowedAutorotateToLandscapeRight);
    EXPECT_TRUE(settings.allowedAutorotateToLandscapeLeft);
    EXPECT_TRUE(settings.useOSAutorotation);
    EXPECT_TRUE(settings.use32BitDisplayBuffer);
    EXPECT_TRUE(settings.submitAnalytics);
    EXPECT_TRUE(settings.usePlayerLog);
    EXPECT_FALSE(settings.runInBackground);
    EXPECT_FALSE(settings.gpuSkinning);
    EXPECT_EQ(-1, settings.iosShowActivityIndicatorOnLoading);
    EXPECT_EQ(4, settings.defaultScreenOrientation);
    EXPECT_EQ("com.Company.ProductName", settings.bundleIdentifier);
    EXPECT_EQ("1.0", settings.bundleVersion);
    EXPECT_EQ(1, settings.GetRenderingPathRuntime());
}

// Reset is not a full wipe. Each field gets a value other than its default first, so that kept and
// restored fields can be told apart: the width goes from 1 back to 1024, while the names, the
// aspect ratio switch and the preloaded asset stay as set.
TEST_F(PlayerSettingsTest, ResetLeavesNamesCloudStringsAndAspectRatios)
{
    PlayerSettings& settings = Settings();
    settings.companyName = "Studio";
    settings.cloudProjectId = "cloud";
    settings.m_SupportedAspectRatios.enabled[PlayerSettings::kAspect4by3] = false;
    settings.preloadedAssets.push_back(PPtr<Object>(-40));
    settings.defaultScreenWidth = 1;
    settings.cursorHotspot = Vector2f(3.0f, 4.0f);
    settings.Reset();
    EXPECT_EQ("Studio", settings.companyName);
    EXPECT_EQ("cloud", settings.cloudProjectId);
    EXPECT_FALSE(settings.m_SupportedAspectRatios.enabled[PlayerSettings::kAspect4by3]);
    EXPECT_EQ(1u, settings.preloadedAssets.size());
    EXPECT_EQ(1024, settings.defaultScreenWidth);
    EXPECT_EQ(0.0f, settings.cursorHotspot.x);
}

// The round trip below reads and writes through the same Transfer, so it would not notice a
// swapped field order; this comparison with an independent record does.
TEST_F(PlayerSettingsTest, DefaultRecordMatchesTheStoredLayoutByteForByte)
{
    PlayerSettings& settings = Settings();
    EXPECT_EQ(ExpectedDefaultRecord(), sertest::WriteToBytes(settings));
}

TEST_F(PlayerSettingsTest, StreamedRoundTripKeepsEveryField)
{
    PlayerSettings& source = Settings();
    Object& cursor = MakeAsset<CLASS_Texture2D>();
    source.companyName = "Makers";
    source.productName = "Stop Motion";
    source.defaultCursor.SetInstanceID(cursor.GetInstanceID());
    source.cursorHotspot = Vector2f(1.5f, -2.0f);
    source.m_ActiveColorSpace = 1;
    source.iosAppInBackgroundBehavior = 2;
    // Lies above the signed 32-bit range, to show that the value comes back as the same unsigned
    // number.
    source.xboxSpeechDB = 0xFFFFFFF0u;
    source.m_SupportedAspectRatios.enabled[PlayerSettings::kAspectOthers] = false;
    source.preloadedAssets = {PPtr<Object>(-8), PPtr<Object>(-10)};
    source.virtualRealitySupported = true;
    source.cloudEnabled = true;
    source.organizationId = "org";
    const Bytes bytes = sertest::WriteToBytes(source);

    PlayerSettings& copy = ProduceBare<PlayerSettings>();
    EXPECT_EQ(bytes.size(), sertest::ReadFromBytes(bytes, copy));
    // Writing the copy again compares every stored field at once, including those not checked by
    // name below.
    EXPECT_EQ(bytes, sertest::WriteToBytes(copy));
    EXPECT_EQ("Stop Motion", copy.productName);
    EXPECT_EQ(cursor.GetInstanceID(), copy.defaultCursor.GetInstanceID());
    EXPECT_EQ(-2.0f, copy.cursorHotspot.y);
    EXPECT_EQ(0xFFFFFFF0u, copy.xboxSpeechDB);
    EXPECT_FALSE(copy.m_SupportedAspectRatios.enabled[PlayerSettings::kAspectOthers]);
    EXPECT_TRUE(copy.m_SupportedAspectRatios.enabled[PlayerSettings::kAspect16by9]);
    ASSERT_EQ(2u, copy.preloadedAssets.size());
    EXPECT_EQ(-10, copy.preloadedAssets[1].GetInstanceID());
    EXPECT_TRUE(copy.virtualRealitySupported);
    EXPECT_TRUE(copy.cloudEnabled);
    EXPECT_EQ("org", copy.organizationId);
}

TEST_F(PlayerSettingsTest, TruncatedDataIsReportedAndReadsAsZeros)
{
    PlayerSettings& source = Settings();
    Bytes bytes = sertest::WriteToBytes(source);
    bytes.resize(40);   // ends inside the default cursor reference
    PlayerSettings& copy = ProduceBare<PlayerSettings>();
    sertest::ReadFromBytes(bytes, copy);
    EXPECT_EQ(1, m_Log.CorruptionReports());
    // The orientation occupies bytes 4 to 7, inside the 40 bytes kept, so it survives. The fields
    // after it here lie past the cut and read as zero, empty or false, not as their defaults such
    // as 1024 for the width. The many missing fields still lead to a single report.
    EXPECT_EQ(4, copy.defaultScreenOrientation);
    EXPECT_EQ(0, copy.defaultScreenWidth);
    EXPECT_TRUE(copy.bundleIdentifier.empty());
    EXPECT_FALSE(copy.submitAnalytics);
}

TEST_F(PlayerSettingsTest, ReferencesAreRemappedInStoredOrder)
{
    PlayerSettings& settings = Settings();
    settings.defaultCursor.SetInstanceID(-2);
    settings.m_VirtualRealitySplashScreen.SetInstanceID(-4);
    settings.ps3SplashScreen.SetInstanceID(-6);
    settings.preloadedAssets = {PPtr<Object>(-8)};
    // Notes each id it is handed and returns a recognisable replacement: -2 becomes -102 and -8
    // becomes -108. The recorded order is thus the order in which Transfer visits the references,
    // and the changed fields show that the new ids are written back.
    struct Recorder : GenerateIDFunctor
    {
        std::vector<int> seen;
        int GenerateInstanceID(int id, TransferMetaFlags) override
        {
            seen.push_back(id);
            return id - 100;
        }
    } recorder;
    RemapPPtrTransfer remap(kNoTransferInstructionFlags, true);
    remap.SetGenerateIDFunctor(&recorder);
    settings.Transfer(remap);
    EXPECT_EQ((std::vector<int>{-2, -4, -6, -8}), recorder.seen);
    EXPECT_EQ(-102, settings.defaultCursor.GetInstanceID());
    EXPECT_EQ(-108, settings.preloadedAssets[0].GetInstanceID());
}

TEST_F(PlayerSettingsTest, CheckConsistencyClampsRenderingPathAndColorSpaceOnly)
{
    struct Case
    {
        int renderingPath, colorSpace, expectedPath, expectedColorSpace;
    };
    const Case cases[] = {{7, -2, 3, 0}, {-1, 5, 0, 1}, {2, 1, 2, 1}, {3, 0, 3, 0}};
    PlayerSettings& settings = Settings();
    for (const Case& c : cases)
    {
        // All three fields are set again on each pass, because the same object is reused and the
        // previous pass has already clamped it. The mobile path's 9 would not survive the 0..3
        // limit if that were applied to it too.
        settings.m_RenderingPath = c.renderingPath;
        settings.m_ActiveColorSpace = c.colorSpace;
        settings.m_MobileRenderingPath = 9;
        settings.CheckConsistency();
        EXPECT_EQ(c.expectedPath, settings.m_RenderingPath);
        EXPECT_EQ(c.expectedColorSpace, settings.m_ActiveColorSpace);
        EXPECT_EQ(9, settings.m_MobileRenderingPath);
    }
}

TEST_F(PlayerSettingsTest, ValidatedColorSpaceReachesTheMathLayer)
{
    // No player settings yet: the math layer answers "uninitialised".
    EXPECT_EQ(kUninitializedColorSpace, GetActiveColorSpace());
    PlayerSettings& settings = Settings();
    settings.m_ActiveColorSpace = 1;
    {
        ScopedDevice device(true, false);
        // Without sRGB support the stored 1 is answered as 0, but the field itself keeps its
        // value: the next scope gets 1 without setting it again.
        EXPECT_EQ(0, settings.GetValidatedColorSpace());
        EXPECT_EQ(kGammaColorSpace, GetActiveColorSpace());
    }
    {
        ScopedDevice device(true, true);
        EXPECT_EQ(1, settings.GetValidatedColorSpace());
        EXPECT_EQ(kLinearColorSpace, GetActiveColorSpace());
        EXPECT_EQ(kLinearColorSpace, GetCachedActiveColorSpace());
    }
}

TEST_F(PlayerSettingsTest, AutoRotationByOrientationIndex)
{
    PlayerSettings& settings = Settings();
    // Switching off these two must turn off indices 0 and 3 and leave 1 and 2 on, which ties
    // portrait to 0 and landscape left to 3.
    settings.allowedAutorotateToPortrait = false;
    settings.allowedAutorotateToLandscapeLeft = false;
    EXPECT_FALSE(settings.GetAutoRotationAllowed(0));
    EXPECT_TRUE(settings.GetAutoRotationAllowed(1));
    EXPECT_TRUE(settings.GetAutoRotationAllowed(2));
    EXPECT_FALSE(settings.GetAutoRotationAllowed(3));
    EXPECT_EQ(0, m_Log.Count("orientation out of range"));
    // With portrait allowed again, an out-of-range index that fell back to index 0 would answer
    // true. The two false results therefore come from the range check, which logs once per call.
    settings.allowedAutorotateToPortrait = true;
    EXPECT_FALSE(settings.GetAutoRotationAllowed(4));
    EXPECT_FALSE(settings.GetAutoRotationAllowed(-1));
    EXPECT_EQ(2, m_Log.Count("orientation out of range"));
}

TEST_F(PlayerSettingsTest, DefaultCursorIsInstalledOnlyForFileLoadsWithADevice)
{
    CursorScope cursors;
    PlayerSettings& settings = Settings();
    Object& texture = MakeAsset<CLASS_Texture2D>();
    settings.defaultCursor.SetInstanceID(texture.GetInstanceID());
    settings.cursorHotspot = Vector2f(2.0f, 3.0f);

    settings.AwakeFromLoad((AwakeFromLoadMode)1);   // no device
    settings.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    const Cursors::CursorManager<Cursors::Cursor>* manager = Cursors::GetCursorManagerPtr();
    // The cursor manager may not exist yet or may exist without a cursor; both count as not
    // installed. The pointer is fetched again after later steps because one of them may create the
    // manager.
    EXPECT_TRUE(manager == nullptr || !manager->initialized);

    // From here on a device is present, so the default mode failing to install shows that the load
    // mode matters as well as the device.
    ScopedDevice device(true, false);
    settings.AwakeFromLoad(kDefaultAwakeFromLoad);
    manager = Cursors::GetCursorManagerPtr();
    EXPECT_TRUE(manager == nullptr || !manager->initialized);
    settings.AwakeFromLoad((AwakeFromLoadMode)2);
    manager = Cursors::GetCursorManagerPtr();
    ASSERT_NE(nullptr, manager);
    EXPECT_TRUE(manager->initialized);
    EXPECT_EQ(texture.GetInstanceID(), manager->defaultCursor.textureInstanceID);
    EXPECT_EQ(3.0f, manager->currentCursor.hotspot.y);
}

// Either bit of a file load installs it, the persistent manager's 3 included; the run-time
// reasons (create from code, activate) do not.
TEST_F(PlayerSettingsTest, EveryFileLoadModeInstallsTheCursorAndNoOtherMode)
{
    struct Case
    {
        int mode;
        bool installs;
    };
    // What decides is whether the mode shares a bit with 3: 7 & 3 is 3 and installs despite the
    // extra bit 4, while 12 & 3 is 0 and does not.
    const Case cases[] = {{1, true}, {2, true}, {3, true}, {7, true}, {0, false}, {4, false}, {8, false}, {12, false}};
    ScopedDevice device(true, false);
    PlayerSettings& settings = Settings();
    Object& texture = MakeAsset<CLASS_Texture2D>();
    settings.defaultCursor.SetInstanceID(texture.GetInstanceID());
    for (const Case& c : cases)
    {
        // Declared inside the loop so that each mode starts without a cursor; otherwise the one
        // installed by mode 3 or 7 would still be there for mode 0.
        CursorScope cursors;
        settings.AwakeFromLoad((AwakeFromLoadMode)c.mode);
        const Cursors::CursorManager<Cursors::Cursor>* manager = Cursors::GetCursorManagerPtr();
        const bool installed = manager != nullptr && manager->initialized;
        EXPECT_EQ(c.installs, installed) << "mode " << c.mode;
        if (installed)
            EXPECT_EQ(texture.GetInstanceID(), manager->defaultCursor.textureInstanceID) << "mode " << c.mode;
    }
}

TEST_F(PlayerSettingsTest, PostInitializeInstallsTheCursorOnlyWhenTheManagerExists)
{
    CursorScope cursors;
    // With no settings in the slot the call must return without creating a cursor manager.
    PlayerSettings::PostInitializeClass();
    EXPECT_EQ(nullptr, Cursors::GetCursorManagerPtr());

    PlayerSettings& settings = Settings();
    Object& texture = MakeAsset<CLASS_Texture2D>();
    settings.defaultCursor.SetInstanceID(texture.GetInstanceID());
    // No ScopedDevice is held here, so this path installs the cursor without the device answer
    // that AwakeFromLoad depends on.
    PlayerSettings::PostInitializeClass();
    ASSERT_NE(nullptr, Cursors::GetCursorManagerPtr());
    EXPECT_EQ(texture.GetInstanceID(), Cursors::GetCursorManagerPtr()->defaultCursor.textureInstanceID);
}

TEST_F(PlayerSettingsTest, ACursorReferenceToAnotherClassInstallsNothing)
{
    CursorScope cursors;
    PlayerSettings& settings = Settings();
    Object& shader = MakeAsset<CLASS_Shader>();
    settings.defaultCursor.SetInstanceID(shader.GetInstanceID());
    settings.InstallDefaultCursor();
    // The cursor manager comes into being even though the shader is refused as a cursor texture. A
    // non-null pointer is therefore no proof of an installed cursor; the initialized flag has to
    // be checked too.
    ASSERT_NE(nullptr, Cursors::GetCursorManagerPtr());
    EXPECT_FALSE(Cursors::GetCursorManagerPtr()->initialized);
}

TEST_F(PlayerSettingsTest, AccessorsFollowTheContextSlot)
{
    // Before a manager is placed in the slot the pointer accessor gives null, so it is the form to
    // use where the settings may be absent.
    EXPECT_EQ(nullptr, GetPlayerSettingsPtr());
    PlayerSettings& settings = Settings();
    EXPECT_EQ(&settings, GetPlayerSettingsPtr());
    EXPECT_EQ(&settings, &GetPlayerSettings());
    EXPECT_STREQ("PlayerSettings", settings.GetName());
}
