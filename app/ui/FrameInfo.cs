using System;
using System.Collections.Generic;

namespace AppUI
{
    // One flip-book frame: the atlas sprite shown, the event ticks it lasts before the animation
    // moves on, and the messages of those ticks.
    [Serializable]
    public class FrameInfo
    {
        public string SpriteName = string.Empty;
        public int Repeat = 1;
        public List<SpriteInfo> Events = new List<SpriteInfo>();
    }
}
