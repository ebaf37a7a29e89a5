namespace AppCollection
{
    // The movie's colour filter id; 0 when the movie cannot be loaded.
    public class FilterUsed : MetricAttribute
    {
        public int RetrieveMetric(int movieId)
        {
            AppMovie.MovieSave movie = MetricMovies.Movie(movieId);
            return movie == null ? 0 : movie.Filter;
        }

        public override object Evaluate(int movieId) { return RetrieveMetric(movieId); }
    }
}
