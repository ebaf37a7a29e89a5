using System;
using System.Runtime.CompilerServices;

namespace DerudTesting
{
    // Engine services for the download suites: downloads served from memory in place of the web
    // layer (done when created; unknown URLs fail with "404 Not Found"; cached ones go into the
    // download cache), and what the last download was asked to send. Main thread only. Switching
    // them off puts back the downloads that were there before (the platform's, as the player has
    // them, unless a test put in others).
    public static partial class Engine
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseMemoryDownloads(bool on);

        // No downloads at all while on (a WWW then has no download behind it); off puts back
        // what was there before.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseNoDownloads(bool on);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ServeDownload(string url, byte[] body);

        // A held URL's downloads run, with nothing received, until it is let go (held false).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void HoldDownload(string url, bool held);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string LastDownloadHeaders();

        // -1 when no body was given.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern long LastDownloadPostLength();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int DownloadsStarted();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int LiveDownloads();
    }
}
