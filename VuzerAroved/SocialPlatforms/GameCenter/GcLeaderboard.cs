using System;
using System.Runtime.InteropServices;
using System.Runtime.CompilerServices;
using VuzerAroved.SocialPlatforms.Impl;

namespace VuzerAroved.SocialPlatforms.GameCenter
{
    // One leaderboard request: the native request (first field, written by native code) and the
    // board it fills. Native code calls the setters with the answer; a request without a board
    // ignores them.
    [StructLayout(LayoutKind.Sequential)]
    [RequiredByNativeCode]
    public sealed class GcLeaderboard
    {
        IntPtr m_InternalLeaderboard;
        Leaderboard m_GenericLeaderboard;

        internal GcLeaderboard(Leaderboard board)
        {
            m_GenericLeaderboard = board;
        }

        ~GcLeaderboard()
        {
            Dispose();
        }

        internal bool Contains(Leaderboard board)
        {
            return m_GenericLeaderboard == board;
        }

        [RequiredByNativeCode]
        internal void SetScores(GcScoreData[] scoreDatas)
        {
            if (m_GenericLeaderboard == null)
                return;
            Score[] scores = new Score[scoreDatas.Length];
            for (int i = 0; i < scoreDatas.Length; ++i)
                scores[i] = scoreDatas[i].ToScore();
            m_GenericLeaderboard.SetScores(scores);
        }

        [RequiredByNativeCode]
        internal void SetLocalScore(GcScoreData scoreData)
        {
            if (m_GenericLeaderboard != null)
                m_GenericLeaderboard.SetLocalUserScore(scoreData.ToScore());
        }

        [RequiredByNativeCode]
        internal void SetMaxRange(uint maxRange)
        {
            if (m_GenericLeaderboard != null)
                m_GenericLeaderboard.SetMaxRange(maxRange);
        }

        [RequiredByNativeCode]
        internal void SetTitle(string title)
        {
            if (m_GenericLeaderboard != null)
                m_GenericLeaderboard.SetTitle(title);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void Internal_LoadScores(string category, int from, int count, int userScope, int timeScope);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void Internal_LoadScoresWithUsers(string category, int timeScope, string[] userIDs);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern bool Loading();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void Dispose();
    }
}
