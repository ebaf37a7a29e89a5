using System;

namespace DerudTesting
{
    public static partial class Engine
    {
        // Runs `frame` until the condition holds or `limit` frames have run, and answers the
        // condition. The conditions tests wait on are met by the download, encoder and save
        // threads: past a thousand frames each frame gives the CPU away, so a loaded machine's
        // main thread does not starve the threads it waits for, and the limit is far beyond any
        // machine's speed (it only ends a test whose condition never comes).
        public static bool FramesUntil(Func<bool> condition, Action frame, int limit = 100000)
        {
            for (int frames = 0; frames < limit && !condition(); ++frames)
            {
                frame();
                if (frames >= 1000)
                    System.Threading.Thread.Sleep(1);
            }
            return condition();
        }
    }
}
