using AppMovie;

namespace AppCollection
{
    // The movie and frame loads of the metrics: one that fails is logged and skipped, so an
    // evaluation never stops on damaged project data.
    static class MetricMovies
    {
        public static MovieSave Movie(int movieId)
        {
            MovieSave movie = MovieManager.IsInstantiated ? MovieManager.Instance.LoadMovieById(movieId) : null;
            if (movie == null)
                CollectionLog.Log.WarnFormat(MetricTexts.MovieSkipped, movieId);
            return movie;
        }

        public static FrameSave Frame(int frameId)
        {
            FrameSave frame = FrameManager.IsInstantiated ? FrameManager.Instance.LoadFrameById(frameId) : null;
            if (frame == null)
                CollectionLog.Log.WarnFormat(MetricTexts.FrameSkipped, frameId);
            return frame;
        }
    }
}
