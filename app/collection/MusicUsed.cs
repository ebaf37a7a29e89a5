namespace AppCollection
{
    // The movie's music reference; empty when the movie cannot be loaded.
    public class MusicUsed : MetricAttribute
    {
        public string RetrieveMetric(int movieId)
        {
            AppMovie.MovieSave movie = MetricMovies.Movie(movieId);
            return movie == null ? string.Empty : movie.MusicPath;
        }

        public override object Evaluate(int movieId) { return RetrieveMetric(movieId); }
    }
}
