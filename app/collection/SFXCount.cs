using System.Collections.Generic;
using AppMovie;
using AppSound;

namespace AppCollection
{
    // How often each bank sound is used by the movie's frames; frames that cannot be loaded are
    // left out.
    public class SFXCount : MetricAttribute
    {
        public Dictionary<string, int> RetrieveMetric(int movieId)
        {
            Dictionary<string, int> counts = new Dictionary<string, int>();
            MovieSave movie = MetricMovies.Movie(movieId);
            if (movie == null || movie.FrameIdList == null || movie.FrameIdList.Count == 0)
                return counts;
            for (int i = 0; i < movie.FrameIdList.Count; ++i)
            {
                FrameSave frame = MetricMovies.Frame(movie.FrameIdList[i]);
                if (frame == null || frame.AudioType != EAudioType.QuarrowSound)
                    continue;
                string path = frame.AudioPath ?? string.Empty;
                int count;
                counts.TryGetValue(path, out count);
                counts[path] = count + 1;
            }
            return counts;
        }

        public override object Evaluate(int movieId) { return RetrieveMetric(movieId); }
    }
}
