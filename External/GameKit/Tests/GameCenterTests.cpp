/*
 * Runs the Game Center layer against a scripted fake and checks which calls reach script code, in
 * what order and in which frame. The sink installed by the fixture turns a call into one text line
 * and appends it to a process-wide log. A test makes its requests, and Frames then waits for the
 * fake's worker, takes what was logged directly and steps the callback queue, prefixing later
 * lines with their frame number. A line without a prefix therefore reached the sink without going
 * through the queue. State outside the fixture (the log, the root controller, the installed sink
 * and kit) outlives a test, so SetUp and TearDown put it back.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "External/GameKit/GameCenter.h"
#include "External/GameKit/GameCenterAchievements.h"
#include "External/GameKit/Tests/FakeGameKit.h"
#include "Runtime/Threads/Thread.h"

namespace
{
// What reached script code, one line per call: "Method(arguments)"; direct calls come from the
// fake's thread, hence the lock.
struct ScriptLog
{
    std::mutex lock;
    std::vector<std::string> calls;
    // Swaps the list out under the lock, so a line is returned once and the next Take sees only
    // what came later.
    std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> hold(lock);
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }
};
ScriptLog& Log()
{
    static ScriptLog log;
    return log;
}

// Turns one argument into text by trying the variant's types in turn. The type shows in the text:
// an int 42 gives 42, a uint32_t 42 gives 42u and a string gets quotes, so a test also notices an
// argument passed as the wrong type. A type without a branch here gives "?".
std::string Describe(const GameCenter::GcArgument& a)
{
    using namespace GameCenter;
    if (const int* i = std::get_if<int>(&a))
        return std::to_string(*i);
    if (const uint32_t* u = std::get_if<uint32_t>(&a))
        return std::to_string(*u) + "u";
    if (const std::string* s = std::get_if<std::string>(&a))
        return "\"" + *s + "\"";
    // The word "empty" marks an image without pixels, which tells a bare size from a picture that
    // really came.
    if (const GcImage* img = std::get_if<GcImage>(&a))
        return "image " + std::to_string(img->width) + "x" + std::to_string(img->height) + (img->pixels ? "" : " empty");
    if (const GcUserProfileData* p = std::get_if<GcUserProfileData>(&a))
        return "user " + p->userName + "/" + p->userID + (p->isFriend ? " friend" : "") + " image " +
               std::to_string(p->image.width) + "x" + std::to_string(p->image.height);
    if (const GcAchievementDescriptionData* d = std::get_if<GcAchievementDescriptionData>(&a))
        return "description " + d->identifier + " " + std::to_string(d->points);
    if (const auto* list = std::get_if<std::vector<GcAchievementData>>(&a))
    {
        // The percentage is cut to a whole number: 80.9 would print as 80%.
        std::string out = "achievements[";
        for (const GcAchievementData& x : *list)
            out += x.identifier + " " + std::to_string((int)x.percentCompleted) + "% " + std::to_string(x.lastReportedDate) + ";";
        return out + "]";
    }
    if (const auto* list = std::get_if<std::vector<GcScoreData>>(&a))
    {
        std::string out = "scores[";
        for (const GcScoreData& x : *list)
            out += x.playerID + " " + std::to_string(x.value) + " #" + std::to_string(x.rank) + ";";
        return out + "]";
    }
    if (const GcScoreData* s = std::get_if<GcScoreData>(&a))
        return "score " + s->playerID + " " + std::to_string(s->value);
    return "?";
}

// The lambda captures nothing, so the plus sign can turn it into the plain function pointer the
// sink holds. That is why it reaches the log through Log() and not through the fixture.
const GameCenter::GameCenterScriptSink kRecorder = {+[](const GameCenter::GcInvocation& call) {
    std::string line = call.method;
    line += "(";
    for (size_t i = 0; i < call.arguments.size(); ++i)
        line += (i ? ", " : "") + Describe(call.arguments[i]);
    line += ")";
    // A call with a target is meant for one script object; the prefix separates it from the calls
    // without one.
    if (call.target)
        line = "leaderboard." + line;
    // The line is built before the lock is taken, so the lock covers only the append.
    std::lock_guard<std::mutex> hold(Log().lock);
    Log().calls.push_back(line);
}};

host::ViewController s_Root;
const GameCenter::GameCenterShellServices kShell = {+[] { return &s_Root; }, nullptr};

class GameCenterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GameCenter::ResetGameCenterForTesting();
        GameCenter::SetGameCenterScriptSink(&kRecorder);
        GameCenter::SetGameCenterShellServices(&kShell);
        // The log is shared by all tests of the process; lines left by an earlier one must not
        // count here.
        Log().Take();
    }
    void TearDown() override
    {
        // The worker is drained while kit, sink and shell are still in place. Detaching them first
        // could leave a pending answer running against a kit that is no longer installed.
        kit.worker.Drain();
        host::SetGameKit(nullptr);
        GameCenter::ResetGameCenterForTesting();
        GameCenter::SetGameCenterScriptSink(nullptr);
        GameCenter::SetGameCenterShellServices(nullptr);
        // The root controller is static, so a view left on it would still be presented when the
        // next test starts.
        s_Root.DismissViewController();
    }
    // Opt-in: a test that doesn't call this runs with no kit installed, which is the unavailable
    // case.
    void UseFake() { host::SetGameKit(&kit); }
    // Waits for the fake's answers, then delivers what was queued, one per frame.
    std::vector<std::string> Frames(int frames)
    {
        kit.worker.Drain();
        // Taken before the first frame, so these lines keep no prefix: they came during the
        // request or from the worker.
        std::vector<std::string> out = Log().Take();
        for (int i = 0; i < frames; ++i)
        {
            GameCenter::ExecuteGameCenterCallbacks();
            std::vector<std::string> frame = Log().Take();
            for (const std::string& s : frame)
                out.push_back("frame " + std::to_string(i + 1) + ": " + s);
        }
        return out;
    }
    // The player refers to kit and goes into its lists; isFriend is the player's own flag,
    // separate from being listed in kit.friends.
    host::GKPlayerPtr User(const char* alias, const char* id, bool isFriend = false)
    {
        return std::make_shared<FakeGameKit::Player>(kit, alias, id, isFriend);
    }

    FakeGameKit kit;
};

// Lets an expected list be written in place. In the macros it stands in extra parentheses, because
// the commas inside the braces would otherwise split the macro's arguments.
typedef std::vector<std::string> Calls;

// Two ways of answering appear side by side: four requests reach the sink during the call, the
// others go through the queue and take one frame per entry, in request order. The descriptions
// take two entries, so seven frames are used; the eighth shows that nothing follows.
TEST_F(GameCenterTest, WithoutGameCenterEveryRequestAnswersAtOnce)
{
    GameCenter::GcLocalUser& user = GameCenter::GcLocalUser::GetInstance();
    EXPECT_FALSE(user.IsAvailable());
    user.Authenticate();
    EXPECT_FALSE(user.GetAuthenticated());
    EXPECT_EQ("", user.GetUserName());
    EXPECT_EQ("", user.GetUserID());
    EXPECT_FALSE(user.GetIsUnderage());
    user.LoadFriends();
    user.LoadUsers({"G:2"});
    GameCenter::GcAchievementDescription::LoadAchievementDescriptions();
    GameCenter::GcAchievement::LoadAchievements();
    GameCenter::GcAchievement::ReportProgress("first", 10);
    GameCenter::GcAchievement::ResetAllAchievements();
    GameCenter::GcScore::ReportScore(5, "board");
    GameCenter::GcScore::LoadScores("board");
    GameCenter::GcLeaderboard board;
    board.Create();
    board.LoadScores("board", 1, 10, 0, 2);
    GameCenter::GcAchievementDescription::ShowAchievementsUI();
    EXPECT_EQ(nullptr, s_Root.GetPresentedViewController());
    EXPECT_EQ((Calls{"AuthenticateCallbackWrapper(0)", "TriggerFriendsCallbackWrapper(0)", "AchievementCallbackWrapper(achievements[])",
                     "ScoreLoaderCallbackWrapper(scores[])", "frame 1: TriggerUsersCallbackWrapper()",
                     "frame 2: ClearAchievementDescriptions(0)", "frame 3: TriggerAchievementDescriptionCallback()",
                     "frame 4: ProgressCallbackWrapper(0)", "frame 5: TriggerResetAchievementCallback(0)",
                     "frame 6: ScoreCallbackWrapper(0)", "frame 7: LeaderboardCallbackWrapper(0)"}),
              Frames(8));
}

TEST_F(GameCenterTest, AuthenticationPresentsTheSignInThenLoadsThePhotoAndAnswersOnce)
{
    UseFake();
    host::ViewController signIn;
    kit.local->signInController = &signIn;
    GameCenter::GcLocalUser& user = GameCenter::GcLocalUser::GetInstance();
    EXPECT_TRUE(user.IsAvailable());
    // Before authentication every image asked for is a fresh placeholder.
    EXPECT_EQ(76, user.GetUserImage().width);
    EXPECT_EQ(nullptr, user.GetUserImage().pixels);
    user.Authenticate();
    // While the sign-in view is up there is no answer, not even a negative one.
    EXPECT_TRUE(Frames(1).empty());
    EXPECT_EQ(&signIn, s_Root.GetPresentedViewController());

    auto photo = std::make_shared<host::Image>();
    photo->width = 96;
    photo->height = 96;
    // The photo is in place before SignIn, because the answer is expected only after the photo
    // load; the size 96 below tells it from the 76 wide placeholder.
    kit.local->photo = photo;
    kit.local->SignIn();
    // Two frames are run for one expected line, so a second answer would show.
    EXPECT_EQ((Calls{"frame 1: AuthenticateCallbackWrapper(1)"}), Frames(2));
    EXPECT_TRUE(user.GetAuthenticated());
    EXPECT_EQ("Me", user.GetUserName());
    EXPECT_EQ("G:1", user.GetUserID());
    EXPECT_EQ(96, user.GetUserImage().width);

    // Authenticated: the second call answers at once without Game Center.
    const int calls = kit.calls;
    user.Authenticate();
    EXPECT_EQ(calls, kit.calls);
    EXPECT_EQ((Calls{"AuthenticateCallbackWrapper(1)"}), Frames(1));
}

TEST_F(GameCenterTest, FriendsAndUsersLoads)
{
    UseFake();
    kit.local->authenticated = true;
    GameCenter::GcLocalUser& user = GameCenter::GcLocalUser::GetInstance();

    // No friends: the clear, then the trigger in the next frame.
    user.LoadFriends();
    // Both lines carry frame 1: the clear travels with the ending member and takes no frame of its
    // own.
    EXPECT_EQ((Calls{"frame 1: ClearFriends(0)", "frame 1: TriggerFriendsCallbackWrapper(1)"}), Frames(2));

    // No identifiers: only the trigger.
    user.LoadUsers({});
    EXPECT_EQ((Calls{"frame 1: TriggerUsersCallbackWrapper()"}), Frames(2));

    // Three users, one of them a friend; the middle one's photo fails (a placeholder comes).
    kit.users = {User("Ann", "G:2"), User("Bob", "G:3"), User("Cy", "G:4")};
    // Both Bob objects leave isFriend false, so the friend mark expected below follows from G:3
    // being in this list.
    kit.friends = {User("Bob", "G:3")};
    auto photo = std::make_shared<host::Image>();
    photo->width = photo->height = 8;
    // kit.users holds the interface type; the cast reaches the fake's own fields and throws if the
    // object is of another type.
    dynamic_cast<FakeGameKit::Player&>(*kit.users[0]).photo = photo;
    dynamic_cast<FakeGameKit::Player&>(*kit.users[1]).photoError.localizedDescription = "no photo";
    user.LoadUsers({"G:2", "G:3", "G:4"});
    // The users come first with a 76x76 placeholder, then their images by the same index. Three
    // outcomes differ: a loaded photo gives 8x8, a failed one 76x76 without pixels, and a user
    // with neither photo nor error 0x0.
    EXPECT_EQ((Calls{"frame 1: ClearUsers(3)", "frame 1: SetUser(user Ann/G:2 image 76x76, 0)",
                     "frame 1: SetUser(user Bob/G:3 friend image 76x76, 1)", "frame 1: SetUser(user Cy/G:4 image 76x76, 2)",
                     "frame 1: SetUserImage(image 8x8, 0)", "frame 1: SetUserImage(image 76x76 empty, 1)",
                     "frame 1: SetUserImage(image 0x0 empty, 2)", "frame 1: TriggerUsersCallbackWrapper()"}),
              Frames(2));
}

TEST_F(GameCenterTest, ProgressGoesThroughTheCache)
{
    UseFake();
    auto cached = std::make_shared<FakeGameKit::Achievement>(kit);
    cached->identifier = "climb";
    cached->percentComplete = 80;
    // The fraction is there to be dropped: 10.75 becomes 10 in the script data and 00:00:10 in the
    // printed date.
    cached->lastReportedDate = 10.75;
    kit.achievements = {cached};
    testing::internal::CaptureStdout();
    GameCenter::GcAchievement::LoadAchievements();
    // The text is printed while the load is answered, so the worker must finish before the capture
    // ends.
    kit.worker.Drain();
    EXPECT_EQ("Nr 0: climb - 0 - 1970-01-01 00:00:10 +0000\n", testing::internal::GetCapturedStdout());
    EXPECT_EQ((Calls{"frame 1: AchievementCallbackWrapper(achievements[climb 80% 10;])"}), Frames(1));

    GameCenter::GcAchievement::ShowDefaultAchievementBanner(true);
    GameCenter::GcAchievement::ReportProgress("climb", 50);   // below the cache: not sent
    GameCenter::GcAchievement::ReportProgress("climb", 90);
    GameCenter::GcAchievement::ReportProgress("swim", 20);    // new: made, cached, sent
    EXPECT_EQ((Calls{"frame 1: ProgressCallbackWrapper(0)", "frame 2: ProgressCallbackWrapper(1)",
                     "frame 3: ProgressCallbackWrapper(1)"}),
              Frames(3));
    // Only two of the three reports reach the kit: 50 is below the cached 80 and is answered with
    // 0, 90 is above it.
    EXPECT_EQ((Calls{"climb=90", "swim=20"}), kit.reported);
    EXPECT_TRUE(cached->showsCompletionBanner);
    GameCenter::GcAchievement::ReportProgress("swim", 30);
    EXPECT_EQ((Calls{"frame 1: ProgressCallbackWrapper(1)"}), Frames(1));
    // One load served all four reports, including the identifier that was not in the loaded list.
    EXPECT_EQ(1, kit.achievementLoads);
}

TEST_F(GameCenterTest, ProgressWithoutACacheLoadsFirstAndAFailedLoadAnswersNothing)
{
    UseFake();
    kit.achievementsError.localizedDescription = "offline";
    GameCenter::GcAchievement::ReportProgress("climb", 10);
    // The failed load ends the request without an ending member. It also leaves no cache behind,
    // so the next report loads again, hence two loads at the end.
    EXPECT_TRUE(Frames(2).empty());
    kit.achievementsError = host::GKError();
    GameCenter::GcAchievement::ReportProgress("climb", 10);
    EXPECT_EQ((Calls{"frame 1: ProgressCallbackWrapper(1)"}), Frames(2));
    EXPECT_EQ(2, kit.achievementLoads);
}

TEST_F(GameCenterTest, DescriptionsWithTheirImages)
{
    UseFake();
    GameCenter::GcAchievementDescription::LoadAchievementDescriptions();
    EXPECT_EQ((Calls{"frame 1: ClearAchievementDescriptions(0)", "frame 1: TriggerAchievementDescriptionCallback()"}), Frames(2));

    auto first = std::make_shared<FakeGameKit::Description>(kit);
    first->identifier = "climb";
    first->maximumPoints = 10;
    auto image = std::make_shared<host::Image>();
    image->width = image->height = 4;
    first->image = image;
    auto second = std::make_shared<FakeGameKit::Description>(kit);
    second->identifier = "swim";
    second->maximumPoints = 5;
    second->imageError.localizedDescription = "no image";
    kit.descriptions = {first, second};
    GameCenter::GcAchievementDescription::LoadAchievementDescriptions();
    // The failed image of index 1 sends nothing, unlike a failed user photo, for which a
    // placeholder is sent.
    EXPECT_EQ((Calls{"frame 1: ClearAchievementDescriptions(2)", "frame 1: SetAchievementDescription(description climb 10, 0)",
                     "frame 1: SetAchievementDescription(description swim 5, 1)",
                     "frame 1: SetAchievementDescriptionImage(image 4x4, 0)", "frame 1: TriggerAchievementDescriptionCallback()"}),
              Frames(2));

    kit.descriptionsError.localizedDescription = "offline";
    testing::internal::CaptureStdout();
    GameCenter::GcAchievementDescription::LoadAchievementDescriptions();
    kit.worker.Drain();
    EXPECT_EQ("Failed to load achievement descriptions offline\n", testing::internal::GetCapturedStdout());
    // On failure the clear and the trigger are separate queue entries and take two frames; for an
    // empty but successful load both came in frame 1.
    EXPECT_EQ((Calls{"frame 1: ClearAchievementDescriptions(0)", "frame 2: TriggerAchievementDescriptionCallback()"}), Frames(2));
}

TEST_F(GameCenterTest, ScoresAndLeaderboards)
{
    UseFake();
    auto score = std::make_shared<host::GKScore>();
    score->playerID = "G:2";
    // 2 to the power 40 doesn't fit in 32 bits, so a narrowing on the way would change the printed
    // 1099511627776.
    score->value = 1ll << 40;
    score->rank = 1;
    score->formattedValue = "big";
    kit.scores = {score};

    testing::internal::CaptureStdout();
    GameCenter::GcScore::ReportScore(77, "board");
    GameCenter::GcScore::LoadScores("board");
    kit.worker.Drain();
    testing::internal::GetCapturedStdout();
    // The report's ending member came first: the loader's answer waits for the next frame.
    EXPECT_EQ((Calls{"frame 1: ScoreCallbackWrapper(1)", "frame 2: ScoreLoaderCallbackWrapper(scores[G:2 1099511627776 #1;])"}),
              Frames(2));
    EXPECT_EQ((Calls{"board=77"}), kit.reported);
    EXPECT_EQ((Calls{"board 1+1 p0 t2 players 0"}), kit.loads) << "the score loader asks for one score of all time";

    // Only the address matters: it serves as the target, which gives the expected lines their
    // leaderboard prefix.
    int scriptObject = 0;
    GameCenter::GcLeaderboard board;
    board.Create();
    board.RegisterManagedSelf(&scriptObject);
    testing::internal::CaptureStdout();
    board.LoadScores("board", 5, 20, 1, 0);
    kit.worker.Drain();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ((Calls{"frame 1: leaderboard.SetScores(scores[G:2 1099511627776 #1;])", "frame 1: leaderboard.SetMaxRange(42u)",
                     "frame 1: leaderboard.SetTitle(\"Best\")", "frame 1: LeaderboardCallbackWrapper(1)"}),
              Frames(1));

    // From players whose load fails: a plain leaderboard still loads.
    kit.loads.clear();
    kit.users = {User("Ann", "G:2")};
    kit.playersError.localizedDescription = "offline";
    testing::internal::CaptureStdout();
    GameCenter::GcLeaderboard restricted;
    restricted.Create({"G:2"});
    restricted.RegisterManagedSelf(&scriptObject);
    restricted.LoadScores("board", 1, 10, 0, 2);
    kit.worker.Drain();
    // Position 0 means the message is the first thing printed; if it were missing, find would give
    // npos and the check would fail.
    EXPECT_EQ(0u, testing::internal::GetCapturedStdout().find("Failed to init leaderboard with player ids offline\n"));
    EXPECT_EQ((Calls{"board 1+10 p0 t2 players 0"}), kit.loads);
    EXPECT_EQ("frame 1: LeaderboardCallbackWrapper(1)", Frames(1).back());

    // A leaderboard that goes while it is being made is left alone.
    kit.playersError = host::GKError();
    // Holding the worker keeps the player answer back until the board has been destroyed at the
    // end of the block; released afterwards, it finds no board and nothing reaches script code.
    kit.worker.Hold(true);
    {
        GameCenter::GcLeaderboard gone;
        gone.Create({"G:2"});
        gone.LoadScores("board", 1, 10, 0, 2);
    }
    kit.worker.Hold(false);
    kit.worker.Drain();
    EXPECT_TRUE(Frames(1).empty());
}

TEST_F(GameCenterTest, TheGameCenterViewComesAndGoes)
{
    UseFake();
    GameCenter::GcLeaderboard::ShowLeaderboardUI("board", 1);
    host::ViewController* shown = s_Root.GetPresentedViewController();
    // Stops the test here on null, since the next line calls through the pointer.
    ASSERT_NE(nullptr, shown);
    static_cast<host::GKGameCenterViewController*>(shown)->Finish();
    EXPECT_EQ(nullptr, s_Root.GetPresentedViewController());
    kit.missing = {"GKGameCenterViewController"};
    // The reset comes between the two halves, so the second request doesn't build on state from
    // the first.
    GameCenter::ResetGameCenterForTesting();
    GameCenter::GcAchievementDescription::ShowAchievementsUI();
    EXPECT_EQ(nullptr, s_Root.GetPresentedViewController());
}

// Results the framework gives on its own thread never run beside the frame: they wait for the
// main thread and come, in order, before the ending member of their request.
TEST_F(GameCenterTest, WorkerThreadResultsReachTheSinkOnTheMainThreadBeforeTheEndingMember)
{
    // Static because a lambda that becomes a function pointer can't capture. The sink below is
    // static as well: it is installed by address and still in use when TearDown drains the worker,
    // after this body has ended.
    static std::atomic<int> offMain{0};
    static const GameCenter::GameCenterScriptSink kThreadCheck = {+[](const GameCenter::GcInvocation& call) {
        if (!Thread::CurrentThreadIsMainThread())
            ++offMain;
        kRecorder.invoke(call);
    }};
    // A static keeps its value if the test is repeated in the same process.
    offMain = 0;
    GameCenter::SetGameCenterScriptSink(&kThreadCheck);
    UseFake();
    kit.local->authenticated = true;
    kit.friends = {User("Bob", "G:3", true), User("Cy", "G:4", true)};
    GameCenter::GcLocalUser::GetInstance().LoadFriends();
    kit.worker.Drain();
    EXPECT_TRUE(Log().Take().empty()) << "nothing reached script code from the worker";
    EXPECT_EQ((Calls{"frame 1: ClearFriends(2)", "frame 1: SetFriends(user Bob/G:3 friend image 76x76, 0)",
                     "frame 1: SetFriends(user Cy/G:4 friend image 76x76, 1)", "frame 1: SetFriendImage(image 0x0 empty, 0)",
                     "frame 1: SetFriendImage(image 0x0 empty, 1)", "frame 1: TriggerFriendsCallbackWrapper(1)"}),
              Frames(2));
    EXPECT_EQ(0, offMain.load());
}

// Fills the queue directly, with and without an argument, so it needs no kit. The third frame
// shows that an empty queue delivers nothing.
TEST_F(GameCenterTest, QueuedResultsArriveOnePerFrameInOrder)
{
    GameCenter::TriggerCallbackOnMainThread("First", 1);
    GameCenter::TriggerCallbackOnMainThread("Second");
    EXPECT_EQ(2u, GameCenter::PendingGameCenterCallbacks());
    EXPECT_EQ((Calls{"frame 1: First(1)", "frame 2: Second()"}), Frames(3));
}
}
