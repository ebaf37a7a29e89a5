using System;

namespace VuzerAroved.SocialPlatforms.Impl
{
    // A leaderboard query and its last answer. A new board asks for ranks 1 to 10 of all players
    // over all time.
    public class Leaderboard : ILeaderboard
    {
        bool m_Loading;
        IScore m_LocalUserScore;
        uint m_MaxRange;
        IScore[] m_Scores;
        string m_Title;
        string[] m_UserIDs;

        public Leaderboard()
        {
            id = Achievement.DefaultId;
            range = new Range(1, 10);
            userScope = UserScope.Global;
            timeScope = TimeScope.AllTime;
            m_Loading = false;
            m_LocalUserScore = new Score(Achievement.DefaultId, 0);
            m_MaxRange = 0;
            m_Scores = new Score[0];
            m_Title = Achievement.DefaultId;
            m_UserIDs = new string[0];
        }

        public void SetUserFilter(string[] userIDs)
        {
            m_UserIDs = userIDs;
        }

        public override string ToString()
        {
            return "ID: '" + id + "' Title: '" + m_Title + "' Loading: '" + m_Loading + "' Range: [" + range.from + "," + range.count +
                   "] MaxRange: '" + m_MaxRange + "' Scores: '" + m_Scores.Length + "' UserScope: '" + userScope + "' TimeScope: '" +
                   timeScope + "' UserFilter: '" + m_UserIDs.Length + "'";
        }

        public void LoadScores(Action<bool> callback)
        {
            ActivePlatform.Instance.LoadScores(this, callback);
        }

        // Asks the active platform, not the flag.
        public bool loading
        {
            get { return ActivePlatform.Instance.GetLoading(this); }
        }

        internal void SetLocalUserScore(IScore score) { m_LocalUserScore = score; }
        internal void SetMaxRange(uint maxRange) { m_MaxRange = maxRange; }
        internal void SetScores(IScore[] scores) { m_Scores = scores; }
        internal void SetTitle(string title) { m_Title = title; }
        internal string[] GetUserFilter() { return m_UserIDs; }

        public string id { get; set; }
        public UserScope userScope { get; set; }
        public Range range { get; set; }
        public TimeScope timeScope { get; set; }
        public IScore localUserScore { get { return m_LocalUserScore; } }
        public uint maxRange { get { return m_MaxRange; } }
        public IScore[] scores { get { return m_Scores; } }
        public string title { get { return m_Title; } }
    }
}
