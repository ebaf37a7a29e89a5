using System;
using System.Collections.Generic;

namespace AppUI
{
    // One named flip-book animation: ticks per second, looping and play mode.
    [Serializable]
    public class OptionAnimation
    {
        public const int Forward = 0;
        public const int PingPong = 1;
        public const int Reverse = 2;

        public int FramesPerSecond = 30;
        public bool Loop;
        public int PlayMode = Forward;
        public List<FrameInfo> Frames = new List<FrameInfo>();
    }
}
