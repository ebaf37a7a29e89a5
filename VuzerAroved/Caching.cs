using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // One folder of the download cache (not for public use).
    [Obsolete("this API is not for public use.")]
    [UsedByNativeCode]
    public struct CacheIndex
    {
        public string name;
        public int bytesUsed;
        public int expires;
    }

    // The download cache that LoadFromCacheOrDownload fills: its space, limit, expiry, flags and
    // the versions it holds. Main thread only.
    public sealed class Caching
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool CleanCache();

        [Obsolete("this API is not for public use.")]
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool CleanNamedCache(string name);

        [Obsolete("This function is obsolete and has no effect.")]
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool DeleteFromCache(string url);

        [Obsolete("This function is obsolete and will always return -1. Use IsVersionCached instead.")]
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetVersionFromCache(string url);

        static Hash128 VersionHash(int version) { return new Hash128(0, 0, 0, (uint)version); }

        public static bool IsVersionCached(string url, int version) { return IsVersionCached(url, VersionHash(version)); }

        public static bool IsVersionCached(string url, Hash128 hash) { return INTERNAL_CALL_IsVersionCached(url, ref hash); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_IsVersionCached(string url, ref Hash128 hash);

        public static bool MarkAsUsed(string url, int version) { return MarkAsUsed(url, VersionHash(version)); }

        public static bool MarkAsUsed(string url, Hash128 hash) { return INTERNAL_CALL_MarkAsUsed(url, ref hash); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_MarkAsUsed(string url, ref Hash128 hash);

        public static void SetNoBackupFlag(string url, int version) { SetNoBackupFlag(url, VersionHash(version)); }

        public static void SetNoBackupFlag(string url, Hash128 hash) { INTERNAL_CALL_SetNoBackupFlag(url, ref hash); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetNoBackupFlag(string url, ref Hash128 hash);

        public static void ResetNoBackupFlag(string url, int version) { ResetNoBackupFlag(url, VersionHash(version)); }

        public static void ResetNoBackupFlag(string url, Hash128 hash) { INTERNAL_CALL_ResetNoBackupFlag(url, ref hash); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_ResetNoBackupFlag(string url, ref Hash128 hash);

#pragma warning disable 618
        [Obsolete("this API is not for public use.")]
        public static extern CacheIndex[] index
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }
#pragma warning restore 618

        public static extern long spaceFree
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern long spaceOccupied
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [Obsolete("Please use Caching.spaceFree instead")]
        public static extern long spaceAvailable
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [Obsolete("Please use Caching.spaceOccupied instead")]
        public static extern long spaceUsed
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern long maximumAvailableDiskSpace
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern int expirationDelay
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Declared again on Profiler: each class binds its own native calls, and the API gives the
        // classes no common base for these members.
        public static extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern bool compressionEnabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern bool ready
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }
    }
}
