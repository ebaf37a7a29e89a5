using System;

namespace VuzerAroved.SocialPlatforms.Impl
{
    // One score on a leaderboard; rank -1 is not ranked.
    public class Score : IScore
    {
        DateTime m_Date;
        string m_FormattedValue;
        string m_UserID;
        int m_Rank;

        public Score()
            : this(Achievement.DefaultId, -1)
        {
        }

        public Score(string leaderboardID, long value)
            : this(leaderboardID, value, UserProfile.PlaceholderId, DateTime.Now, "", -1)
        {
        }

        public Score(string leaderboardID, long value, string userID, DateTime date, string formattedValue, int rank)
        {
            this.leaderboardID = leaderboardID;
            this.value = value;
            m_UserID = userID;
            m_Date = date;
            m_FormattedValue = formattedValue;
            m_Rank = rank;
        }

        public override string ToString()
        {
            return "Rank: '" + m_Rank + "' Value: '" + value + "' Category: '" + leaderboardID + "' PlayerID: '" + m_UserID + "' Date: '" + m_Date + "'";
        }

        public void ReportScore(Action<bool> callback)
        {
            ActivePlatform.Instance.ReportScore(value, leaderboardID, callback);
        }

        internal void SetDate(DateTime date) { m_Date = date; }
        internal void SetFormattedValue(string value) { m_FormattedValue = value; }
        internal void SetUserID(string userID) { m_UserID = userID; }
        internal void SetRank(int rank) { m_Rank = rank; }

        public string leaderboardID { get; set; }
        public long value { get; set; }
        public DateTime date { get { return m_Date; } }
        public string formattedValue { get { return m_FormattedValue; } }
        public string userID { get { return m_UserID; } }
        public int rank { get { return m_Rank; } }
    }
}
