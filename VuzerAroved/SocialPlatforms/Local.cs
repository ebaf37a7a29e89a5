using System;
using System.Collections.Generic;
using VuzerAroved.SocialPlatforms.GameCenter;
using VuzerAroved.SocialPlatforms.Impl;

namespace VuzerAroved.SocialPlatforms
{
    // A social platform with sample data and no service: signing in always succeeds and fills
    // the lists (again on every sign-in); every call answers before it returns. The local user
    // is shared by every Local object.
    public class Local : ISocialPlatform
    {
        internal const string LeaderboardNotFoundMessage = "Leaderboard not found";
        internal const string AchievementNotFoundMessage = "Achievement ID not found";
        internal const string ScoreSuffix = " points";

        static LocalUser m_LocalUser;
        static LocalScoreComparer s_ScoreComparer;

        List<UserProfile> m_Friends = new List<UserProfile>();
        List<UserProfile> m_Users = new List<UserProfile>();
        List<AchievementDescription> m_AchievementDescriptions = new List<AchievementDescription>();
        List<Achievement> m_Achievements = new List<Achievement>();
        List<Leaderboard> m_Leaderboards = new List<Leaderboard>();
        Texture2D m_DefaultTexture;

        public ILocalUser localUser
        {
            get
            {
                if (m_LocalUser == null)
                    m_LocalUser = new LocalUser();
                return m_LocalUser;
            }
        }

        void ISocialPlatform.Authenticate(ILocalUser user, Action<bool> callback)
        {
            LocalUser thisUser = (LocalUser)user;
            m_DefaultTexture = CreateDummyTexture(32, 32);
            PopulateStaticData();
            thisUser.SetAuthenticated(true);
            thisUser.SetUserName("Lerpz");
            thisUser.SetUserID("42");
            thisUser.SetImage(m_DefaultTexture);
            if (callback != null)
                callback(true);
        }

        void ISocialPlatform.LoadFriends(ILocalUser user, Action<bool> callback)
        {
            if (!VerifyUser())
                return;
            ((LocalUser)user).SetFriends(m_Friends.ToArray());
            if (callback != null)
                callback(true);
        }

        public void LoadUsers(string[] userIDs, Action<IUserProfile[]> callback)
        {
            if (!VerifyUser())
                return;
            List<UserProfile> found = new List<UserProfile>();
            foreach (string userId in userIDs)
            {
                foreach (UserProfile user in m_Users)
                {
                    if (string.Equals(user.id, userId, StringComparison.Ordinal))
                        found.Add(user);
                }
                foreach (UserProfile friend in m_Friends)
                {
                    if (string.Equals(friend.id, userId, StringComparison.Ordinal))
                        found.Add(friend);
                }
            }
            callback(found.ToArray());
        }

        public void ReportProgress(string id, double progress, Action<bool> callback)
        {
            if (!VerifyUser())
                return;
            // An achievement further on than the report does not match, so a matching
            // description adds a second one at the lower progress.
            foreach (Achievement achievement in m_Achievements)
            {
                if (string.Equals(achievement.id, id, StringComparison.Ordinal) && achievement.percentCompleted <= progress)
                {
                    if (progress >= 100.0)
                        achievement.SetCompleted(true);
                    achievement.SetHidden(false);
                    achievement.SetLastReportedDate(DateTime.Now);
                    achievement.percentCompleted = progress;
                    if (callback != null)
                        callback(true);
                    return;
                }
            }
            foreach (AchievementDescription description in m_AchievementDescriptions)
            {
                if (string.Equals(description.id, id, StringComparison.Ordinal))
                {
                    m_Achievements.Add(new Achievement(id, progress, progress >= 100.0, false, DateTime.Now));
                    if (callback != null)
                        callback(true);
                    return;
                }
            }
            Debug.LogError(AchievementNotFoundMessage);
            if (callback != null)
                callback(false);
        }

        public void LoadAchievementDescriptions(Action<IAchievementDescription[]> callback)
        {
            if (!VerifyUser())
                return;
            if (callback != null)
                callback(m_AchievementDescriptions.ToArray());
        }

        public void LoadAchievements(Action<IAchievement[]> callback)
        {
            if (!VerifyUser())
                return;
            if (callback != null)
                callback(m_Achievements.ToArray());
        }

        public void ReportScore(long score, string board, Action<bool> callback)
        {
            if (!VerifyUser())
                return;
            foreach (Leaderboard current in m_Leaderboards)
            {
                if (string.Equals(current.id, board, StringComparison.Ordinal))
                {
                    List<IScore> scores = new List<IScore>(current.scores);
                    scores.Add(new Score(board, score, localUser.id, DateTime.Now, score + ScoreSuffix, 0));
                    current.SetScores(scores.ToArray());
                    if (callback != null)
                        callback(true);
                    return;
                }
            }
            Debug.LogError(LeaderboardNotFoundMessage);
            if (callback != null)
                callback(false);
        }

        public void LoadScores(string leaderboardID, Action<IScore[]> callback)
        {
            if (!VerifyUser())
                return;
            foreach (Leaderboard current in m_Leaderboards)
            {
                if (string.Equals(current.id, leaderboardID, StringComparison.Ordinal))
                {
                    SortScores(current);
                    if (callback != null)
                        callback(current.scores);
                    return;
                }
            }
            Debug.LogError(LeaderboardNotFoundMessage);
            if (callback != null)
                callback(new Score[0]);
        }

        void ISocialPlatform.LoadScores(ILeaderboard board, Action<bool> callback)
        {
            if (!VerifyUser())
                return;
            Leaderboard thisBoard = (Leaderboard)board;
            foreach (Leaderboard current in m_Leaderboards)
            {
                if (string.Equals(current.id, thisBoard.id, StringComparison.Ordinal))
                {
                    thisBoard.SetTitle(current.title);
                    thisBoard.SetScores(current.scores);
                    thisBoard.SetMaxRange((uint)current.scores.Length);
                }
            }
            SortScores(thisBoard);
            SetLocalPlayerScore(thisBoard);
            if (callback != null)
                callback(true);
        }

        // Nothing is ever loading here. The board's own `loading` would ask this platform again.
        bool ISocialPlatform.GetLoading(ILeaderboard board)
        {
            if (!VerifyUser())
                return false;
            return false;
        }

        // Ranks follow the value, highest first; the board's array keeps its order.
        void SortScores(Leaderboard board)
        {
            List<Score> sorted = new List<Score>(board.scores.Length);
            foreach (IScore score in board.scores)
                sorted.Add((Score)score);
            if (s_ScoreComparer == null)
                s_ScoreComparer = new LocalScoreComparer();
            sorted.Sort(s_ScoreComparer);
            for (int i = 0; i < sorted.Count; ++i)
                sorted[i].SetRank(i + 1);
        }

        void SetLocalPlayerScore(Leaderboard board)
        {
            foreach (Score score in board.scores)
            {
                if (string.Equals(score.userID, localUser.id, StringComparison.Ordinal))
                {
                    board.SetLocalUserScore(score);
                    return;
                }
            }
        }

        public void ShowAchievementsUI()
        {
            Debug.Log("ShowAchievementsUI not implemented");
        }

        public void ShowLeaderboardUI()
        {
            Debug.Log("ShowLeaderboardUI not implemented");
        }

        public ILeaderboard CreateLeaderboard()
        {
            return new Leaderboard();
        }

        public IAchievement CreateAchievement()
        {
            return new Achievement();
        }

        bool VerifyUser()
        {
            if (!localUser.authenticated)
            {
                Debug.LogError(GameCenterPlatform.NotSignedInMessage);
                return false;
            }
            return true;
        }

        void PopulateStaticData()
        {
            m_Friends.Add(new UserProfile("Fred", "1001", true, UserState.Online, m_DefaultTexture));
            m_Friends.Add(new UserProfile("Julia", "1002", true, UserState.Online, m_DefaultTexture));
            m_Friends.Add(new UserProfile("Jeff", "1003", true, UserState.Online, m_DefaultTexture));
            m_Users.Add(new UserProfile("Sam", "1004", false, UserState.Offline, m_DefaultTexture));
            m_Users.Add(new UserProfile("Max", "1005", false, UserState.Offline, m_DefaultTexture));
            m_AchievementDescriptions.Add(new AchievementDescription("Achievement01", "First achievement", m_DefaultTexture,
                                                                     "Received first achievement", "Get first achievement", false, 10));
            m_AchievementDescriptions.Add(new AchievementDescription("Achievement02", "Second achievement", m_DefaultTexture,
                                                                     "Received second achievement", "Get second achievement", false, 20));
            m_AchievementDescriptions.Add(new AchievementDescription("Achievement03", "Third achievement", m_DefaultTexture,
                                                                     "Received third achievement", "Get third achievement", false, 15));
            Leaderboard board = new Leaderboard();
            board.SetTitle("High Scores");
            board.id = "Leaderboard01";
            DateTime yesterday = DateTime.Now.AddDays(-1.0);
            board.SetScores(new Score[]
            {
                new Score("Leaderboard01", 300, "1001", yesterday, "300 points", 1),
                new Score("Leaderboard01", 255, "1002", yesterday, "255 points", 2),
                new Score("Leaderboard01", 55, "1003", yesterday, "55 points", 3),
                new Score("Leaderboard01", 10, "1004", yesterday, "10 points", 4),
            });
            m_Leaderboards.Add(board);
        }

        // Grey along row 0 and column 0, white where x and y share a bit.
        Texture2D CreateDummyTexture(int width, int height)
        {
            Texture2D texture = new Texture2D(width, height);
            for (int y = 0; y < height; ++y)
            {
                for (int x = 0; x < width; ++x)
                    texture.SetPixel(x, y, (x & y) > 0 ? Color.white : Color.gray);
            }
            texture.Apply();
            return texture;
        }
    }
}
