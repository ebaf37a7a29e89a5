using System;

namespace VuzerAroved.SocialPlatforms.GameCenter
{
    // The Game Center service. The platform layer calls these static members with the results of
    // its requests; their parameters and the events they raise come with the social-platform
    // service, which is unavailable on this platform.
    public class GameCenterPlatform
    {
        static void AchievementCallbackWrapper()
        {
        }

        static void AuthenticateCallbackWrapper()
        {
        }

        static void ClearAchievementDescriptions()
        {
        }

        static void ClearFriends()
        {
        }

        static void ClearUsers()
        {
        }

        static void LeaderboardCallbackWrapper()
        {
        }

        static void PopulateLocalUser()
        {
        }

        static void ProgressCallbackWrapper()
        {
        }

        static void SafeSetUserImage()
        {
        }

        static void ScoreCallbackWrapper()
        {
        }

        static void ScoreLoaderCallbackWrapper()
        {
        }

        static void SetAchievementDescription()
        {
        }

        static void SetAchievementDescriptionImage()
        {
        }

        static void SetFriendImage()
        {
        }

        static void SetFriends()
        {
        }

        static void SetUser()
        {
        }

        static void SetUserImage()
        {
        }

        static void TriggerAchievementDescriptionCallback()
        {
        }

        static void TriggerFriendsCallbackWrapper()
        {
        }

        static void TriggerResetAchievementCallback()
        {
        }

        static void TriggerUsersCallbackWrapper()
        {
        }
    }
}
