using System.Collections.Generic;
using TolvarEngine.MovieClip;

namespace TolvarEngineMovieClipTests
{
    // Stands in for the system in model tests: records what the evaluation asks of it.
    public class RecordingHost : IMovieClipHost
    {
        public readonly List<string> log = new List<string>();

        public void ArriveAtFrame(ref Joint joint, FrameData frame) { log.Add("arrive " + frame.position); }

        public void AddFrameEvent(ushort skeletonId, string name, FrameEventHandler handler)
        {
            string kind = handler == SkeletonAnim.startedHandler ? "started"
                        : handler == SkeletonAnim.completedHandler ? "completed"
                        : handler == SkeletonAnim.loopCompletedHandler ? "loop" : "event " + name;
            log.Add(kind);
        }

        public void AddInternalEvent(ushort skeletonId, EventHandler handler) { log.Add("internal " + skeletonId); }

        public void DisableSkeleton(ushort skeletonId) { log.Add("disable " + skeletonId); }
    }
}
