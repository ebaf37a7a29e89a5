// On-demand resources, TV remote and Game Center bodies as a device without those services
// answers them: requests that complete at once, the remote's touch switch kept as set, Game Center results
// that come back at once and empty. On-demand requests are the engine's script class, driven by
// a probe; leaderboards go through a stand-in script class
// (Tests/Assemblies/PlatformServicesBindingsTests); the fake framework of the
// Game Center layer stands in for Game Center where a load's arguments are checked.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "External/GameKit/GameCenter.h"
#include "External/GameKit/Tests/FakeGameKit.h"
#include "Runtime/Player/PlayerEnvironment.h"
#include "Runtime/Player/PlayerPlatform.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/PreloadManager/AsyncOperation.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/MainThreadReleaseQueue.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingGCHandle.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "bindings/GameCenterBindings.h"
#include "bindings/PlatformServicesBindings.h"
#include "bindings/Tests/BindingsTestEnvironment.h"

namespace
{
// Calls the native bodies for on-demand resources, TV remote settings and Game Center, mostly
// straight from C++, with script objects made for them where needed. What the platform would do is
// played by a test platform or a fake kit, and results leave through a recording sink. Game Center
// answers pass through the fake's worker and then a queue that is run frame by frame, so a test
// has to pump both before it looks. The platform, the kit and the sink are process-wide and point
// to objects that live only for a test, so they are taken out again at its end.
constexpr const char* kAssembly = "PlatformServicesBindingsTests";

ScriptingClass* StandIn(const char* nameSpace, const char* name)
{
    return scripting_class_from_fullname(kAssembly, nameSpace, name);
}

// A null array gives an empty list. A null element becomes "" and is not skipped, so the positions
// and the count stay those of the script array.
std::vector<std::string> Strings(ScriptingArray* array)
{
    std::vector<std::string> strings;
    for (uintptr_t i = 0; array != nullptr && i < scripting_array_length(array); ++i)
    {
        ScriptingString* s = *static_cast<ScriptingString**>(scripting_array_element_ptr(array, int(i), sizeof(ScriptingString*)));
        strings.push_back(s != nullptr ? scripting_cpp_string_for(s) : std::string());
    }
    return strings;
}

// Lets a probe, and the tests here, make a request of the engine's own request class from an array
// of tags.
ScriptingObject* NewRequestOverTheScriptClass(ScriptingArray* tags)
{
    return NewOnDemandResourcesRequest(GetCoreScriptingClasses().onDemandResourcesRequest, Strings(tags));
}

void RegisterProbeCalls()
{
    scripting_add_internal_call("DerudTests.PlatformServicesProbe::NewRequest", (const void*)&NewRequestOverTheScriptClass);
}
// Registers the call during static initialisation, so the name is known before a probe first uses
// it.
InternalCallRegistration sProbeCalls(&RegisterProbeCalls);

// A missing class or method is returned as text, so the caller's comparison fails with a readable
// reason and no null method is invoked.
std::string Probe(const char* op, const char* text = nullptr)
{
    ScriptingClass* klass = StandIn("DerudTests", "PlatformServicesProbe");
    ScriptingMethod method = klass != nullptr ? scripting_class_get_method_from_name(klass, "Text", 3) : ScriptingMethod();
    if (!method)
        return "probe not found";
    return bindings_test::TextProbe(method, op, {}, text);
}

// A null pointer gives a string object without a script string, different from passing "", which
// makes an empty one.
ICallString Text(const char* utf8)
{
    ICallString string;
    string.SetScriptingString(utf8 != nullptr ? scripting_string_new(utf8) : nullptr);
    return string;
}

ScriptingArray* TextArray(const std::vector<std::string>& texts)
{
    return StringVectorToScripting(texts);
}

// A platform whose requests finish when the test says, with the tags it was asked for.
class LaterPlatform : public PlayerPlatform
{
public:
    void* CreateOnDemandResourcesRequest(const std::vector<std::string>& tags, OnDemandResourcesDone done, void* userData) override
    {
        // The tags are copied for the test to compare. The callback and its data are kept until
        // Finish, so the request stays open as long as the test wants.
        asked = tags;
        m_Done = done;
        m_UserData = userData;
        return &m_Request;
    }
    // A pointer that is not this platform's request adds 100, so a count of exactly 1 proves a
    // single release of the right request.
    void ReleaseOnDemandResourcesRequest(void* request) override { released += request == &m_Request ? 1 : 100; }
    std::string GetOnDemandResourcePath(void*, const std::string& name) override { return "/odr/" + name; }
    // Valid only after a request was created, since the callback is null until then.
    void Finish(const char* error) { m_Done(m_UserData, error); }

    std::vector<std::string> asked;
    int released = 0;

private:
    // Only its address matters: it is the opaque handle given out for the request and recognised
    // again on release.
    char m_Request = 0;
    OnDemandResourcesDone m_Done = nullptr;
    void* m_UserData = nullptr;
};

TEST(OnDemandResourcesBindingsTest, WithoutOnDemandContentARequestIsDoneAtOnceAndNamesAreTheirPaths)
{
    SetPlayerPlatform(nullptr);
    // The request class is the engine's; the player settings' flag is off.
    EXPECT_EQ("True|False", Probe("odr.preload"));
    // The request is already complete when first read, and the last field repeats the name that
    // went in, since there is no platform to map it to a path.
    EXPECT_EQ("True|1|null|0.5|0.75|Textures/a.png", Probe("odr.request", "Textures/a.png"));
}

TEST(OnDemandResourcesBindingsTest, ADisposedRequestRaisesGetRef)
{
    EXPECT_EQ("NullReferenceException: GetRef", Probe("odr.disposed.error"));
    EXPECT_EQ("NullReferenceException: GetRef", Probe("odr.disposed.path"));
    EXPECT_EQ("NullReferenceException: GetRef", Probe("odr.disposed.priority"));
}

TEST(OnDemandResourcesBindingsTest, ARequestWaitsForThePlatformAndCarriesItsError)
{
    LaterPlatform platform;
    SetPlayerPlatform(&platform);
    ScriptingObject* object = NewRequestOverTheScriptClass(TextArray({"level1", "level2"}));
    ASSERT_NE(nullptr, object);
    // The tags must survive the way from script array to native list in the same order.
    EXPECT_EQ((std::vector<std::string>{"level1", "level2"}), platform.asked);
    ICallOnDemandResourcesRequest request(object);
    ASSERT_NE(nullptr, request.GetPtr());
    EXPECT_FALSE(request.GetPtr()->IsDone());
    platform.Finish("no space left");
    EXPECT_TRUE(request.GetPtr()->IsDone());
    // The platform's text reaches the script property unchanged.
    EXPECT_EQ("no space left", scripting_cpp_string_for(OnDemandResourcesRequest_Get_Custom_PropError(request)));
    EXPECT_EQ("/odr/a.png", scripting_cpp_string_for(OnDemandResourcesRequest_CUSTOM_GetResourcePath(request, Text("a.png"))));
    OnDemandResourcesRequest_CUSTOM_Dispose(request);
    // Disposal clears the script object's pointer. The second call below therefore finds nothing
    // to release, and the count stays at 1.
    EXPECT_EQ(nullptr, request.GetPtr());
    EXPECT_EQ(1, platform.released) << "the platform's request is released once, when disposed";
    OnDemandResourcesRequest_CUSTOM_Dispose(request);
    EXPECT_EQ(1, platform.released);
    // The platform is a local variable, so the global pointer to it must go before the function
    // returns.
    SetPlayerPlatform(nullptr);
}

// Only the touch switch is kept (true at start); the other three read false whatever is set.
TEST(TVRemoteBindingsTest, OnlyTheTouchSwitchIsKept)
{
    const struct
    {
        const char* name;
        bool (*get)();
        void (*set)(bool);
        // Serves both as the value expected before any write and as the one expected after writing
        // true. For the first three rows it is false, so a write of true has to be ignored.
        bool kept;
    } settings[] = {
        {"allowExitToHome", &Remote_Get_Custom_Setting<0>, &Remote_Set_Custom_Setting<0>, false},
        {"allowRemoteRotation", &Remote_Get_Custom_Setting<1>, &Remote_Set_Custom_Setting<1>, false},
        {"reportAbsoluteDpadValues", &Remote_Get_Custom_Setting<2>, &Remote_Set_Custom_Setting<2>, false},
        {"touchesEnabled", &Remote_Get_Custom_Setting<3>, &Remote_Set_Custom_Setting<3>, true},
    };
    // The base class itself, because the setting is kept in its own implementation.
    PlayerPlatform platform;
    SetPlayerPlatform(&platform);
    for (const auto& setting : settings)
    {
        const std::string name = setting.name;
        EXPECT_EQ(setting.kept, setting.get()) << name << " before any write";
        setting.set(false);
        EXPECT_FALSE(setting.get()) << name;
        setting.set(true);
        EXPECT_EQ(setting.kept, setting.get()) << name;
    }
    // Only the answer's low byte counts.
    platform.SetTVRemoteSetting(PlayerPlatform::kTVRemoteTouchesEnabled, 0x100);
    // 0x100 is not zero, but its low byte is 0x00, so the switch reads as off.
    EXPECT_FALSE(Remote_Get_Custom_Setting<PlayerPlatform::kTVRemoteTouchesEnabled>());
    SetPlayerPlatform(nullptr);
}

// ---- Game Center ------------------------------------------------------------------------------

struct Recorded
{
    // Guards both lists. They grow together, so entry i of calls and entry i of targets come from
    // the same invocation.
    std::mutex lock;
    std::vector<std::string> calls;
    std::vector<void*> targets;
};
// A function-local static, reachable from the recorder, which captures nothing and so has no other
// way to the lists.
Recorded& Log()
{
    static Recorded log;
    return log;
}

// The plus sign turns the lambda into a plain function pointer. Method and target are added under
// one lock, so a reader never sees one without the other.
const GameCenter::GameCenterScriptSink kRecorder = {+[](const GameCenter::GcInvocation& call) {
    std::lock_guard<std::mutex> hold(Log().lock);
    Log().calls.push_back(call.method);
    Log().targets.push_back(call.target);
}};

class GameCenterBindingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The reset comes before the recorder is installed, and the final Take throws away
        // anything recorded earlier, so each test starts with empty lists.
        GameCenter::ResetGameCenterForTesting();
        GameCenter::SetGameCenterScriptSink(&kRecorder);
        Take();
    }
    void TearDown() override
    {
        // The worker is emptied first, while kit and recorder are still in place, so no late
        // answer arrives after them. The kit is a member of the fixture and must be detached
        // before the fixture is destroyed.
        kit.worker.Drain();
        host::SetGameKit(nullptr);
        GameCenter::ResetGameCenterForTesting();
        GameCenter::SetGameCenterScriptSink(nullptr);
    }
    // What arrived, after the fake's answers and the queued results of `frames` frames.
    std::vector<std::string> Take(int frames = 0)
    {
        // Answers must have left the worker before the frames run, or the loop could find an empty
        // queue. With no frames given, only the worker is emptied and the queued results stay
        // queued.
        kit.worker.Drain();
        for (int i = 0; i < frames; ++i)
            GameCenter::ExecuteGameCenterCallbacks();
        // Taken only after the callbacks have run: the recorder locks the same mutex, which is not
        // recursive, so holding it across the loop would block a result delivered on this thread.
        std::lock_guard<std::mutex> hold(Log().lock);
        std::vector<std::string> calls;
        calls.swap(Log().calls);
        m_Targets.swap(Log().targets);
        // The swap has just moved the targets of the previous Take into the log, so they are
        // removed here. The calls need no such step, as they were swapped with an empty list.
        Log().targets.clear();
        return calls;
    }
    ScriptingObject* NewLeaderboard()
    {
        ScriptingClass* klass = StandIn("VuzerAroved.SocialPlatforms.GameCenter", "GcLeaderboard");
        return klass != nullptr ? scripting_object_new(klass) : nullptr;
    }

    // Made for each test but not used by the layer until a test installs it; a test that skips
    // that step runs without Game Center.
    FakeGameKit kit;
    std::vector<void*> m_Targets;
};

typedef std::vector<std::string> Calls;

TEST_F(GameCenterBindingsTest, WithoutGameCenterTheLocalUserIsSignedOutAndEveryRequestAnswers)
{
    GameCenterPlatform_CUSTOM_Internal_Authenticate();
    EXPECT_FALSE(GameCenterPlatform_CUSTOM_Internal_Authenticated());
    EXPECT_EQ("", scripting_cpp_string_for(GameCenterPlatform_CUSTOM_Internal_UserName()));
    EXPECT_EQ("", scripting_cpp_string_for(GameCenterPlatform_CUSTOM_Internal_UserID()));
    EXPECT_FALSE(GameCenterPlatform_CUSTOM_Internal_Underage());
    GameCenterPlatform_CUSTOM_Internal_LoadFriends();
    GameCenterPlatform_CUSTOM_Internal_LoadUsers(TextArray({"G:2"}));
    // A null list of users is a request like the others and must be answered, which is why the
    // users' callback appears twice in the expected list.
    GameCenterPlatform_CUSTOM_Internal_LoadUsers(nullptr);
    GameCenterPlatform_CUSTOM_Internal_LoadAchievementDescriptions();
    GameCenterPlatform_CUSTOM_Internal_LoadAchievements();
    GameCenterPlatform_CUSTOM_Internal_ReportProgress(Text("first"), 10.0);
    GameCenterPlatform_CUSTOM_Internal_ResetAllAchievements();
    GameCenterPlatform_CUSTOM_Internal_ReportScore(5, Text("board"));
    GameCenterPlatform_CUSTOM_Internal_LoadScores(Text("board"));
    GameCenterPlatform_CUSTOM_Internal_ShowAchievementsUI();
    GameCenterPlatform_CUSTOM_Internal_ShowLeaderboardUI();
    GameCenterPlatform_CUSTOM_Internal_ShowSpecificLeaderboardUI(Text("board"), 1);
    GameCenterPlatform_CUSTOM_Internal_ShowDefaultAchievementBanner(true);
    // Eleven results, compared in exact order, which is not the order of the calls: the score
    // loader's answer comes before the users' although its request was made later. The calls that
    // show something add no entry. Twelve frames leave one to spare if each delivers a single
    // result.
    EXPECT_EQ((Calls{"AuthenticateCallbackWrapper", "TriggerFriendsCallbackWrapper", "AchievementCallbackWrapper", "ScoreLoaderCallbackWrapper",
                     "TriggerUsersCallbackWrapper", "TriggerUsersCallbackWrapper", "ClearAchievementDescriptions",
                     "TriggerAchievementDescriptionCallback", "ProgressCallbackWrapper", "TriggerResetAchievementCallback",
                     "ScoreCallbackWrapper"}),
              Take(12));
}

TEST_F(GameCenterBindingsTest, ReportsReachGameCenterAsGiven)
{
    host::SetGameKit(&kit);
    testing::internal::CaptureStdout();
    // 1 << 40 is 1099511627776, too large for 32 bits, so a score narrowed anywhere on the way
    // would show up in the report.
    GameCenterPlatform_CUSTOM_Internal_ReportScore(int64_t(1) << 40, Text("board"));
    Take(2);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ((Calls{"board=1099511627776"}), kit.reported);
}

TEST_F(GameCenterBindingsTest, ALeaderboardLoadsForItsScriptObjectAndDisposesOnce)
{
    host::SetGameKit(&kit);
    ScriptingObject* object = NewLeaderboard();
    ASSERT_NE(nullptr, object);
    ICallLeaderboard leaderboard(object);
    // The baseline is taken before the first load, since a loading board takes a handle to its
    // script object.
    const int handles = scripting_gchandle_count();

    testing::internal::CaptureStdout();
    GcLeaderboard_CUSTOM_Internal_LoadScores(leaderboard, Text("board"), 5, 20, 1, 0);
    ASSERT_NE(nullptr, leaderboard.GetPtr());
    EXPECT_FALSE(GcLeaderboard_CUSTOM_Loading(leaderboard));
    const Calls results = Take(1);
    testing::internal::GetCapturedStdout();
    // The arguments are traced through to the kit: start 5, count 20, then 1 and 0 as the p and t
    // values, with no players.
    EXPECT_EQ((Calls{"board 5+20 p1 t0 players 0"}), kit.loads);
    ASSERT_FALSE(results.empty());
    EXPECT_EQ("SetScores", results.front());
    // The targets are filled by Take, so this must follow it and not a later one, which would
    // replace them.
    ASSERT_FALSE(m_Targets.empty());
    // Results are addressed to the script object (through a handle that follows it).
    EXPECT_EQ(object, scripting_gchandle_get_target(ScriptingGCHandle(uintptr_t(m_Targets.front()))));

    // With users: always the first ten, whatever the script asked; the earlier board goes.
    kit.loads.clear();
    testing::internal::CaptureStdout();
    GcLeaderboard_CUSTOM_Internal_LoadScoresWithUsers(leaderboard, Text("board"), 2, TextArray({"G:2", "G:3"}));
    Take(1);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(1u, kit.loads.size());
    // A prefix test: find returns 0 only if the text starts this way. The script passed 2, seen as
    // t2, while the range 1+10 was not asked for by the caller. The list of players after it is
    // not compared.
    EXPECT_EQ(0u, kit.loads[0].find("board 1+10 p0 t2 players")) << kit.loads[0];

    GcLeaderboard_CUSTOM_Dispose(leaderboard);
    EXPECT_EQ(nullptr, leaderboard.GetPtr());
    EXPECT_FALSE(GcLeaderboard_CUSTOM_Loading(leaderboard));
    // The pointer is already null, so disposing again must change nothing. The count below returns
    // to the baseline only if the handles of both boards were given back.
    GcLeaderboard_CUSTOM_Dispose(leaderboard);
    EXPECT_EQ(handles, scripting_gchandle_count()) << "each board's handle is freed with it";
}

TEST_F(GameCenterBindingsTest, ALeaderboardFinalisedOffTheMainThreadIsFreedOnIt)
{
    host::SetGameKit(&kit);
    ScriptingObject* object = NewLeaderboard();
    ASSERT_NE(nullptr, object);
    ICallLeaderboard leaderboard(object);
    const int handles = scripting_gchandle_count();
    testing::internal::CaptureStdout();
    GcLeaderboard_CUSTOM_Internal_LoadScores(leaderboard, Text("board"), 1, 10, 0, 0);
    Take(1);
    testing::internal::GetCapturedStdout();
    // One live board holds exactly one handle, so the handle count can stand for the board in the
    // checks that follow.
    ASSERT_EQ(handles + 1, scripting_gchandle_count());
    // Empties the queue of releases left by other work, so the count of 1 further down can only
    // come from this board.
    Scripting::DrainMainThreadReleases();

    ScriptingDomain* domain = scripting_domain_get();
    std::thread finaliser([&] {
        // A foreign thread must be attached to the script runtime before it touches script
        // objects, and detached before it ends.
        ScriptingThread* attached = scripting_thread_attach(domain);
        GcLeaderboard_CUSTOM_Dispose(leaderboard);
        scripting_thread_detach(attached);
    });
    // The thread uses this function's locals by reference, and the checks below read what it
    // changed, so it has to be finished first.
    finaliser.join();
    EXPECT_EQ(nullptr, leaderboard.GetPtr()) << "the script object lets go at once";
    EXPECT_EQ(handles + 1, scripting_gchandle_count()) << "the board waits for the main thread";
    EXPECT_EQ(1u, Scripting::GetQueuedMainThreadReleaseCount());

    // Runs on the main thread, where the queued board is finally destroyed; the handle count falls
    // by one, back to the baseline.
    Scripting::DrainMainThreadReleases();
    EXPECT_EQ(handles, scripting_gchandle_count());
}
}

TEST_F(GameCenterBindingsTest, TheLocalUserAlwaysHasAnARGBImageANewPlaceholderUntilAPhotoCame)
{
    // A null wrapper becomes a null texture, so the assertions report it before any pointer is
    // followed.
    const auto texture = [](ScriptingObject* wrapper) {
        return wrapper ? static_cast<Texture2D*>(Scripting::GetCachedPtrFromScriptingWrapper(wrapper)) : nullptr;
    };
    // Without Game Center, and signed out: a fresh empty 76 x 76 texture each time.
    for (bool withGameCenter : {false, true})
    {
        SCOPED_TRACE(withGameCenter ? "signed out" : "without Game Center");
        // Each pass starts from a fresh state, so nothing from the pass without the kit carries
        // over to the one with it.
        GameCenter::ResetGameCenterForTesting();
        host::SetGameKit(withGameCenter ? &kit : nullptr);
        Texture2D* first = texture(GameCenterPlatform_CUSTOM_Internal_UserImage());
        Texture2D* second = texture(GameCenterPlatform_CUSTOM_Internal_UserImage());
        ASSERT_NE(nullptr, first);
        ASSERT_NE(nullptr, second);
        // Two calls must give two textures, so the placeholder is not shared between callers.
        EXPECT_NE(first, second);
        EXPECT_EQ(76, first->GetDataWidth());
        EXPECT_EQ(76, first->GetDataHeight());
        EXPECT_EQ(kTexFormatARGB32, first->GetTextureFormat());
    }
    // Signed in with a photo: its pixels, in ARGB32.
    GameCenter::ResetGameCenterForTesting();
    host::SetGameKit(&kit);
    auto photo = std::make_shared<host::Image>();
    photo->width = 2;
    photo->height = 1;
    // Two pixels of four bytes in the order red, green, blue, alpha, matching the 2 x 1 size. The
    // second has four different values, so swapped channels cannot go unnoticed.
    photo->rgba = {255, 0, 0, 255, 10, 20, 30, 40};
    // Set before the sign-in, so the photo is there when the layer asks for it.
    kit.local->photo = photo;
    GameCenterPlatform_CUSTOM_Internal_Authenticate();
    kit.local->SignIn();
    // The sign-in and the photo arrive as queued results, so frames must run before the user
    // counts as authenticated.
    Take(2);
    ASSERT_TRUE(GameCenterPlatform_CUSTOM_Internal_Authenticated());
    Texture2D* signedIn = texture(GameCenterPlatform_CUSTOM_Internal_UserImage());
    ASSERT_NE(nullptr, signedIn);
    EXPECT_EQ(kTexFormatARGB32, signedIn->GetTextureFormat());
    ColorRGBA32 pixels[2];
    // Fatal on failure, because the array has not been filled then and comparing it would mean
    // nothing.
    ASSERT_TRUE(signedIn->GetPixels32(0, pixels, 2));
    EXPECT_EQ(ColorRGBA32(255, 0, 0, 255), pixels[0]);
    // The channels read back as they went in although the texture stores them as ARGB: 10, 20, 30
    // and 40 are again red, green, blue and alpha.
    EXPECT_EQ(ColorRGBA32(10, 20, 30, 40), pixels[1]);
}
