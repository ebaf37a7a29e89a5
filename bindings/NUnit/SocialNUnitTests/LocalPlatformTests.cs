using System;
using System.Collections.Generic;
using System.Reflection;
using NUnit.Framework;
using DerudTesting;
using VuzerAroved;
using VuzerAroved.SocialPlatforms;
using VuzerAroved.SocialPlatforms.Impl;
using NAssert = NUnit.Framework.Assert;

namespace DerudTests.Social
{
    // The in-memory platform with its sample data. Its local user is shared by every Local
    // object: each case starts from a fresh, signed-out one.
    [TestFixture]
    public class LocalPlatformTests
    {
        const string Board = "Leaderboard01";
        Local platform;

        [SetUp]
        public void FreshPlatform()
        {
            typeof(Local).GetField("m_LocalUser", BindingFlags.Static | BindingFlags.NonPublic).SetValue(null, null);
            platform = new Local();
            VuzerAroved.Social.Active = platform;
        }

        [TearDown]
        public void DefaultPlatform()
        {
            VuzerAroved.Social.Active = null;
        }

        bool SignIn()
        {
            bool? answer = null;
            platform.localUser.Authenticate(ok => answer = ok);
            NAssert.AreEqual(true, answer, "sign-in answers before it returns");
            return answer.Value;
        }

        IScore[] Scores()
        {
            IScore[] scores = null;
            platform.LoadScores(Board, s => scores = s);
            NAssert.IsNotNull(scores);
            return scores;
        }

        [Test]
        public void SigningInNamesTheUserAndShowsTheDummyPicture()
        {
            ILocalUser user = platform.localUser;
            NAssert.IsFalse(user.authenticated);
            SignIn();
            NAssert.IsTrue(user.authenticated);
            NAssert.AreNotEqual("0", user.id);
            NAssert.AreEqual(32, user.image.width);
            NAssert.AreSame(user, new Local().localUser, "shared by every Local object");
        }

        [Test]
        public void TheSampleBoardRanksItsFourScoresByValue()
        {
            SignIn();
            IScore[] scores = Scores();
            NAssert.AreEqual(new long[] { 300, 255, 55, 10 }, Array.ConvertAll(scores, s => s.value));
            NAssert.AreEqual(new[] { 1, 2, 3, 4 }, Array.ConvertAll(scores, s => s.rank));
        }

        [Test]
        public void AReportedScoreIsRankedFirstAndKeptLast()
        {
            SignIn();
            bool? reported = null;
            platform.ReportScore(1000, Board, ok => reported = ok);
            NAssert.AreEqual(true, reported);
            IScore[] scores = Scores();
            NAssert.AreEqual(new long[] { 300, 255, 55, 10, 1000 }, Array.ConvertAll(scores, s => s.value), "insertion order");
            NAssert.AreEqual(new[] { 2, 3, 4, 5, 1 }, Array.ConvertAll(scores, s => s.rank));
            NAssert.AreEqual(platform.localUser.id, scores[4].userID);
        }

        [Test]
        public void AZeroScoreIsFormattedFromZero()
        {
            SignIn();
            platform.ReportScore(0, Board, null);
            IScore[] scores = Scores();
            StringAssert.StartsWith("0", scores[scores.Length - 1].formattedValue);
        }

        [Test]
        public void AnUnknownBoardAnswersFalseAndEmpty()
        {
            SignIn();
            bool? reported = null;
            IScore[] scores = null;
            string[] logged = Engine.LoggedDuring(() =>
            {
                platform.ReportScore(5, "nope", ok => reported = ok);
                platform.LoadScores("nope", s => scores = s);
            });
            NAssert.AreEqual(false, reported);
            NAssert.IsEmpty(scores);
            NAssert.AreEqual(2, logged.Length);
        }

        [Test]
        public void ProgressAddsThenCompletesThenAddsASecondAchievement()
        {
            SignIn();
            IAchievementDescription[] descriptions = null;
            platform.LoadAchievementDescriptions(d => descriptions = d);
            NAssert.AreEqual(new[] { 10, 20, 15 }, Array.ConvertAll(descriptions, d => d.points));
            // The achieved text says it was received, the other how to get it.
            NAssert.AreEqual("Received first achievement", descriptions[0].achievedDescription);
            NAssert.AreEqual("Get first achievement", descriptions[0].unachievedDescription);
            string id = descriptions[0].id;

            var steps = new[]
            {
                new { progress = 50.0, count = 1, percents = new[] { 50.0 }, completed = new[] { false } },
                new { progress = 100.0, count = 1, percents = new[] { 100.0 }, completed = new[] { true } },
                new { progress = 20.0, count = 2, percents = new[] { 100.0, 20.0 }, completed = new[] { true, false } },
            };
            foreach (var step in steps)
            {
                bool? answer = null;
                platform.ReportProgress(id, step.progress, ok => answer = ok);
                NAssert.AreEqual(true, answer, "progress " + step.progress);
                IAchievement[] achievements = null;
                platform.LoadAchievements(a => achievements = a);
                NAssert.AreEqual(step.count, achievements.Length, "progress " + step.progress);
                NAssert.AreEqual(step.percents, Array.ConvertAll(achievements, a => a.percentCompleted));
                NAssert.AreEqual(step.completed, Array.ConvertAll(achievements, a => a.completed));
                foreach (IAchievement a in achievements)
                    NAssert.AreEqual(id, a.id);
            }
        }

        [Test]
        public void ProgressOnAnUnknownAchievementAnswersFalse()
        {
            SignIn();
            bool? answer = null;
            string[] logged = Engine.LoggedDuring(() => platform.ReportProgress("nope", 10.0, ok => answer = ok));
            NAssert.AreEqual(false, answer);
            NAssert.AreEqual(1, logged.Length);
        }

        [Test]
        public void UsersAreFoundAmongFriendsToo()
        {
            SignIn();
            bool? loaded = null;
            platform.localUser.LoadFriends(ok => loaded = ok);
            NAssert.AreEqual(true, loaded);
            IUserProfile[] friends = platform.localUser.friends;
            NAssert.AreEqual(3, friends.Length);
            IUserProfile[] found = null;
            platform.LoadUsers(new[] { friends[1].id, "unknown" }, u => found = u);
            NAssert.AreEqual(1, found.Length);
            NAssert.AreSame(friends[1], found[0]);
            NAssert.IsTrue(found[0].isFriend);
            NAssert.AreEqual(UserState.Online, found[0].state);
        }

        [Test]
        public void SigningInTwiceDoublesTheSampleLists()
        {
            SignIn();
            SignIn();
            platform.localUser.LoadFriends(null);
            NAssert.AreEqual(6, platform.localUser.friends.Length);
            IAchievementDescription[] descriptions = null;
            platform.LoadAchievementDescriptions(d => descriptions = d);
            NAssert.AreEqual(6, descriptions.Length);
        }

        [Test]
        public void ABoardLoadTakesTheSampleBoardAndTheLocalScore()
        {
            SignIn();
            platform.ReportScore(77, Board, null);
            ILeaderboard board = platform.CreateLeaderboard();
            board.id = Board;
            bool? loaded = null;
            board.LoadScores(ok => loaded = ok);
            NAssert.AreEqual(true, loaded);
            NAssert.AreEqual(5u, board.maxRange);
            NAssert.AreEqual(5, board.scores.Length);
            NAssert.AreEqual(77L, board.localUserScore.value);
            NAssert.AreEqual(3, board.localUserScore.rank, "300, 255, 77, 55, 10");
            NAssert.IsFalse(board.loading, "asks this platform, which never loads");

            ILeaderboard unknown = platform.CreateLeaderboard();
            unknown.id = "nope";
            loaded = null;
            unknown.LoadScores(ok => loaded = ok);
            NAssert.AreEqual(true, loaded, "answers true without a match");
            NAssert.IsEmpty(unknown.scores);
        }

        [Test]
        public void CallsBeforeSignInLogAndCallNothing()
        {
            int called = 0;
            ILeaderboard board = platform.CreateLeaderboard();
            Action[] calls =
            {
                () => platform.localUser.LoadFriends(ok => ++called),
                () => platform.LoadUsers(new[] { "1" }, u => ++called),
                () => platform.ReportProgress("a", 1.0, ok => ++called),
                () => platform.LoadAchievementDescriptions(d => ++called),
                () => platform.LoadAchievements(a => ++called),
                () => platform.ReportScore(1, Board, ok => ++called),
                () => platform.LoadScores(Board, s => ++called),
                () => board.LoadScores(ok => ++called),
                () => NAssert.IsFalse(board.loading),
            };
            for (int i = 0; i < calls.Length; ++i)
            {
                string[] logged = Engine.LoggedDuring(calls[i]);
                NAssert.AreEqual(1, logged.Length, "call " + i);
            }
            NAssert.AreEqual(0, called);
        }

        [Test]
        public void TheDummyTextureIsABitPatternOnGrey()
        {
            MethodInfo create = typeof(Local).GetMethod("CreateDummyTexture", BindingFlags.Instance | BindingFlags.NonPublic);
            Texture2D texture = (Texture2D)create.Invoke(platform, new object[] { 32, 32 });
            NAssert.AreEqual(32, texture.width);
            NAssert.AreEqual(32, texture.height);
            var pixels = new[]
            {
                new { x = 0, y = 5, color = Color.gray },
                new { x = 2, y = 1, color = Color.gray },
                new { x = 3, y = 1, color = Color.white },
                new { x = 5, y = 0, color = Color.gray },
                new { x = 31, y = 31, color = Color.white },
            };
            foreach (var p in pixels)
            {
                Color read = texture.GetPixel(p.x, p.y);
                NAssert.AreEqual(p.color.r, read.r, 0.01f, "(" + p.x + ", " + p.y + ")");
                NAssert.AreEqual(p.color.a, read.a, 0.01f);
            }
        }
    }
}
