using VuzerAroved.SocialPlatforms.Impl;

namespace VuzerAroved.SocialPlatforms.GameCenter
{
    // One leaderboard score; native code writes the fields at their offsets. The 64-bit value
    // comes in two halves.
    [UsedByNativeCode]
    public struct GcScoreData
    {
        public string category;
        public int valueLow;
        public int valueHigh;
        public int dateSeconds;   // whole seconds since 1970-01-01
        public string formattedValue;
        public string playerID;
        public int rank;

        public long value
        {
            get { return ((long)valueHigh << 32) + (long)(uint)valueLow; }
        }

        public Score ToScore()
        {
            return new Score(category, value, playerID, GameCenterPlatform.Epoch.AddSeconds(dateSeconds), formattedValue, rank);
        }
    }
}
