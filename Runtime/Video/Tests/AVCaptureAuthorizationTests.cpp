/*
 * Checks how camera and microphone permissions combine and how an authorization request runs from
 * start to completion. FakePermissions installs its own service functions, and answers arrive
 * through DerudReportAVCapturePermission on separate threads. The operation of a waiting request
 * turns done only when the test calls FireAVCaptureAuth, so the tests join the answering threads
 * before they look at the result.
 */
#include "Runtime/Video/AVCaptureAuthorization.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Video/CameraCaptureServices.h"

namespace
{
// Permission answers per media type (index 1 video, 2 audio) and requests answered from threads
// of their own, as the platform's prompt does: a decided type at once, an undecided one when
// the test answers it.
struct FakePermissions
{
    // Slot 0 only lets media types 1 and 2 index directly. A status is 0 undecided, 1 granted or 2
    // refused.
    std::atomic<int> status[3] = {2, 0, 0};
    std::atomic<int> requests[3] = {0, 0, 0};
    std::atomic<bool> eventRaised{false};
    std::vector<std::thread> answering;

    // The service entries are plain function pointers, so their lambdas can't capture and reach
    // the live fake through this pointer.
    static FakePermissions*& Current()
    {
        static FakePermissions* current = nullptr;
        return current;
    }

    void AnswerFromAnotherThread() { answering.emplace_back([] { DerudReportAVCapturePermission(); }); }
    void Join()
    {
        for (std::thread& t : answering)
            t.join();
        answering.clear();
    }
    // The user decides `type` (the platform answers the waiting request).
    void Decide(int type, int answer)
    {
        // The report takes no argument, so the answer has to be stored before the thread that
        // reports it starts.
        status[type] = answer;
        AnswerFromAnotherThread();
        // Joining here means the report has fully run when Decide returns.
        Join();
    }

    // Starts as a copy of the installed table, so the entries not replaced below still point to
    // valid functions.
    CameraCaptureServices services = GetCameraCaptureServices();

    FakePermissions()
    {
        Current() = this;
        services.getAVCapturePermission = [](int type) { return type == 1 || type == 2 ? Current()->status[type].load() : 2; };
        services.requestAVCapturePermission = [](int type) {
            ++Current()->requests[type];
            // An undecided type gets no report here; its request stays open until Decide is
            // called.
            if (Current()->status[type] != 0)
                Current()->AnswerFromAnotherThread();
        };
        services.raiseAuthorizationEvent = [] { Current()->eventRaised = true; };
        // The table is a member installed by address, so the destructor must uninstall it before
        // the fake goes away.
        SetCameraCaptureServices(&services);
    }
    ~FakePermissions()
    {
        // Threads are joined first, because destroying a joinable std::thread ends the process.
        Join();
        // Complete whatever a test left pending, so the next test starts without a request.
        FireAVCaptureAuth();
        SetCameraCaptureServices(nullptr);
        Current() = nullptr;
    }
};

TEST(AVCaptureAuthorization, CombinedAnswersAskTheCameraBeforeTheMicrophone)
{
    FakePermissions fake;
    // Mode is a bit set, 1 for the camera and 2 for the microphone. In {1, 0, 3, 0} the microphone
    // is still undecided, so the whole is too. In {0, 2, 3, 2} one refusal decides for both, and
    // {1, 2, 1, 1} ignores the refused microphone because mode 1 doesn't ask for it.
    const struct
    {
        int video, audio, mode, combined;
    } cases[] = {{0, 0, 0, 1}, {1, 0, 1, 1}, {1, 0, 3, 0}, {2, 0, 3, 2}, {1, 1, 3, 1},
                 {0, 2, 3, 2}, {0, 1, 2, 1}, {2, 2, 2, 2}, {1, 2, 1, 1}, {0, 0, 1, 0}};
    for (const auto& c : cases)
    {
        fake.status[1] = c.video;
        fake.status[2] = c.audio;
        EXPECT_EQ(c.combined, GetAVCapturePermissionMultiple(c.mode)) << c.video << " " << c.audio << " mode " << c.mode;
    }
}

TEST(AVCaptureAuthorization, ModeZeroIsDoneAtOnce)
{
    FakePermissions fake;
    AsyncOperation* operation = RequestUserAuthorization(0);
    ASSERT_NE(nullptr, operation);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(nullptr, GetPendingAVCaptureAuthOperation());
    EXPECT_EQ(0, fake.requests[1] + fake.requests[2]);
    operation->Release();
}

TEST(AVCaptureAuthorization, TwoAnswersOnTwoThreadsCompleteTheRequestInTheNextPlatformStep)
{
    FakePermissions fake;
    // The granted camera is reported at once from its own thread, while the undecided microphone
    // keeps the request open.
    fake.status[1] = 1;
    AsyncOperation* operation = RequestUserAuthorization(3);
    ASSERT_NE(nullptr, operation);
    EXPECT_EQ(operation, GetPendingAVCaptureAuthOperation());
    EXPECT_FALSE(operation->IsDone());
    EXPECT_EQ(1, fake.requests[1].load());
    EXPECT_EQ(1, fake.requests[2].load());
    fake.Join();   // the camera's answer, from its thread
    EXPECT_FALSE(fake.eventRaised) << "one answer of two";

    ScopedLogCapture log;
    EXPECT_EQ(nullptr, RequestUserAuthorization(2)) << "one request at a time";
    EXPECT_TRUE(log.Contains("A RequestUserAuthorization is already pending."));

    fake.Decide(2, 1);
    EXPECT_TRUE(fake.eventRaised);
    EXPECT_FALSE(operation->IsDone()) << "completion waits for the main thread's platform step";
    FireAVCaptureAuth();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(nullptr, GetPendingAVCaptureAuthOperation());
    EXPECT_EQ(1, operation->GetRefCount()) << "the module gave its reference back";
    operation->Release();
}

TEST(AVCaptureAuthorization, ARefusedCameraCompletesAtOnceWithoutAskingForTheMicrophone)
{
    FakePermissions fake;
    fake.status[1] = 2;
    AsyncOperation* operation = RequestUserAuthorization(3);
    ASSERT_NE(nullptr, operation);
    // Done without a FireAVCaptureAuth call, unlike a request that has to wait.
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(0, fake.requests[2].load());
    operation->Release();
}

TEST(AVCaptureAuthorization, AfterACompletedRequestANewOneStartsNotDone)
{
    FakePermissions fake;
    AsyncOperation* first = RequestUserAuthorization(1);
    // A refusal completes a waiting request just as a grant does.
    fake.Decide(1, 2);
    FireAVCaptureAuth();
    EXPECT_TRUE(first->IsDone());
    AsyncOperation* second = RequestUserAuthorization(2);
    ASSERT_NE(nullptr, second);
    EXPECT_FALSE(second->IsDone());
    EXPECT_TRUE(first->IsDone()) << "the old operation stays done";
    // Answers arriving with no request pending are ignored.
    FireAVCaptureAuth();
    DerudReportAVCapturePermission();
    first->Release();
    second->Release();
}
}
