using System;
using System.Runtime.InteropServices;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.SocialPlatforms;
using VuzerAroved.SocialPlatforms.GameCenter;
using VuzerAroved.SocialPlatforms.Impl;
using NAssert = NUnit.Framework.Assert;

namespace DerudTests.Social
{
    // The plain records, the facade's choice of platform and the service records' layout.
    [TestFixture]
    public class SocialRecordsTests
    {
        [TearDown]
        public void DefaultPlatform()
        {
            VuzerAroved.Social.Active = null;
        }

        [Test]
        public void NewRecordsCarryTheirDefaults()
        {
            Leaderboard board = new Leaderboard();
            NAssert.AreEqual(1, board.range.from);
            NAssert.AreEqual(10, board.range.count);
            NAssert.AreEqual(UserScope.Global, board.userScope);
            NAssert.AreEqual(TimeScope.AllTime, board.timeScope);
            NAssert.IsEmpty(board.scores);
            NAssert.AreEqual(0u, board.maxRange);

            Score score = new Score("board", 5);
            NAssert.AreEqual(-1, score.rank);
            NAssert.AreEqual("", score.formattedValue);
            NAssert.AreEqual(new UserProfile().id, score.userID, "the placeholder id");

            Achievement achievement = new Achievement("a", 40.0);
            NAssert.IsFalse(achievement.completed);
            NAssert.IsFalse(achievement.hidden);
            NAssert.AreEqual(DateTime.MinValue, achievement.lastReportedDate);

            UserProfile profile = new UserProfile();
            NAssert.AreEqual(UserState.Offline, profile.state);
            NAssert.AreEqual(32, profile.image.width);
            NAssert.AreEqual(32, profile.image.height);
            NAssert.AreEqual(0, new UserProfile("n", "i", true).image.width);
            LocalUser user = new LocalUser();
            NAssert.IsEmpty(user.friends);
            NAssert.IsFalse(user.authenticated);
            NAssert.IsFalse(user.underage);
        }

        [Test]
        public void TheFirstUseSelectsGameCenterAndAReplacementRoutesEverything()
        {
            VuzerAroved.Social.Active = null;
            NAssert.IsInstanceOf<GameCenterPlatform>(VuzerAroved.Social.Active);
            NAssert.AreSame(VuzerAroved.Social.Active, VuzerAroved.Social.Active);

            RecordingPlatform recording = new RecordingPlatform();
            VuzerAroved.Social.Active = recording;
            new LocalUser().Authenticate(null);
            NAssert.IsTrue(new Leaderboard().loading);
            new Score("b", 3).ReportScore(null);
            new Achievement("a", 1.0).ReportProgress(null);
            VuzerAroved.Social.LoadAchievements(null);
            NAssert.AreEqual("Authenticate GetLoading ReportScore 3 b ReportProgress a 1 LoadAchievements", recording.calls.Trim());
        }

        [Test]
        public void TheRangeIsTwoIntegers()
        {
            NAssert.AreEqual(8, Marshal.SizeOf(typeof(VuzerAroved.SocialPlatforms.Range)));
        }

        [Test]
        public void AScoreRebuildsItsSixtyFourBitValue()
        {
            var rows = new[]
            {
                new { value = 3000000000L },
                new { value = 0L },
                new { value = -1L },
                new { value = long.MaxValue },
                new { value = -3000000000L },
            };
            foreach (var row in rows)
            {
                GcScoreData data = new GcScoreData();
                data.valueLow = (int)(row.value & 0xffffffffL);
                data.valueHigh = (int)(row.value >> 32);
                data.category = "b";
                data.dateSeconds = 86400;
                Score score = data.ToScore();
                NAssert.AreEqual(row.value, score.value);
                NAssert.AreEqual(new DateTime(1970, 1, 2), score.date);
                NAssert.AreEqual(DateTimeKind.Unspecified, score.date.Kind);
            }
        }

        [Test]
        public void ServiceRecordsConvertFlagsAndDates()
        {
            GcUserProfileData friend = new GcUserProfileData { userName = "n", userID = "i", isFriend = 1 };
            GcUserProfileData stranger = new GcUserProfileData { userName = "n", userID = "i", isFriend = 2 };
            NAssert.IsTrue(friend.ToUserProfile().isFriend);
            NAssert.IsFalse(stranger.ToUserProfile().isFriend, "only 1 is a friend");
            NAssert.AreEqual(UserState.Offline, friend.ToUserProfile().state);

            GcAchievementData achieved = new GcAchievementData { identifier = "a", percentCompleted = 12.5, completed = 3, hidden = 0, lastReportedSeconds = 60 };
            Achievement achievement = achieved.ToAchievement();
            NAssert.IsTrue(achievement.completed);
            NAssert.IsFalse(achievement.hidden);
            NAssert.AreEqual(12.5, achievement.percentCompleted);
            NAssert.AreEqual(new DateTime(1970, 1, 1, 0, 1, 0), achievement.lastReportedDate);

            GcAchievementDescriptionData described = new GcAchievementDescriptionData { identifier = "d", title = "t", hidden = 1, points = 7 };
            NAssert.IsTrue(described.ToAchievementDescription().hidden);
            NAssert.AreEqual(7, described.ToAchievementDescription().points);
        }

        // Answers nothing, records each call through the interface.
        sealed class RecordingPlatform : ISocialPlatform
        {
            public string calls = "";

            public ILocalUser localUser { get { return new LocalUser(); } }
            public void LoadUsers(string[] userIDs, Action<IUserProfile[]> callback) { calls += "LoadUsers "; }
            public void ReportProgress(string id, double progress, Action<bool> callback) { calls += "ReportProgress " + id + " " + progress + " "; }
            public void LoadAchievementDescriptions(Action<IAchievementDescription[]> callback) { calls += "LoadAchievementDescriptions "; }
            public void LoadAchievements(Action<IAchievement[]> callback) { calls += "LoadAchievements "; }
            public IAchievement CreateAchievement() { return null; }
            public void ReportScore(long score, string board, Action<bool> callback) { calls += "ReportScore " + score + " " + board + " "; }
            public void LoadScores(string leaderboardID, Action<IScore[]> callback) { calls += "LoadScores "; }
            public ILeaderboard CreateLeaderboard() { return null; }
            public void ShowAchievementsUI() { }
            public void ShowLeaderboardUI() { }
            public void Authenticate(ILocalUser user, Action<bool> callback) { calls += "Authenticate "; }
            public void LoadFriends(ILocalUser user, Action<bool> callback) { calls += "LoadFriends "; }
            public void LoadScores(ILeaderboard board, Action<bool> callback) { calls += "BoardLoadScores "; }
            public bool GetLoading(ILeaderboard board) { calls += "GetLoading "; return true; }
        }
    }
}
