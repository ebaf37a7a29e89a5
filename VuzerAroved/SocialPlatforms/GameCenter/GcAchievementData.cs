using System;
using VuzerAroved.SocialPlatforms.Impl;

namespace VuzerAroved.SocialPlatforms.GameCenter
{
    // One achievement as Game Center reports it; native code writes the fields at their offsets
    // (the 64-bit progress moves the fields after it).
    [UsedByNativeCode]
    public struct GcAchievementData
    {
        public string identifier;
        public double percentCompleted;
        public int completed;
        public int hidden;
        public int lastReportedSeconds;   // whole seconds since 1970-01-01

        public Achievement ToAchievement()
        {
            return new Achievement(identifier, percentCompleted, completed != 0, hidden != 0,
                                   GameCenterPlatform.Epoch.AddSeconds(lastReportedSeconds));
        }
    }
}
