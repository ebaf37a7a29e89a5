// Microphone recording over the test backend's WAV-file inputs.

#include "Host/Audio/AudioDevices.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/PreferredMicrophone.h"
#include "Runtime/Audio/Tests/AudioTestSupport.h"
#include "Runtime/Misc/UserAuthorizationManager.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

using namespace audio_test;
using namespace SoundSystem;

namespace
{
// Every test here gets four captures in the backend, fed by the same WAV file, and a fresh
// AudioManager running on an offline output. TearDown undoes SetUp in reverse: the manager is
// unregistered and destroyed while the backend is still set, and the backend pointer is cleared
// before m_Backend goes away with the fixture.
class MicrophoneTest : public ::testing::Test
{
protected:
    static constexpr int kRate = 44100;
    void SetUp() override
    {
        ScopedObjectModel::Options options;
        options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
        m_Model = std::make_unique<ScopedObjectModel>(options);
        FileSystem::Start();
        // 3000 frames are ten periods of a 300-step ramp from -150/256 (about -0.586) to 149/256
        // (about 0.582), so a shifted, repeated or dropped frame shows up as a wrong sample.
        m_Input.resize(3000);
        for (size_t i = 0; i < m_Input.size(); ++i)
            m_Input[i] = float(int(i % 300) - 150) / 256.0f;   // exact in 16 bits
        const std::string input = WriteFile("mic-input.wav", MakeWav(m_Input, 1, kRate, 16));
        // Three captures share one name so that the device list has to tell them apart. The order
        // here fixes the device indices the tests use: 0 to 2 are the desk microphones and 3 is
        // the headset.
        for (const char* name : {"Desk mic", "Desk mic", "Desk mic", "Headset"})
            ASSERT_TRUE(m_Backend.AddCaptureWav(name, input));
        HostAudio::SetBackend(&m_Backend);
        manager = static_cast<AudioManager*>(AudioManager::PRODUCE(kMemBaseObject, kObjectCreateAndRegister));
        Object::AllocateAndAssignInstanceID(manager);
        manager->Reset();
        // The output override has to be in place before AwakeFromLoad below, and so does the
        // manager's registration in the context.
        manager->SetOutputOverride(OUTPUT_NOSOUND_NRT, 441);
        SetManagerPtrInContext(ManagerContext::kAudioManager, manager);
        manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    }
    void TearDown() override
    {
        SetManagerPtrInContext(ManagerContext::kAudioManager, nullptr);
        DestroySingleObject(manager);
        HostAudio::SetBackend(nullptr);
        m_Model.reset();
        FileSystem::Shutdown();
    }
    // Plays the user's part by opening a microphone request and then granting it. A permission
    // that is already held is kept, so tests can call this in whatever order they run.
    static void Authorize()
    {
        UserAuthorizationManager& authorization = GetUserAuthorizationManager();
        if (authorization.HasUserAuthorization(kUserAuthorizationMicrophone))
            return;
        authorization.BeginUserAuthorizationRequest(kUserAuthorizationMicrophone, nullptr);
        authorization.ReplyToUserAuthorizationRequest(true);
    }

    AudioManager* manager = nullptr;
    HostAudio::TestBackend m_Backend;
    std::vector<float> m_Input;

private:
    std::unique_ptr<ScopedObjectModel> m_Model;
};

// The denied half runs while the process has no microphone permission. If an earlier test has
// already called Authorize, it is skipped and the rest still holds.
TEST_F(MicrophoneTest, RecordingNeedsAuthorizationThenListsUniqueNamesAndRecordsTheInput)
{
    // Denied (nothing asked yet): no device and no recording.
    if (!GetUserAuthorizationManager().HasUserAuthorization(kUserAuthorizationMicrophone))
    {
        EXPECT_TRUE(manager->GetRecordDevices().empty());
        EXPECT_EQ(0, manager->StartRecord(0, false, 1, kRate));
    }
    Authorize();
    // The first of several equal names stays as it is and later ones get a number counted from 1,
    // so a name picked from this list leads back to one device.
    std::vector<std::string> names = manager->GetRecordDevices();
    ASSERT_EQ(4u, names.size());
    EXPECT_EQ("Desk mic", names[0]);
    EXPECT_EQ("Desk mic 1", names[1]);
    EXPECT_EQ("Desk mic 2", names[2]);
    EXPECT_EQ("Headset", names[3]);
    EXPECT_EQ(3, manager->GetMicrophoneDeviceIDFromName("Headset"));
    EXPECT_EQ(0, manager->GetMicrophoneDeviceIDFromName("No such device"));   // no default set

    {
        ScopedLogCapture log;
        // Permission is granted by now, so these two refusals come from the arguments alone: first
        // a length of 0 seconds, then a frequency of 0. The result 0 stands for no clip.
        EXPECT_EQ(0, manager->StartRecord(0, false, 0, kRate));
        EXPECT_EQ(0, manager->StartRecord(0, false, 1, 0));
        EXPECT_TRUE(HasLine(log, "Length of the recording must be greater than zero (0)"));
        EXPECT_TRUE(HasLine(log, "Frequency must be greater than zero (0)"));
    }

    // Ten seconds are far more than the 3000 frames fed below (about 68 ms), so the recording is
    // still running when its position and samples are read.
    int id = manager->StartRecord(1, false, 10, kRate);
    ASSERT_NE(0, id);
    // StartRecord returns an instance ID, not a pointer, so the clip is looked up through the
    // object table.
    AudioClip* clip = dynamic_pptr_cast<AudioClip>(Object::IDToPointer(id));
    ASSERT_NE(nullptr, clip);
    EXPECT_STREQ("Microphone", clip->GetName());
    EXPECT_EQ(441000u, clip->GetSampleCount());   // 10 s at 44100 Hz: 882000 bytes of 16-bit frames
    EXPECT_EQ(1, clip->GetChannelCount());
    EXPECT_TRUE(manager->IsRecording(1));
    m_Backend.Feed(1, int(m_Input.size()));
    manager->Update();   // recorded frames are committed in the engine's update
    EXPECT_EQ(int(m_Input.size()), manager->GetRecordPosition(1));
    std::vector<float> recorded(m_Input.size());
    // The tolerance of 1/16000 (0.0000625) is just above two 16-bit steps of 1/32768 (0.000061),
    // one step for each conversion.
    ASSERT_TRUE(clip->GetData(recorded.data(), unsigned(recorded.size()), 0));
    // The input went through 16 bits twice (the WAV file, the recording sound).
    for (size_t i = 0; i < m_Input.size(); ++i)
        ASSERT_NEAR(m_Input[i], recorded[i], 1.0f / 16000) << i;
    EXPECT_TRUE(manager->EndRecord(1));
    EXPECT_FALSE(manager->IsRecording(1));
}

// The platform's preferred microphone reaches the manager through the engine's audio door: a
// name no device has then opens that microphone, and clearing it opens the first again.
TEST_F(MicrophoneTest, TheDefaultMicrophoneSetThroughTheModuleAnswersUnknownNames)
{
    Authorize();
    ASSERT_EQ(4u, manager->GetRecordDevices().size());
    InitializeAudioModule();
    ASSERT_NE(nullptr, GetIAudio());
    // Neither device is 0, the answer without a default, so a setting that got lost would show.
    // The second round also proves that a new default replaces the old one.
    for (int device : {3, 1})
    {
        char name[64];
        GUID guid{};
        // The default is passed on by GUID, which is why the driver info is fetched. The name is
        // there because the call fills it too.
        ASSERT_EQ(OK, manager->GetFMODSystem()->getRecordDriverInfo(device, name, sizeof name, &guid));
        GetIAudio()->SetDefaultMicrophoneDriver(&guid);
        EXPECT_EQ(device, manager->GetMicrophoneDeviceIDFromName("No such device")) << device;
        EXPECT_EQ(3, manager->GetMicrophoneDeviceIDFromName("Headset"));   // a known name wins
        int id = manager->StartRecord(manager->GetMicrophoneDeviceIDFromName(""), false, 1, kRate);
        ASSERT_NE(0, id);
        EXPECT_TRUE(manager->IsRecording(device));
        EXPECT_TRUE(manager->EndRecord(device));
    }
    GetIAudio()->SetDefaultMicrophoneDriver(nullptr);
    EXPECT_EQ(0, manager->GetMicrophoneDeviceIDFromName("No such device"));
    CleanupAudioModule();
}

// The settings' defaults forget the default microphone too: an unknown name opens the first
// device again.
TEST_F(MicrophoneTest, ResetForgetsTheDefaultMicrophone)
{
    Authorize();
    ASSERT_EQ(4u, manager->GetRecordDevices().size());
    char name[64];
    GUID guid{};
    // Here the default goes straight to the manager, so no audio module is needed. The check for
    // device 2 before Reset makes the 0 after it meaningful.
    ASSERT_EQ(OK, manager->GetFMODSystem()->getRecordDriverInfo(2, name, sizeof name, &guid));
    manager->SetDefaultMicrophoneDriver(&guid);
    ASSERT_EQ(2, manager->GetMicrophoneDeviceIDFromName("No such device"));
    manager->Reset();
    EXPECT_EQ(0, manager->GetMicrophoneDeviceIDFromName("No such device"));
}

// The shell's report of the system's preferred microphone: a recording under a name no device
// has opens that one, and with no preference the first again.
TEST_F(MicrophoneTest, ThePreferredMicrophoneOfTheSystemAnswersUnknownNames)
{
    Authorize();
    ASSERT_EQ(4u, manager->GetRecordDevices().size());
    InitializeAudioModule();
    // The value -1 means that the system reports no preference. Coming last, it must also wipe out
    // the 2 of the round before, and the lookup falls back to device 0.
    for (int preferred : {3, 2, -1})
    {
        m_Backend.SetPreferredCapture(preferred);
        ReportPreferredMicrophone();
        const int expected = preferred >= 0 ? preferred : 0;
        const int device = manager->GetMicrophoneDeviceIDFromName("No such device");
        EXPECT_EQ(expected, device) << preferred;
        EXPECT_EQ(0, manager->GetMicrophoneDeviceIDFromName("Desk mic")) << "a listed name wins";
        ASSERT_NE(0, manager->StartRecord(device, false, 1, kRate)) << preferred;
        EXPECT_TRUE(manager->IsRecording(expected));
        EXPECT_TRUE(manager->EndRecord(expected));
    }
    CleanupAudioModule();
    // The last round left no default. If this report still reached the manager, the lookup below
    // would give 1 instead of 0.
    m_Backend.SetPreferredCapture(1);
    ReportPreferredMicrophone();   // no audio module: nothing to tell
    EXPECT_EQ(0, manager->GetMicrophoneDeviceIDFromName("No such device"));
}

TEST_F(MicrophoneTest, FormatsFollowTheDriversCapabilitiesInOrder)
{
    struct Case
    {
        Caps caps;
        SoundFormat format;
        int bytes;
    };
    // The first two rows offer two formats each and pin the preference: PCM16 goes before float,
    // and PCM8 before PCM24. With no capability at all the answer is still usable, PCM16 with 2
    // bytes a sample.
    const Case cases[] = {
        {CAPS_OUTPUT_FORMAT_PCM16 | CAPS_OUTPUT_FORMAT_PCMFLOAT, SOUND_FORMAT_PCM16, 2},
        {CAPS_OUTPUT_FORMAT_PCM8 | CAPS_OUTPUT_FORMAT_PCM24, SOUND_FORMAT_PCM8, 1},
        {CAPS_OUTPUT_FORMAT_PCM24, SOUND_FORMAT_PCM24, 3},
        {CAPS_OUTPUT_FORMAT_PCM32, SOUND_FORMAT_PCM32, 4},
        {CAPS_OUTPUT_FORMAT_PCMFLOAT, SOUND_FORMAT_PCMFLOAT, 4},
        {CAPS_NONE, SOUND_FORMAT_PCM16, 2},
    };
    for (const Case& c : cases)
    {
        SoundFormat format;
        int bytes = 0;
        AudioManager::CapsToSoundFormat(c.caps, &format, &bytes);
        EXPECT_EQ(c.format, format) << c.caps;
        EXPECT_EQ(c.bytes, bytes) << c.caps;
    }
}

TEST_F(MicrophoneTest, AnOverlongRecordingIsRefusedAndLeavesNoClip)
{
    Authorize();
    manager->GetRecordDevices();
    ScopedLogCapture log;
    // 100000 s at 96 kHz in 16 bits is past the engine's 32-bit byte lengths.
    EXPECT_EQ(0, manager->StartRecord(0, false, 100000, 96000));
    EXPECT_TRUE(HasLine(log, "Failed to create sound clip for recording. result=37"));
    // One mono channel would need 100000 * 96000 * 2 = 19.2 billion bytes, while 32 bits end near
    // 4.29 billion. The search covers clips of the whole object system, so a clip object left
    // behind by the failed start would be found.
    dynamic_array<Object*> clips;
    Object::FindObjectsOfType(CLASS_AudioClip, clips);
    EXPECT_TRUE(clips.empty());
}
}  // namespace
