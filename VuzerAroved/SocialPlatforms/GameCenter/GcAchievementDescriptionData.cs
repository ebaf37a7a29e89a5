using VuzerAroved.SocialPlatforms.Impl;

namespace VuzerAroved.SocialPlatforms.GameCenter
{
    // The description of one achievement; native code writes the fields at their offsets. The
    // icon comes later, by itself.
    [UsedByNativeCode]
    public struct GcAchievementDescriptionData
    {
        public string identifier;
        public string title;
        public Texture2D image;
        public string achievedDescription;
        public string unachievedDescription;
        public int hidden;
        public int points;

        public AchievementDescription ToAchievementDescription()
        {
            return new AchievementDescription(identifier, title, image, achievedDescription, unachievedDescription, hidden != 0, points);
        }
    }
}
