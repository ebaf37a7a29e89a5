using System;

namespace VuzerAroved.SocialPlatforms.GameCenter
{
    // The Game Center service. The platform layer calls these static members with the results of
    // its requests; their parameters and the events they raise come with the social-platform
    // service, which is unavailable on this platform.
    public class GameCenterPlatform
    {
        [RequiredByNativeCode]
        static void AchievementCallbackWrapper()
        {
        }

        [RequiredByNativeCode]
        static void AuthenticateCallbackWrapper()
        {
        }

        [RequiredByNativeCode]
        static void ClearAchievementDescriptions()
        {
        }

        [RequiredByNativeCode]
        static void ClearFriends()
        {
        }

        [RequiredByNativeCode]
        static void ClearUsers()
        {
        }

        [RequiredByNativeCode]
        static void LeaderboardCallbackWrapper()
        {
        }

        [RequiredByNativeCode]
        static void PopulateLocalUser()
        {
        }

        [RequiredByNativeCode]
        static void ProgressCallbackWrapper()
        {
        }

        [RequiredByNativeCode]
        static void SafeSetUserImage()
        {
        }

        [RequiredByNativeCode]
        static void ScoreCallbackWrapper()
        {
        }

        [RequiredByNativeCode]
        static void ScoreLoaderCallbackWrapper()
        {
        }

        [RequiredByNativeCode]
        static void SetAchievementDescription()
        {
        }

        [RequiredByNativeCode]
        static void SetAchievementDescriptionImage()
        {
        }

        [RequiredByNativeCode]
        static void SetFriendImage()
        {
        }

        [RequiredByNativeCode]
        static void SetFriends()
        {
        }

        [RequiredByNativeCode]
        static void SetUser()
        {
        }

        [RequiredByNativeCode]
        static void SetUserImage()
        {
        }

        [RequiredByNativeCode]
        static void TriggerAchievementDescriptionCallback()
        {
        }

        [RequiredByNativeCode]
        static void TriggerFriendsCallbackWrapper()
        {
        }

        [RequiredByNativeCode]
        static void TriggerResetAchievementCallback()
        {
        }

        [RequiredByNativeCode]
        static void TriggerUsersCallbackWrapper()
        {
        }
    }
}
