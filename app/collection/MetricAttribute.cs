using System;

namespace AppCollection
{
    // The record a metric value carries: it computes the metric from the project data. The
    // argument is the movie id for movie metrics and ignored by the others.
    [AttributeUsage(AttributeTargets.Field)]
    public abstract class MetricAttribute : Attribute
    {
        public abstract object Evaluate(int movieId);
    }
}
