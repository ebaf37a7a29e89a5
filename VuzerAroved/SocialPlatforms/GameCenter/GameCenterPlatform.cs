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

        static Action<bool> s_AuthenticateCallback;
        static Action<bool> s_FriendsCallback;
        static Action<IAchievementDescription[]> s_AchievementDescriptionLoaderCallback;
        static Action<IAchievement[]> s_AchievementLoaderCallback;
        static Action<bool> s_ProgressCallback;
        static Action<bool> s_ScoreCallback;
        static Action<IScore[]> s_ScoreLoaderCallback;
        static Action<bool> s_LeaderboardCallback;
        static Action<IUserProfile[]> s_UsersCallback;
        static AchievementDescription[] s_adCache = new AchievementDescription[0];
        static UserProfile[] s_friends = new UserProfile[0];
        static UserProfile[] s_users = new UserProfile[0];
        static Action<bool> s_ResetAchievements;
        static LocalUser m_LocalUser;
        static List<GcLeaderboard> m_GcBoards = new List<GcLeaderboard>();

        // --- Requests ---

        void ISocialPlatform.Authenticate(ILocalUser user, Action<bool> callback)
        {
            s_AuthenticateCallback = callback;
            Internal_Authenticate();
        }

        void ISocialPlatform.LoadFriends(ILocalUser user, Action<bool> callback)
        {
            s_FriendsCallback = callback;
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
            s_UsersCallback = callback;
            Internal_LoadUsers(userIds);
        }

        public void ReportProgress(string id, double progress, Action<bool> callback)
        {
            if (!VerifyAuthentication())
            {
                callback(false);
                return;
            }
            s_ProgressCallback = callback;
            Internal_ReportProgress(id, progress);
        }

        public void LoadAchievementDescriptions(Action<IAchievementDescription[]> callback)
        {
            if (!VerifyAuthentication())
            {
                callback(new AchievementDescription[0]);
                return;
            }
            s_AchievementDescriptionLoaderCallback = callback;
            Internal_LoadAchievementDescriptions();
        }

        public void LoadAchievements(Action<IAchievement[]> callback)
        {
            if (!VerifyAuthentication())
            {
                callback(new Achievement[0]);
                return;
            }
            s_AchievementLoaderCallback = callback;
            Internal_LoadAchievements();
        }

        public void ReportScore(long score, string board, Action<bool> callback)
        {
            if (!VerifyAuthentication())
            {
                callback(false);
                return;
            }
            s_ScoreCallback = callback;
            Internal_ReportScore(score, board);
        }

        public void LoadScores(string category, Action<IScore[]> callback)
        {
            if (!VerifyAuthentication())
            {
                callback(new Score[0]);
                return;
            }
            s_ScoreLoaderCallback = callback;
            Internal_LoadScores(category);
        }

        public void LoadScores(ILeaderboard board, Action<bool> callback)
        {
            if (!VerifyAuthentication())
            {
                callback(false);
                return;
            }
            s_LeaderboardCallback = callback;
            Leaderboard genericBoard = (Leaderboard)board;
            GcLeaderboard request = new GcLeaderboard(genericBoard);
            m_GcBoards.Add(request);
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
            foreach (GcLeaderboard request in m_GcBoards)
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
            s_ResetAchievements = callback;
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
            if (s_AuthenticateCallback != null)
            {
                Action<bool> callback = s_AuthenticateCallback;
                s_AuthenticateCallback = null;
                callback(result == 1);
            }
        }

        [RequiredByNativeCode]
        static void ClearFriends(int size)
        {
            SafeClearArray(ref s_friends, size);
        }

        [RequiredByNativeCode]
        static void SetFriends(GcUserProfileData data, int number)
        {
            data.AddToArray(ref s_friends, number);
        }

        [RequiredByNativeCode]
        static void SetFriendImage(Texture2D texture, int number)
        {
            SafeSetUserImage(ref s_friends, texture, number);
        }

        [RequiredByNativeCode]
        static void TriggerFriendsCallbackWrapper(int result)
        {
            // The friends may answer before anything asked for the local user.
            if (s_friends != null)
                LocalUserOrNew().SetFriends(s_friends);
            if (s_FriendsCallback != null)
                s_FriendsCallback(result == 1);
        }

        [RequiredByNativeCode]
        static void ClearUsers(int size)
        {
            SafeClearArray(ref s_users, size);
        }

        [RequiredByNativeCode]
        static void SetUser(GcUserProfileData data, int number)
        {
            data.AddToArray(ref s_users, number);
        }

        [RequiredByNativeCode]
        static void SetUserImage(Texture2D texture, int number)
        {
            SafeSetUserImage(ref s_users, texture, number);
        }

        [RequiredByNativeCode]
        static void TriggerUsersCallbackWrapper()
        {
            if (s_UsersCallback != null)
                s_UsersCallback(s_users);
        }

        [RequiredByNativeCode]
        static void ClearAchievementDescriptions(int size)
        {
            if (s_adCache == null || s_adCache.Length != size)
                s_adCache = new AchievementDescription[size];
        }

        [RequiredByNativeCode]
        static void SetAchievementDescription(GcAchievementDescriptionData data, int number)
        {
            s_adCache[number] = data.ToAchievementDescription();
        }

        [RequiredByNativeCode]
        static void SetAchievementDescriptionImage(Texture2D texture, int number)
        {
            if (s_adCache.Length <= number || number < 0)
            {
                Debug.Log("Achievement description number out of bounds when setting image");
                return;
            }
            s_adCache[number].SetImage(texture);
        }

        [RequiredByNativeCode]
        static void TriggerAchievementDescriptionCallback()
        {
            if (s_AchievementDescriptionLoaderCallback != null && s_adCache != null)
            {
                if (s_adCache.Length == 0)
                    Debug.Log("No achievement descriptions returned");
                s_AchievementDescriptionLoaderCallback(s_adCache);
            }
        }

        [RequiredByNativeCode]
        static void AchievementCallbackWrapper(GcAchievementData[] result)
        {
            if (s_AchievementLoaderCallback == null)
                return;
            if (result.Length == 0)
                Debug.Log("No achievements returned");
            Achievement[] achievements = new Achievement[result.Length];
            for (int i = 0; i < result.Length; ++i)
                achievements[i] = result[i].ToAchievement();
            s_AchievementLoaderCallback(achievements);
        }

        [RequiredByNativeCode]
        static void ProgressCallbackWrapper(bool success)
        {
            if (s_ProgressCallback != null)
                s_ProgressCallback(success);
        }

        [RequiredByNativeCode]
        static void ScoreCallbackWrapper(bool success)
        {
            if (s_ScoreCallback != null)
                s_ScoreCallback(success);
        }

        [RequiredByNativeCode]
        static void ScoreLoaderCallbackWrapper(GcScoreData[] result)
        {
            if (s_ScoreLoaderCallback == null)
                return;
            Score[] scores = new Score[result.Length];
            for (int i = 0; i < result.Length; ++i)
                scores[i] = result[i].ToScore();
            s_ScoreLoaderCallback(scores);
        }

        [RequiredByNativeCode]
        static void LeaderboardCallbackWrapper(bool success)
        {
            if (s_LeaderboardCallback != null)
                s_LeaderboardCallback(success);
        }

        [RequiredByNativeCode]
        static void TriggerResetAchievementCallback(bool result)
        {
            if (s_ResetAchievements != null)
                s_ResetAchievements(result);
        }

        // Fills the local user from the service; makes the user first when an answer comes before
        // anything asked for it.
        [RequiredByNativeCode]
        static void PopulateLocalUser()
        {
            LocalUser user = LocalUserOrNew();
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

        static LocalUser LocalUserOrNew()
        {
            if (m_LocalUser == null)
                m_LocalUser = new LocalUser();
            return m_LocalUser;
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
