namespace TolvarEngine.MovieClip
{
    // What the per-skeleton evaluation needs of the animation system. MovieClipSystem is the
    // one real host; the evaluation may run on a worker, so a host queues what it cannot do
    // on the calling thread.
    public interface IMovieClipHost
    {
        // A bone reached a key frame: display, draw order and the frame's action.
        void ArriveAtFrame(ref Joint joint, FrameData frame);
        void AddFrameEvent(ushort skeletonId, string name, FrameEventHandler handler);
        void AddInternalEvent(ushort skeletonId, EventHandler handler);
        void DisableSkeleton(ushort skeletonId);
    }
}
