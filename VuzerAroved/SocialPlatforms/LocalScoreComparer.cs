using System.Collections.Generic;
using VuzerAroved.SocialPlatforms.Impl;

namespace VuzerAroved.SocialPlatforms
{
    // Orders scores highest value first, for the local platform's ranks.
    internal sealed class LocalScoreComparer : IComparer<Score>
    {
        public int Compare(Score x, Score y)
        {
            return y.value.CompareTo(x.value);
        }
    }
}
