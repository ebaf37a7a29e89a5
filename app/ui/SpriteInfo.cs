using System;
using System.Collections.Generic;

namespace AppUI
{
    // The messages sent at one tick (0 .. Repeat − 1) of a sprite-animation frame.
    [Serializable]
    public class SpriteInfo
    {
        public int Tick;
        public List<EventInfo> EventList = new List<EventInfo>();

        public SpriteInfo() { }

        // The list is shared with the original.
        public SpriteInfo(SpriteInfo other)
        {
            Tick = other.Tick;
            EventList = other.EventList;
        }

        public SpriteInfo(int tick, List<EventInfo> eventList)
        {
            Tick = tick;
            EventList = eventList;
        }
    }
}
