using System;
using System.Reflection;
using NUnit.Framework;
using DerudTesting;
using VuzerAroved;
using VuzerAroved.SocialPlatforms;
using VuzerAroved.SocialPlatforms.GameCenter;
using VuzerAroved.SocialPlatforms.Impl;
using NAssert = NUnit.Framework.Assert;

namespace DerudTests.Social
{
    // The Game Center platform on a machine without the service, and its answer members as
    // native code calls them (by name, here through reflection).
    [TestFixture]
    public class GameCenterPlatformTests
    {
        const BindingFlags Statics = BindingFlags.Static | BindingFlags.NonPublic;
        GameCenterPlatform platform;

        static object Answer(string member, params object[] arguments)
        {
            return typeof(GameCenterPlatform).GetMethod(member, Statics).Invoke(null, arguments);
        }

        static object Call(object target, string member, params object[] arguments)
        {
            return target.GetType().GetMethod(member, BindingFlags.Instance | BindingFlags.NonPublic).Invoke(target, arguments);
        }

        static void SetStatic(string field, object value)
        {
            typeof(GameCenterPlatform).GetField(field, Statics).SetValue(null, value);
        }

        static LocalUser StoredLocalUser()
        {
            return (LocalUser)typeof(GameCenterPlatform).GetField("m_LocalUser", Statics).GetValue(null);
        }

        [SetUp]
        public void FreshPlatform()
        {
            SetStatic("m_LocalUser", null);
            SetStatic("friendsBuffer", new UserProfile[0]);
            SetStatic("friendsCallback", null);
            SetStatic("authenticateCallback", null);
            SetStatic("scoreCallback", null);
            platform = new GameCenterPlatform();
            VuzerAroved.Social.Active = platform;
        }

        [TearDown]
        public void DefaultPlatform()
        {
            VuzerAroved.Social.Active = null;
            SetStatic("m_LocalUser", null);
        }

        [Test]
        public void PendingRequestsAndBuffersKeepTheirSlotNames()
        {
            string[] slots = { "authenticateCallback", "friendsCallback", "achievementDescriptionsCallback", "achievementsCallback",
                               "progressCallback", "scoreCallback", "scoreLoaderCallback", "leaderboardCallback", "usersCallback",
                               "achievementDescriptionCache", "friendsBuffer", "usersBuffer", "resetAchievementsCallback", "leaderboardRequests" };
            foreach (string slot in slots)
                NAssert.IsNotNull(typeof(GameCenterPlatform).GetField(slot, Statics), slot);
            // The buffers and the request list exist from the start: native answers fill them.
            foreach (string held in new[] { "achievementDescriptionCache", "friendsBuffer", "usersBuffer", "leaderboardRequests" })
                NAssert.IsNotNull(typeof(GameCenterPlatform).GetField(held, Statics).GetValue(null), held);
        }

        // Past the check without the service: the flag a successful sign-in would set.
        void PretendSignedIn()
        {
            Call(platform.localUser, "SetAuthenticated", true);
        }

        [Test]
        public void TheLocalUserBeforeSignInIsThePlaceholder()
        {
            ILocalUser user = VuzerAroved.Social.localUser;
            NAssert.AreEqual(new UserProfile().id, user.id);
            NAssert.IsFalse(user.authenticated);
            NAssert.AreEqual(32, user.image.width);
            NAssert.AreEqual(32, user.image.height);
            NAssert.AreSame(user, VuzerAroved.Social.localUser, "never replaced");
        }

        // The engine's answers reach the platform's members: without the service, sign-in and a
        // friends load answer false, and loads past the check answer with empty arrays of records.
        [Test]
        public void WithoutTheServiceTheEngineAnswersThroughTheMembers()
        {
            bool? signedIn = null, friends = null;
            VuzerAroved.Social.localUser.Authenticate(ok => signedIn = ok);
            NAssert.AreEqual(false, signedIn, "sign-in answered at once");
            VuzerAroved.Social.localUser.LoadFriends(ok => friends = ok);
            NAssert.AreEqual(false, friends, "friends answered at once");
            PretendSignedIn();
            IAchievement[] achievements = null;
            platform.LoadAchievements(a => achievements = a);
            NAssert.IsNotNull(achievements);
            NAssert.AreEqual(0, achievements.Length);
            IScore[] scores = null;
            platform.LoadScores("board", s => scores = s);
            NAssert.IsNotNull(scores);
            NAssert.AreEqual(0, scores.Length);
        }

        // The service's friends, answered on its own thread, arrive in script code as profiles,
        // each with the texture of its photo answer (the fake's friends have no photo), then the
        // callback.
        [Test]
        public void FriendsFromTheServiceArriveAsProfiles()
        {
            Engine.UseFakeGameCenter(3);
            try
            {
                bool? loaded = null;
                VuzerAroved.Social.localUser.LoadFriends(ok => loaded = ok);
                Engine.DeliverGameCenterAnswers();
                NAssert.AreEqual(true, loaded);
                IUserProfile[] friends = VuzerAroved.Social.localUser.friends;
                NAssert.AreEqual(3, friends.Length);
                for (int i = 0; i < 3; ++i)
                {
                    NAssert.AreEqual("Friend " + i, friends[i].userName);
                    NAssert.AreEqual("G:" + (1000 + i), friends[i].id);
                    NAssert.IsTrue(friends[i].isFriend);
                    NAssert.IsNotNull(friends[i].image);
                }
                NAssert.AreEqual("Me", VuzerAroved.Social.localUser.userName);
                NAssert.IsTrue(VuzerAroved.Social.localUser.authenticated);
            }
            finally
            {
                Engine.UseNoGameCenter();
            }
        }

        // Records holding strings cross in arrays: a 64-bit score past 2^31 with its low half
        // taken unsigned, an achievement whose 64-bit progress moves the fields after it, and a
        // board's answer through its own request.
        [Test]
        public void ScoresAndAchievementsFromTheServiceKeepTheirValues()
        {
            Engine.UseFakeGameCenter(0);
            try
            {
                Engine.AddFakeGameCenterScore("board", 3000000000L, "G:7", 86400.0);
                Engine.AddFakeGameCenterAchievement("first-movie", 50.5, false, 172800.0);
                NAssert.IsTrue(VuzerAroved.Social.localUser.authenticated);
                IScore[] scores = null;
                platform.LoadScores("board", s => scores = s);
                Engine.DeliverGameCenterAnswers();
                NAssert.AreEqual(1, scores.Length);
                NAssert.AreEqual(3000000000L, scores[0].value);
                NAssert.AreEqual("board", scores[0].leaderboardID);
                NAssert.AreEqual("G:7", scores[0].userID);
                NAssert.AreEqual("3000000000 points", scores[0].formattedValue);
                NAssert.AreEqual(1, scores[0].rank);
                NAssert.AreEqual(new DateTime(1970, 1, 2), scores[0].date);
                IAchievement[] achievements = null;
                platform.LoadAchievements(a => achievements = a);
                Engine.DeliverGameCenterAnswers();
                NAssert.AreEqual(1, achievements.Length);
                NAssert.AreEqual("first-movie", achievements[0].id);
                NAssert.AreEqual(50.5, achievements[0].percentCompleted);
                NAssert.IsFalse(achievements[0].completed);
                NAssert.AreEqual(new DateTime(1970, 1, 3), achievements[0].lastReportedDate);
                ILeaderboard board = platform.CreateLeaderboard();
                board.id = "board";
                bool? loaded = null;
                platform.LoadScores(board, ok => loaded = ok);
                Engine.DeliverGameCenterAnswers();
                NAssert.AreEqual(true, loaded);
                NAssert.AreEqual(1, board.scores.Length);
                NAssert.AreEqual(3000000000L, board.scores[0].value);
            }
            finally
            {
                Engine.UseNoGameCenter();
            }
        }

        [Test]
        public void SignedOutRequestsAnswerAtOnceAndLog()
        {
            int answers = 0;
            Action[] calls =
            {
                () => VuzerAroved.Social.LoadAchievements(a => { NAssert.IsEmpty(a); ++answers; }),
                () => VuzerAroved.Social.LoadAchievementDescriptions(d => { NAssert.IsEmpty(d); ++answers; }),
                () => VuzerAroved.Social.LoadUsers(new[] { "x" }, u => { NAssert.IsEmpty(u); ++answers; }),
                () => VuzerAroved.Social.LoadScores("b", s => { NAssert.IsEmpty(s); ++answers; }),
                () => VuzerAroved.Social.ReportScore(1, "b", ok => { NAssert.IsFalse(ok); ++answers; }),
                () => VuzerAroved.Social.ReportProgress("a", 1.0, ok => { NAssert.IsFalse(ok); ++answers; }),
                () => new Leaderboard().LoadScores(ok => { NAssert.IsFalse(ok); ++answers; }),
            };
            for (int i = 0; i < calls.Length; ++i)
            {
                string[] logged = Engine.LoggedDuring(calls[i]);
                NAssert.AreEqual(1, logged.Length, "call " + i);
                NAssert.AreEqual(i + 1, answers, "call " + i + " answered inside");
            }
            NAssert.IsFalse(new Leaderboard().loading);
        }

        [Test]
        public void AnAbsentCallbackOnTheSignedOutPathRaises()
        {
            NAssert.Throws<NullReferenceException>(() => VuzerAroved.Social.LoadAchievements(null));
        }

        [Test]
        public void AFriendsLoadOfTheSameSizeKeepsTheOldEntries()
        {
            NAssert.IsNotNull(platform.localUser, "the user the requests go through");
            Answer("ClearFriends", 2);
            Answer("SetFriends", new GcUserProfileData { userName = "a", userID = "1", isFriend = 1 }, 0);
            Answer("SetFriends", new GcUserProfileData { userName = "b", userID = "2", isFriend = 1 }, 1);
            Answer("TriggerFriendsCallbackWrapper", 1);
            IUserProfile[] first = platform.localUser.friends;

            Answer("ClearFriends", 2);
            Answer("SetFriends", new GcUserProfileData { userName = "c", userID = "3", isFriend = 1 }, 0);
            Answer("TriggerFriendsCallbackWrapper", 1);
            IUserProfile[] second = platform.localUser.friends;
            NAssert.AreSame(first, second, "the array is reused");
            NAssert.AreEqual(new[] { "3", "2" }, Array.ConvertAll(second, f => f.id));

            Answer("ClearFriends", 1);
            NAssert.AreEqual(1, ((UserProfile[])typeof(GameCenterPlatform).GetField("friendsBuffer", Statics).GetValue(null)).Length);
        }

        [Test]
        public void OutOfRangeEntriesAreLoggedAndChangeNothing()
        {
            NAssert.IsNotNull(platform.localUser, "the user the requests go through");
            Answer("ClearFriends", 1);
            Answer("SetFriends", new GcUserProfileData { userName = "a", userID = "1", isFriend = 1 }, 0);
            string[] logged = Engine.LoggedDuring(() =>
            {
                Answer("SetFriends", new GcUserProfileData { userName = "b", userID = "2" }, 1);
                Answer("SetFriends", new GcUserProfileData { userName = "b", userID = "2" }, -1);
                Answer("SetFriendImage", new Texture2D(2, 2), 5);
                Answer("ClearAchievementDescriptions", 1);
                Answer("SetAchievementDescriptionImage", new Texture2D(2, 2), 1);
            });
            NAssert.AreEqual(4, logged.Length);
            Answer("TriggerFriendsCallbackWrapper", 1);
            NAssert.AreEqual(new[] { "1" }, Array.ConvertAll(platform.localUser.friends, f => f.id));
            TargetInvocationException raised = NAssert.Throws<TargetInvocationException>(
                () => Answer("SetAchievementDescription", new GcAchievementDescriptionData(), 3));
            NAssert.IsInstanceOf<IndexOutOfRangeException>(raised.InnerException);
        }

        // An answer for a platform whose local user was never asked for (its sign-in started with
        // another user object) raises the null-reference error and reaches no callback.
        [Test]
        public void AnswersWithoutALocalUserRaiseAndReachNoCallback()
        {
            bool? friends = null;
            SetStatic("friendsCallback", (Action<bool>)(ok => friends = ok));
            Answer("ClearFriends", 0);
            TargetInvocationException raised = NAssert.Throws<TargetInvocationException>(
                () => Answer("TriggerFriendsCallbackWrapper", 1));
            NAssert.IsInstanceOf<NullReferenceException>(raised.InnerException);
            NAssert.IsNull(friends);
            NAssert.IsNull(StoredLocalUser(), "no user is made");

            bool? signedIn = null;
            SetStatic("authenticateCallback", (Action<bool>)(ok => signedIn = ok));
            raised = NAssert.Throws<TargetInvocationException>(() => Answer("AuthenticateCallbackWrapper", 0));
            NAssert.IsInstanceOf<NullReferenceException>(raised.InnerException);
            NAssert.IsNull(signedIn);
            NAssert.IsNull(StoredLocalUser());

            // Once the user was asked for, the same answers fill it and reach the callbacks.
            ILocalUser user = platform.localUser;
            Answer("TriggerFriendsCallbackWrapper", 1);
            NAssert.AreEqual(true, friends);
            Answer("AuthenticateCallbackWrapper", 0);
            NAssert.AreEqual(false, signedIn);
            NAssert.AreSame(user, StoredLocalUser());
            NAssert.IsFalse(user.authenticated, "the service says so");
        }

        [Test]
        public void TheSignInCallbackIsCalledOnce()
        {
            NAssert.IsNotNull(platform.localUser, "the user the requests go through");
            int calls = 0;
            SetStatic("authenticateCallback", (Action<bool>)(ok => ++calls));
            Answer("AuthenticateCallbackWrapper", 1);
            Answer("AuthenticateCallbackWrapper", 1);
            NAssert.AreEqual(1, calls);
        }

        [Test]
        public void ASecondScoreReportTakesTheSlotAndHearsBothAnswers()
        {
            PretendSignedIn();
            int first = 0, second = 0;
            VuzerAroved.Social.ReportScore(1, "b", ok => ++first);
            VuzerAroved.Social.ReportScore(2, "b", ok => ++second);
            Answer("ScoreCallbackWrapper", true);
            Answer("ScoreCallbackWrapper", true);
            NAssert.AreEqual(0, first);
            NAssert.AreEqual(2, second);
        }

        [Test]
        public void ScoresAndAchievementsAreConvertedInOrder()
        {
            PretendSignedIn();
            IScore[] scores = null;
            VuzerAroved.Social.LoadScores("b", s => scores = s);
            GcScoreData big = new GcScoreData { category = "b", valueLow = unchecked((int)3000000000u), valueHigh = 0, rank = 1 };
            GcScoreData small = new GcScoreData { category = "b", valueLow = 7, rank = 2 };
            Answer("ScoreLoaderCallbackWrapper", (object)new[] { big, small });
            NAssert.AreEqual(new long[] { 3000000000L, 7 }, Array.ConvertAll(scores, s => s.value));

            IAchievement[] achievements = null;
            VuzerAroved.Social.LoadAchievements(a => achievements = a);
            string[] logged = Engine.LoggedDuring(() => Answer("AchievementCallbackWrapper", (object)new GcAchievementData[0]));
            NAssert.IsEmpty(achievements);
            NAssert.AreEqual(1, logged.Length, "an empty answer is logged");
        }

        [Test]
        public void ALeaderboardRequestIsKeptAndFilledThroughItsRequest()
        {
            PretendSignedIn();
            Leaderboard board = new Leaderboard();
            board.id = "b";
            bool? loaded = null;
            board.LoadScores(ok => loaded = ok);
            var requests = (System.Collections.Generic.List<GcLeaderboard>)typeof(GameCenterPlatform).GetField("leaderboardRequests", Statics).GetValue(null);
            GcLeaderboard request = requests[requests.Count - 1];
            NAssert.IsTrue((bool)Call(request, "Contains", board));
            NAssert.IsFalse((bool)Call(request, "Contains", new Leaderboard()));
            Call(request, "SetTitle", "Best");
            NAssert.AreEqual("Best", board.title);
            Answer("LeaderboardCallbackWrapper", true);
            NAssert.AreEqual(true, loaded);
        }
    }
}
