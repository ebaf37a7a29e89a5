using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using VuzerAroved.SocialPlatforms.Impl;

namespace VuzerAroved.SocialPlatforms.GameCenter
{
    // The social platform over the device's Game Center. Each request keeps its callback in a
    // static slot (a second request of a kind takes the slot, so it hears both answers) and
    // starts the native request; native code answers through the static members below, by
    // name, on the main thread. Without the service every request answers at once as failed.
    [RequiredByNativeCode]
    public class GameCenterPlatform : ISocialPlatform
    {
        internal const string NotSignedInMessage = "Not authenticated: the local user must sign in first";

        internal static readonly DateTime Epoch = new DateTime(1970, 1, 1, 0, 0, 0, 0, DateTimeKind.Unspecified);

        static Action<bool> authenticateCallback;
        static Action<bool> friendsCallback;
        static Action<IAchievementDescription[]> achievementDescriptionsCallback;
        static Action<IAchievement[]> achievementsCallback;
        static Action<bool> progressCallback;
        static Action<bool> scoreCallback;
        static Action<IScore[]> scoreLoaderCallback;
        static Action<bool> leaderboardCallback;
        static Action<IUserProfile[]> usersCallback;
        static AchievementDescription[] achievementDescriptionCache = new AchievementDescription[0];
        static UserProfile[] friendsBuffer = new UserProfile[0];
        static UserProfile[] usersBuffer = new UserProfile[0];
        static Action<bool> resetAchievementsCallback;
        static LocalUser m_LocalUser;
        static List<GcLeaderboard> leaderboardRequests = new List<GcLeaderboard>();

        // --- Requests ---

        void ISocialPlatform.Authenticate(ILocalUser user, Action<bool> callback)
        {
            authenticateCallback = callback;
            Internal_Authenticate();
        }

        void ISocialPlatform.LoadFriends(ILocalUser user, Action<bool> callback)
        {
            friendsCallback = callback;
            Internal_LoadFriends();
        }

        public ILocalUser localUser
        {
            get
            {
                if (m_LocalUser == null)
                    m_LocalUser = new LocalUser();
                if (Internal_Authenticated() && m_LocalUser.id == UserProfile.PlaceholderId)
                    PopulateLocalUser();
                return m_LocalUser;
            }
        }

        public void LoadUsers(string[] userIds, Action<IUserProfile[]> callback)
        {
            if (!VerifyAuthentication())
            {
                callback(new UserProfile[0]);
                return;
            }
            usersCallback = callback;
            Internal_LoadUsers(userIds);
        }

        public void ReportProgress(string id, double progress, Action<bool> callback)
        {
            if (!VerifyAuthentication())
            {
                callback(false);
                return;
            }
            progressCallback = callback;
            Internal_ReportProgress(id, progress);
        }

        public void LoadAchievementDescriptions(Action<IAchievementDescription[]> callback)
        {
            if (!VerifyAuthentication())
            {
                callback(new AchievementDescription[0]);
                return;
            }
            achievementDescriptionsCallback = callback;
            Internal_LoadAchievementDescriptions();
        }

        public void LoadAchievements(Action<IAchievement[]> callback)
        {
            if (!VerifyAuthentication())
            {
                callback(new Achievement[0]);
                return;
            }
            achievementsCallback = callback;
            Internal_LoadAchievements();
        }

        public void ReportScore(long score, string board, Action<bool> callback)
        {
            if (!VerifyAuthentication())
            {
                callback(false);
                return;
            }
            scoreCallback = callback;
            Internal_ReportScore(score, board);
        }

        public void LoadScores(string category, Action<IScore[]> callback)
        {
            if (!VerifyAuthentication())
            {
                callback(new Score[0]);
                return;
            }
            scoreLoaderCallback = callback;
            Internal_LoadScores(category);
        }

        public void LoadScores(ILeaderboard board, Action<bool> callback)
        {
            if (!VerifyAuthentication())
            {
                callback(false);
                return;
            }
            leaderboardCallback = callback;
            Leaderboard genericBoard = (Leaderboard)board;
            GcLeaderboard request = new GcLeaderboard(genericBoard);
            leaderboardRequests.Add(request);
            string[] filter = genericBoard.GetUserFilter();
            if (filter.Length > 0)
                request.Internal_LoadScoresWithUsers(board.id, (int)board.timeScope, filter);
            else
                request.Internal_LoadScores(board.id, board.range.from, board.range.count, (int)board.userScope, (int)board.timeScope);
        }

        public bool GetLoading(ILeaderboard board)
        {
            if (!VerifyAuthentication())
                return false;
            foreach (GcLeaderboard request in leaderboardRequests)
            {
                if (request.Contains(board as Leaderboard))
                    return request.Loading();
            }
            return false;
        }

        public void ShowAchievementsUI()
        {
            Internal_ShowAchievementsUI();
        }

        public void ShowLeaderboardUI()
        {
            Internal_ShowLeaderboardUI();
        }

        public ILeaderboard CreateLeaderboard()
        {
            return new Leaderboard();
        }

        public IAchievement CreateAchievement()
        {
            return new Achievement();
        }

        public static void ResetAllAchievements(Action<bool> callback)
        {
            resetAchievementsCallback = callback;
            Internal_ResetAllAchievements();
        }

        public static void ShowDefaultAchievementCompletionBanner(bool value)
        {
            Internal_ShowDefaultAchievementBanner(value);
        }

        public static void ShowLeaderboardUI(string leaderboardID, TimeScope timeScope)
        {
            Internal_ShowSpecificLeaderboardUI(leaderboardID, (int)timeScope);
        }

        bool VerifyAuthentication()
        {
            if (!localUser.authenticated)
            {
                Debug.Log(NotSignedInMessage);
                return false;
            }
            return true;
        }

        // --- Answers, called by native code by name ---

        [RequiredByNativeCode]
        static void AuthenticateCallbackWrapper(int result)
        {
            PopulateLocalUser();
            if (authenticateCallback != null)
            {
                Action<bool> callback = authenticateCallback;
                authenticateCallback = null;
                callback(result == 1);
            }
        }

        [RequiredByNativeCode]
        static void ClearFriends(int size)
        {
            SafeClearArray(ref friendsBuffer, size);
        }

        [RequiredByNativeCode]
        static void SetFriends(GcUserProfileData data, int number)
        {
            data.AddToArray(ref friendsBuffer, number);
        }

        [RequiredByNativeCode]
        static void SetFriendImage(Texture2D texture, int number)
        {
            SafeSetUserImage(ref friendsBuffer, texture, number);
        }

        [RequiredByNativeCode]
        static void TriggerFriendsCallbackWrapper(int result)
        {
            // A load answered while no local user exists raises here, before the callback; the
            // native caller logs it.
            if (friendsBuffer != null)
                m_LocalUser.SetFriends(friendsBuffer);
            if (friendsCallback != null)
                friendsCallback(result == 1);
        }

        [RequiredByNativeCode]
        static void ClearUsers(int size)
        {
            SafeClearArray(ref usersBuffer, size);
        }

        [RequiredByNativeCode]
        static void SetUser(GcUserProfileData data, int number)
        {
            data.AddToArray(ref usersBuffer, number);
        }

        [RequiredByNativeCode]
        static void SetUserImage(Texture2D texture, int number)
        {
            SafeSetUserImage(ref usersBuffer, texture, number);
        }

        [RequiredByNativeCode]
        static void TriggerUsersCallbackWrapper()
        {
            if (usersCallback != null)
                usersCallback(usersBuffer);
        }

        [RequiredByNativeCode]
        static void ClearAchievementDescriptions(int size)
        {
            if (achievementDescriptionCache == null || achievementDescriptionCache.Length != size)
                achievementDescriptionCache = new AchievementDescription[size];
        }

        [RequiredByNativeCode]
        static void SetAchievementDescription(GcAchievementDescriptionData data, int number)
        {
            achievementDescriptionCache[number] = data.ToAchievementDescription();
        }

        [RequiredByNativeCode]
        static void SetAchievementDescriptionImage(Texture2D texture, int number)
        {
            if (achievementDescriptionCache.Length <= number || number < 0)
            {
                Debug.Log("Achievement description number out of bounds when setting image");
                return;
            }
            achievementDescriptionCache[number].SetImage(texture);
        }

        [RequiredByNativeCode]
        static void TriggerAchievementDescriptionCallback()
        {
            if (achievementDescriptionsCallback != null && achievementDescriptionCache != null)
            {
                if (achievementDescriptionCache.Length == 0)
                    Debug.Log("No achievement descriptions returned");
                achievementDescriptionsCallback(achievementDescriptionCache);
            }
        }

        [RequiredByNativeCode]
        static void AchievementCallbackWrapper(GcAchievementData[] result)
        {
            if (achievementsCallback == null)
                return;
            if (result.Length == 0)
                Debug.Log("No achievements returned");
            Achievement[] achievements = new Achievement[result.Length];
            for (int i = 0; i < result.Length; ++i)
                achievements[i] = result[i].ToAchievement();
            achievementsCallback(achievements);
        }

        [RequiredByNativeCode]
        static void ProgressCallbackWrapper(bool success)
        {
            if (progressCallback != null)
                progressCallback(success);
        }

        [RequiredByNativeCode]
        static void ScoreCallbackWrapper(bool success)
        {
            if (scoreCallback != null)
                scoreCallback(success);
        }

        [RequiredByNativeCode]
        static void ScoreLoaderCallbackWrapper(GcScoreData[] result)
        {
            if (scoreLoaderCallback == null)
                return;
            Score[] scores = new Score[result.Length];
            for (int i = 0; i < result.Length; ++i)
                scores[i] = result[i].ToScore();
            scoreLoaderCallback(scores);
        }

        [RequiredByNativeCode]
        static void LeaderboardCallbackWrapper(bool success)
        {
            if (leaderboardCallback != null)
                leaderboardCallback(success);
        }

        [RequiredByNativeCode]
        static void TriggerResetAchievementCallback(bool result)
        {
            if (resetAchievementsCallback != null)
                resetAchievementsCallback(result);
        }

        // Fills the local user from the service. The user must exist: a sign-in answered for
        // another user object fails here, before the callback, and the native caller logs it.
        [RequiredByNativeCode]
        static void PopulateLocalUser()
        {
            LocalUser user = m_LocalUser;
            user.SetAuthenticated(Internal_Authenticated());
            user.SetUserName(Internal_UserName());
            user.SetUserID(Internal_UserID());
            user.SetUnderage(Internal_Underage());
            user.SetImage(Internal_UserImage());
        }

        [RequiredByNativeCode]
        static void SafeSetUserImage(ref UserProfile[] array, Texture2D texture, int number)
        {
            if (array.Length <= number || number < 0)
            {
                Debug.Log("Invalid texture when setting user image");
                return;
            }
            array[number].SetImage(texture);
        }

        static void SafeClearArray(ref UserProfile[] array, int size)
        {
            if (array == null || array.Length != size)
                array = new UserProfile[size];
        }

        // --- Native requests ---

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_Authenticate();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern bool Internal_Authenticated();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern string Internal_UserName();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern string Internal_UserID();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern bool Internal_Underage();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern Texture2D Internal_UserImage();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_LoadFriends();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_LoadAchievementDescriptions();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_LoadAchievements();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ReportProgress(string id, double progress);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ReportScore(long score, string category);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_LoadScores(string category);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ShowAchievementsUI();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ShowLeaderboardUI();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_LoadUsers(string[] userIds);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ResetAllAchievements();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ShowDefaultAchievementBanner(bool value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ShowSpecificLeaderboardUI(string leaderboardID, int timeScope);
    }
}
