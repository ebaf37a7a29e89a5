/*
 * Calls the plug-ins' C functions against replaced Host back ends, then compares the captured log
 * lines, the return values and the state left in the fakes. Camera, audio, permissions and disk
 * source are each set through a process-wide pointer, so a test installs its own object and takes
 * it out again before that object dies. The bundle, language and folder tests work on real
 * temporary folders and environment variables instead.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Classes/DerudAppController.h"
#include "Host/Audio/AudioDevices.h"
#include "Host/Camera/CapturePermissions.h"
#include "Host/Camera/FileCamera.h"
#include "Libraries/Plugins/iOS/Device/NativeCamera.h"
#include "Libraries/Plugins/iOS/Device/NativeFunctions.h"
#include "Libraries/Plugins/iOS/Device/NativeMicrophone.h"
#include "Libraries/Plugins/iOS/Device/iPhoneSpeaker.h"
#include "Runtime/Logging/ScopedLogCapture.h"

namespace
{
// The device log's lines, without their line ends.
std::vector<std::string> Logged(const ScopedLogCapture& capture)
{
    std::vector<std::string> lines;
    for (std::string line : capture.GetLines())
    {
        // DeviceLog ends each message with a line end; dropping it lets the tests spell out the
        // bare text. The empty check comes first because back() on an empty string is undefined.
        while (!line.empty() && line.back() == '\n')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// In EXPECT_EQ a list of several lines needs parentheses around it, or the macro takes its commas
// for argument separators; a list of one line does not.
typedef std::vector<std::string> Lines;

// The camera is a member, so each test starts with a fresh one, and TearDown clears the pointer
// before the member is destroyed.
class NativeCameraTest : public ::testing::Test
{
protected:
    void SetUp() override { host::SetCameraBackend(&m_Camera); }
    void TearDown() override { host::SetCameraBackend(nullptr); }
    host::FileCameraFocus& Focus() { return m_Camera.GetFocus(); }

    host::FileCameraBackend m_Camera;
};

TEST_F(NativeCameraTest, LockFocusSetsThePointBeforeOneAutoFocus)
{
    ScopedLogCapture capture;
    // Both numbers are exact in binary, so %f prints them with no rounding: 0.25 becomes 0.250000.
    _LockFocus(0.25f, 0.75f);
    EXPECT_EQ((Lines{"Locking camera focus", "Auto Focus mode supported.", "Focus Point supported.",
                     "Setting Focus Point to (0.250000, 0.750000).", "Focus mode: AVCaptureFocusModeAutoFocus"}),
              Logged(capture));
    EXPECT_FLOAT_EQ(0.25f, Focus().PointX());
    EXPECT_FLOAT_EQ(0.75f, Focus().PointY());
    EXPECT_EQ(host::kFocusModeAutoFocus, Focus().GetFocusMode());
    EXPECT_FALSE(Focus().IsLocked());
    // FocusOnceAt sets the point and the mode between its lock and unlock, so no change may be
    // counted outside the lock.
    EXPECT_EQ(0, Focus().UnlockedChangeCount());
}

TEST_F(NativeCameraTest, LockFocusWithoutAPointSetsTheModeAlone)
{
    Focus().SetPointSupported(false);
    ScopedLogCapture capture;
    _LockFocus(0.1f, 0.9f);
    EXPECT_EQ((Lines{"Locking camera focus", "Auto Focus mode supported.", "Focus mode: AVCaptureFocusModeAutoFocus"}),
              Logged(capture));
    // Nothing has set a point on this fresh camera, so 0.5 is its starting value and not the 0.1
    // passed in.
    EXPECT_FLOAT_EQ(0.5f, Focus().PointX()) << "the point stays where it was";
    EXPECT_EQ(host::kFocusModeAutoFocus, Focus().GetFocusMode());
}

TEST_F(NativeCameraTest, WithoutAutoFocusNothingChanges)
{
    Focus().SetSupportedModes(0x5);   // locked and continuous
    ScopedLogCapture capture;
    EXPECT_FALSE(_IsAutoFocusSupported());
    _LockFocus(0.5f, 0.5f);
    // The last line names the continuous mode because the camera starts in it and the refused call
    // leaves it alone.
    EXPECT_EQ((Lines{"Locking camera focus", "Auto Focus mode not supported.",
                     "Focus mode: AVCaptureFocusModeContinuousAutoFocus"}),
              Logged(capture));
    // _LockFocus asks for support before it locks, so an unsupported mode does not even take the
    // device's lock.
    EXPECT_EQ(0, Focus().LockCount());
}

TEST_F(NativeCameraTest, ActivateAutoFocusTurnsContinuousOnWhereSupported)
{
    // The camera starts in continuous focus, so it is put into locked first; otherwise the switch
    // below could not be seen.
    ASSERT_TRUE(Focus().LockForConfiguration());
    Focus().SetFocusMode(host::kFocusModeLocked);
    Focus().UnlockForConfiguration();
    {
        ScopedLogCapture capture;
        _ActivateAutoFocus();
        EXPECT_EQ((Lines{"Activating camera's continuous auto focus mode", "Continuous Auto Focus mode supported.",
                         "Focus mode: AVCaptureFocusModeContinuousAutoFocus"}),
                  Logged(capture));
    }
    // Bit n stands for mode n, as in 0x5 above: 0x3 leaves modes 0 and 1 and takes away continuous
    // focus, mode 2.
    Focus().SetSupportedModes(0x3);
    Focus().ForceFocusMode(host::kFocusModeLocked);
    ScopedLogCapture capture;
    _ActivateAutoFocus();
    // Unlike _LockFocus, _ActivateAutoFocus logs no line for an unsupported mode; only the
    // unchanged mode shows that nothing was done.
    EXPECT_EQ((Lines{"Activating camera's continuous auto focus mode", "Focus mode: AVCaptureFocusModeLocked"}),
              Logged(capture));
}

TEST_F(NativeCameraTest, PrintFocusModeNamesEveryMode)
{
    // 3 and -1 lie just outside the known modes on either side, so both must reach the switch's
    // default.
    const std::pair<int, const char*> cases[] = {{0, "Focus mode: AVCaptureFocusModeLocked"},
                                                 {1, "Focus mode: AVCaptureFocusModeAutoFocus"},
                                                 {2, "Focus mode: AVCaptureFocusModeContinuousAutoFocus"},
                                                 {3, "Focus mode: Unknown"},
                                                 {-1, "Focus mode: Unknown"}};
    for (const auto& c : cases)
    {
        Focus().ForceFocusMode(c.first);
        ScopedLogCapture capture;
        PrintFocusModeToConsole();
        // The mode is added to the message because all the cases fail on this same line.
        EXPECT_EQ(Lines{c.second}, Logged(capture)) << c.first;
    }
}

TEST(NativeCamera, WithoutACameraFocusOnlyLogs)
{
    // With no devices the focus lookup gives null: _LockFocus takes its unsupported branch, and
    // both printed modes fall back to locked.
    struct NoCameras : host::CameraBackend
    {
        int DeviceCount() override { return 0; }
        host::CameraDeviceInfo DeviceInfo(int) override { return {}; }
        std::unique_ptr<host::CameraSession> Open(int, host::CameraOpenResult& r) override
        {
            r = host::CameraOpenResult::kFailed;
            return nullptr;
        }
    } none;
    host::SetCameraBackend(&none);
    ScopedLogCapture capture;
    _LockFocus(0.5f, 0.5f);
    _ActivateAutoFocus();
    // There is no fixture here to clear the pointer, and `none` dies with the test.
    host::SetCameraBackend(nullptr);
    EXPECT_EQ((Lines{"Locking camera focus", "Auto Focus mode not supported.", "Focus mode: AVCaptureFocusModeLocked",
                     "Activating camera's continuous auto focus mode", "Focus mode: AVCaptureFocusModeLocked"}),
              Logged(capture));
}

// The camera is unplugged right after the focus lock first asks for it: the focus goes to the
// device that answered, and the mode printed after is that of no camera.
TEST(NativeCamera, ACameraGoneAfterTheFirstLookIsNotTouchedAgain)
{
    // `looks` counts the requests for a focus. The first, from _LockFocus, gets the real fake; the
    // second, from PrintFocusModeToConsole, gets null, and by then DeviceCount has dropped from 1
    // to 0.
    struct UnpluggedAfterOneLook : host::FileCameraBackend
    {
        int DeviceCount() override { return looks < 1 ? 1 : 0; }
        host::CameraFocus* Focus(int index) override
        {
            ++looks;
            return looks == 1 ? host::FileCameraBackend::Focus(index) : nullptr;
        }
        int looks = 0;
    } camera;
    host::SetCameraBackend(&camera);
    ScopedLogCapture capture;
    _LockFocus(0.25f, 0.75f);
    host::SetCameraBackend(nullptr);
    // The last line says locked although the fake itself is left in auto focus, because a null
    // focus is printed as locked.
    EXPECT_EQ((Lines{"Locking camera focus", "Auto Focus mode supported.", "Focus Point supported.",
                     "Setting Focus Point to (0.250000, 0.750000).", "Focus mode: AVCaptureFocusModeLocked"}),
              Logged(capture));
    EXPECT_EQ(host::kFocusModeAutoFocus, camera.GetFocus().GetFocusMode());
    EXPECT_FLOAT_EQ(0.25f, camera.GetFocus().PointX());
    EXPECT_FALSE(camera.GetFocus().IsLocked());
}

// Both statuses come from the capture permissions, each for its own media type.
TEST(CaptureStatus, CameraAndMicrophoneAnswerThePlatformsNumbers)
{
    host::TestCapturePermissions permissions;
    host::SetCapturePermissions(&permissions);
    EXPECT_EQ(0, _CameraStatus());
    EXPECT_EQ(0, MicrophoneStatus());
    // The two types get different answers, which are then swapped, so a status function asking for
    // the wrong media type would fail here.
    permissions.Decide(host::kCaptureMediaVideo, host::CapturePermission::kGranted);
    permissions.Decide(host::kCaptureMediaAudio, host::CapturePermission::kRefused);
    EXPECT_EQ(3, _CameraStatus());
    EXPECT_EQ(2, MicrophoneStatus());
    permissions.Decide(host::kCaptureMediaVideo, host::CapturePermission::kRefused);
    permissions.Decide(host::kCaptureMediaAudio, host::CapturePermission::kGranted);
    EXPECT_EQ(2, _CameraStatus());
    EXPECT_EQ(3, MicrophoneStatus());
    host::SetCapturePermissions(nullptr);
}

class SpeakerTest : public ::testing::Test
{
protected:
    void SetUp() override { HostAudio::SetBackend(&m_Audio); }
    void TearDown() override { HostAudio::SetBackend(nullptr); }
    HostAudio::TestBackend m_Audio;
};

TEST_F(SpeakerTest, ForceToSpeakerOverridesTheRouteUnlessAHeadsetIsIn)
{
    m_Audio.AddOutputDevice("Speaker");
    {
        // _headsetConnected logs only when it finds a headset, so calling it first adds no line to
        // the one expected.
        ScopedLogCapture capture;
        EXPECT_FALSE(_headsetConnected());
        _forceToSpeaker();
        EXPECT_EQ(Lines{"Forcing audio to speaker"}, Logged(capture));
        EXPECT_TRUE(m_Audio.speakerOverride());
    }
    HostAudio::TestBackend plugged;
    HostAudio::SetBackend(&plugged);
    plugged.AddOutputDevice("Speaker");
    plugged.SetOutputRouteName("Headphones");
    ScopedLogCapture capture;
    _forceToSpeaker();
    EXPECT_EQ(Lines{"Headset connected!"}, Logged(capture));
    EXPECT_FALSE(plugged.speakerOverride()) << "with headphones in nothing changes";
    // `plugged` dies when the body ends, before TearDown runs, so the fixture's back end has to go
    // back in here.
    HostAudio::SetBackend(&m_Audio);
}

TEST_F(SpeakerTest, ARefusedOverrideOrNoRouteOnlyLogs)
{
    m_Audio.AddOutputDevice("Speaker");
    // _forceToSpeaker only compares the status with 0, so any other number would take the same
    // branch.
    m_Audio.SetSpeakerOverrideStatus(-50);
    {
        ScopedLogCapture capture;
        _forceToSpeaker();
        EXPECT_EQ(Lines{"Audio already playing through speaker!"}, Logged(capture));
        EXPECT_FALSE(m_Audio.speakerOverride());
    }
    m_Audio.RemoveAllDevices();
    m_Audio.SetSpeakerOverrideStatus(0);
    EXPECT_FALSE(_headsetConnected()) << "no route to read";
    // The search for "Head" is case-sensitive, so this spelling does not match.
    m_Audio.SetOutputRouteName("headphones");
    EXPECT_FALSE(_headsetConnected()) << "the name is matched as the platform spells it";
}

// Takes over the plug-in's heap copy and frees it, so each call needs a fresh result. A null fails
// the expectation but not the process: the text stays empty, and free accepts null.
std::string TakeString(char* copy)
{
    EXPECT_NE(nullptr, copy);
    std::string text = copy ? copy : "";
    std::free(copy);
    return text;
}

TEST(NativeFunctions, BundleEntriesComeFromTheInformationDictionary)
{
    // mkdtemp writes the folder's name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/derud-device-bundle-XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(pattern));
    const std::string bundle = pattern;
    auto writeInfo = [&](const std::string& dict) {
        // The stream is a temporary that closes at the end of this statement, so the whole file is
        // on disk before the bundle path is set.
        std::ofstream(bundle + "/Info.plist") << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" << dict
                                              << "</dict></plist>\n";
        DerudSetMainBundlePath(bundle);
    };
    // The long and short versions differ, so reading the wrong key would show. In the name, the
    // escape \xA3 ends before the o, which is no hex digit.
    writeInfo("<key>CFBundleVersion</key><string>3.0.7</string><key>CFBundleShortVersionString</key><string>3.0</string>"
              "<key>CFBundleName</key><string>Stop Mo\xC3\xA7\xC3\xA3o</string>");
    EXPECT_EQ("3.0.7", TakeString(_GetBundleVersion()));
    EXPECT_EQ("Stop Mo\xC3\xA7\xC3\xA3o", TakeString(_GetApplicationName()));
    writeInfo("<key>CFBundleShortVersionString</key><string>3.0</string><key>CFBundleName</key><integer>4</integer>");
    EXPECT_EQ("", TakeString(_GetBundleVersion())) << "no fallback to the short version";
    EXPECT_EQ("", TakeString(_GetApplicationName())) << "not a string";
    DerudSetMainBundlePath("");
    // The file goes first because rmdir removes only an empty folder.
    std::remove((bundle + "/Info.plist").c_str());
    ::rmdir(bundle.c_str());
}

TEST(NativeFunctions, UserLanguageIsTheSystemsElseEmpty)
{
    ::unsetenv("LANGUAGE");
    ::unsetenv("LC_ALL");
    ::setenv("LANG", "C", 1);
    EXPECT_EQ("", TakeString(_GetUserLanguage()));
    ::setenv("LANGUAGE", "pt_BR:en", 1);
    // The first entry of the colon-separated list wins, and its underscore becomes a hyphen:
    // pt_BR:en gives pt-BR.
    EXPECT_EQ("pt-BR", TakeString(_GetUserLanguage()));
}

// With error_ at 0 a read hands out `value`; any other number fails the read with that number and
// leaves `space` untouched.
struct FixedDiskSpace : DiskSpaceSource
{
    bool Read(DiskSpace& space, int& error) override
    {
        if (error_ != 0)
        {
            error = error_;
            return false;
        }
        space = value;
        return true;
    }
    DiskSpace value;
    int error_ = 0;
};

TEST(NativeFunctions, FreeSpaceLogsWholeMiBAndAnswersBytes)
{
    FixedDiskSpace source;
    // 64 GiB are 65536 MiB, and the extra 12345 bytes vanish in the shift. The free space is one
    // byte short of 3 MiB, so the log says 2 while the call returns 3145727.
    source.value.total = (64ull << 30) + 12345;
    source.value.free = (3ull << 20) - 1;
    SetDiskSpaceSource(&source);
    {
        ScopedLogCapture capture;
        EXPECT_EQ((3ull << 20) - 1, _GetFreeDiskspace());
        EXPECT_EQ(Lines{"Memory Capacity of 65536 MiB with 2 MiB Free memory available."}, Logged(capture));
    }
    // EIO is errno 5, the code expected in the log line.
    source.error_ = EIO;
    {
        ScopedLogCapture capture;
        EXPECT_EQ(0u, _GetFreeDiskspace());
        EXPECT_EQ(Lines{"Error Obtaining System Memory Info: Domain = NSPOSIXErrorDomain, Code = 5"}, Logged(capture));
    }
    SetDiskSpaceSource(nullptr);
}

TEST(NativeFunctions, FolderSpaceIsTheStatvfsOfItsFileSystem)
{
    char pattern[] = "/tmp/derud-device-space-XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(pattern));
    DiskSpace space;
    int error = 0;
    ASSERT_TRUE(ReadDiskSpaceOfFolder(pattern, space, error));
    EXPECT_GT(space.total, 0u);
    // The real figures differ from machine to machine, so only their relation is checked.
    EXPECT_LE(space.free, space.total);
    ::rmdir(pattern);
    // The folder has just been removed, so statvfs itself fails, and its errno must come through.
    EXPECT_FALSE(ReadDiskSpaceOfFolder(pattern, space, error));
    EXPECT_EQ(ENOENT, error);
    EXPECT_FALSE(ReadDiskSpaceOfFolder(nullptr, space, error));
}
}
