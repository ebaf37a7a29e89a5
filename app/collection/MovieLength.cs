namespace AppCollection
{
    // The movie's duration in seconds; 0 when the movie cannot be loaded.
    public class MovieLength : MetricAttribute
    {
        public float RetrieveMetric(int movieId)
        {
            AppMovie.MovieSave movie = MetricMovies.Movie(movieId);
            return movie == null ? 0f : movie.Duration;
        }

        public override object Evaluate(int movieId) { return RetrieveMetric(movieId); }
    }
}
