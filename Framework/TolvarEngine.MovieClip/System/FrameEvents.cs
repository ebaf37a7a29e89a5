namespace TolvarEngine.MovieClip
{
    public delegate void EventHandler(MovieClipSkeleton skeleton);
    public delegate void FrameEventHandler(MovieClipSkeleton skeleton, string name);

    public struct FrameEvent
    {
        public FrameEventHandler handler;
        public ushort skeletonId;
        public string name;
    }

    public struct InternalFrameEvent
    {
        public EventHandler handler;
        public ushort skeletonId;
    }

    // One thread's queue: written only by the thread that owns it, delivered on the main thread.
    public struct FrameEvents
    {
        public const int Step = 64;
        public FrameEvent[] events;
        public int count;

        public int Add(ushort skeletonId, string name, FrameEventHandler handler)
        {
            if (events == null || events.Length == 0)
                events = new FrameEvent[Step];
            else if (count == events.Length)
                System.Array.Resize(ref events, events.Length + Step);
            events[count].handler = handler;
            events[count].skeletonId = skeletonId;
            events[count].name = name;
            return ++count;
        }
    }

    public struct InternalFrameEvents
    {
        public InternalFrameEvent[] events;
        public int count;

        public int Add(ushort skeletonId, EventHandler handler)
        {
            if (events == null || events.Length == 0)
                events = new InternalFrameEvent[FrameEvents.Step];
            else if (count == events.Length)
                System.Array.Resize(ref events, events.Length + FrameEvents.Step);
            events[count].handler = handler;
            events[count].skeletonId = skeletonId;
            return ++count;
        }
    }
}
