namespace TolvarEngine.MovieClip
{
    // Events found inside the parallel phase wait in per-thread queues for the main thread.
    public partial class MovieClipSystem
    {
        public void AddFrameEvent(ushort skeletonId, string name, FrameEventHandler handler)
        {
            if (Updating)
                frameEventQueues[workerIndex].Add(skeletonId, name, handler);
            else
                handler(skeletons[skeletonId], name);
        }

        public void AddInternalEvent(ushort skeletonId, EventHandler handler)
        {
            if (Ticking)
                internalEventQueues[workerIndex].Add(skeletonId, handler);
            else
                handler(skeletons[skeletonId]);
        }

        // Queue order: workers first, the main thread's queue last. A record whose skeleton
        // was deleted before delivery is skipped.
        public void TriggerEvents()
        {
            for (int q = 0; q < frameEventQueues.Length; q++)
            {
                for (int j = 0; j < frameEventQueues[q].count; j++)
                {
                    FrameEvent e = frameEventQueues[q].events[j];
                    MovieClipSkeleton c = skeletons[e.skeletonId];
                    if (c != null)
                        e.handler(c, e.name);
                }
                frameEventQueues[q].count = 0;
            }
        }

        public void TriggerInternalEvents()
        {
            for (int q = 0; q < internalEventQueues.Length; q++)
            {
                for (int j = 0; j < internalEventQueues[q].count; j++)
                {
                    InternalFrameEvent e = internalEventQueues[q].events[j];
                    MovieClipSkeleton c = skeletons[e.skeletonId];
                    if (c != null)
                        e.handler(c);
                }
                internalEventQueues[q].count = 0;
            }
        }

        public int FrameQueueCapacity(int queue)
        {
            FrameEvent[] events = frameEventQueues[queue].events;
            return events == null ? 0 : events.Length;
        }

        public int QueueCount { get { return frameEventQueues.Length; } }
    }
}
