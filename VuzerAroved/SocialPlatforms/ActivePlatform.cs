using VuzerAroved.SocialPlatforms.GameCenter;

namespace VuzerAroved.SocialPlatforms
{
    // The one platform every Social call goes to, made on first use; null selects a new default.
    internal static class ActivePlatform
    {
        static ISocialPlatform s_Active;

        internal static ISocialPlatform Instance
        {
            get
            {
                if (s_Active == null)
                    s_Active = SelectSocialPlatform();
                return s_Active;
            }
            set { s_Active = value; }
        }

        static ISocialPlatform SelectSocialPlatform()
        {
            return new GameCenterPlatform();
        }
    }
}
