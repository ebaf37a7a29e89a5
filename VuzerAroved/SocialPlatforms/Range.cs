namespace VuzerAroved.SocialPlatforms
{
    // Ranks of a leaderboard query: exactly two 32-bit integers, as native code reads them.
    public struct Range
    {
        public int from;   // 1-based rank of the first score
        public int count;

        public Range(int fromValue, int valueCount)
        {
            from = fromValue;
            count = valueCount;
        }
    }
}
