/*
 * Checks who may capture video and audio, first with the object that answers from the installed
 * camera and audio backends, then with a test double that holds requests back until a decision is
 * made. Backends are installed as plain pointers to objects on the test's stack, so each test
 * installs null again before those objects go away. Status reads the present answer, while Request
 * promises one call of its handler for a known type, whether the answer is yes or no.
 */
#include "Host/Camera/CapturePermissions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Host/Audio/AudioDevices.h"
#include "Host/Camera/Camera.h"
#include "Host/Camera/FileCamera.h"

namespace
{
using host::CapturePermission;

// Still a complete file camera in all but its access answer, so a refusal seen through it comes
// from Access and not from a missing device.
class RefusingBackend : public host::FileCameraBackend
{
public:
    host::CameraAccess Access() override { return host::CameraAccess::kRefused; }
};

TEST(CapturePermissions, TheMachineGrantsVideoWhileTheCamerasMayBeOpened)
{
    host::CapturePermissions machine;
    host::FileCameraBackend files;
    RefusingBackend refusing;
    host::SetCameraBackend(&files);
    EXPECT_EQ(CapturePermission::kGranted, machine.Status(host::kCaptureMediaVideo));
    host::SetCameraBackend(&refusing);
    EXPECT_EQ(CapturePermission::kRefused, machine.Status(host::kCaptureMediaVideo));
    host::SetCameraBackend(nullptr);
    // Numbers that stand for no media type read as refused, not as undetermined.
    EXPECT_EQ(CapturePermission::kRefused, machine.Status(0));
    EXPECT_EQ(CapturePermission::kRefused, machine.Status(3));
}

TEST(CapturePermissions, TheMachineGrantsAudioWhenACaptureDeviceIsListed)
{
    host::CapturePermissions machine;
    HostAudio::TestBackend audio;
    HostAudio::SetBackend(&audio);
    EXPECT_EQ(CapturePermission::kRefused, machine.Status(host::kCaptureMediaAudio));
    audio.AddCaptureDevice("Microphone", std::vector<float>(16, 0.0f), 1, 8000);
    // The same object now answers differently, so the device list is looked at on each call and
    // not remembered from the first.
    EXPECT_EQ(CapturePermission::kGranted, machine.Status(host::kCaptureMediaAudio));
    // The device is gone before the requests below, which shows that the handler's call means
    // "answered" and not "granted".
    HostAudio::SetBackend(nullptr);

    // A plain int is enough here because the handler has run by the time Request returns.
    int answers = 0;
    machine.Request(host::kCaptureMediaAudio, [&] { ++answers; });
    machine.Request(7, [&] { ++answers; });
    EXPECT_EQ(1, answers) << "the machine answers at once; no answer for an unknown type";
}

TEST(CapturePermissions, TheTestBackendAnswersOnItsOwnThreadWhenDecided)
{
    host::TestCapturePermissions permissions;
    EXPECT_EQ(CapturePermission::kNotDetermined, permissions.Status(host::kCaptureMediaVideo));
    EXPECT_EQ(CapturePermission::kNotDetermined, permissions.Status(host::kCaptureMediaAudio));
    EXPECT_EQ(CapturePermission::kRefused, permissions.Status(9));

    // The handlers run on the backend's thread while the test reads these, so both must be atomic.
    std::atomic<int> answers{0};
    std::atomic<bool> offMainThread{true};
    const std::thread::id main = std::this_thread::get_id();
    auto done = [&] {
        // Once one answer arrives on the main thread this stays false, whatever later answers do.
        // It is written before the count, so a reader who sees the new count also sees this
        // result.
        offMainThread = offMainThread && std::this_thread::get_id() != main;
        ++answers;
    };
    permissions.Request(host::kCaptureMediaVideo, done);
    permissions.Request(host::kCaptureMediaAudio, done);
    // Returns even though two requests are still open, since neither can be answered yet. Without
    // the wait, a count of 0 could just mean that an answer was late.
    permissions.WaitForAnswers();
    EXPECT_EQ(0, answers.load()) << "undecided types wait for the user";

    // Releases the video request alone; the audio request stays open, so the count goes to 1 and
    // not 2.
    permissions.Decide(host::kCaptureMediaVideo, CapturePermission::kGranted);
    permissions.WaitForAnswers();
    EXPECT_EQ(1, answers.load());
    permissions.Decide(host::kCaptureMediaAudio, CapturePermission::kRefused);
    permissions.WaitForAnswers();
    EXPECT_EQ(2, answers.load());
    EXPECT_TRUE(offMainThread.load());
    EXPECT_EQ(CapturePermission::kGranted, permissions.Status(host::kCaptureMediaVideo));
    EXPECT_EQ(CapturePermission::kRefused, permissions.Status(host::kCaptureMediaAudio));

    // A decided type answers at once, still from the backend's thread.
    permissions.Request(host::kCaptureMediaAudio, done);
    permissions.WaitForAnswers();
    EXPECT_EQ(3, answers.load());
    // One request came before the decision and one after it; both count.
    EXPECT_EQ(2, permissions.RequestCount(host::kCaptureMediaAudio));
}

TEST(CapturePermissions, TheInstalledBackendIsTheOneAnswering)
{
    host::TestCapturePermissions permissions;
    host::SetCapturePermissions(&permissions);
    EXPECT_EQ(CapturePermission::kNotDetermined, host::GetCapturePermissions().Status(host::kCaptureMediaVideo));
    host::SetCapturePermissions(nullptr);
    // Null brings back some other object rather than leaving a dangling reference to the local
    // one, so the addresses must differ.
    EXPECT_NE(&permissions, &host::GetCapturePermissions());
}
}
