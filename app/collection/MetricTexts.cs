namespace AppCollection
{
    public static class MetricTexts
    {
        public const string Started = "Metrics: started.";
        public const string MovieRenderCompleted = "Metrics: movie {0} rendered.";
        public const string CollectionSaved = "Metrics: collection saved.";
        public const string MovieCreated = "Metrics: movie created.";
        public const string MovieDeleted = "Metrics: movie {0} deleted.";
        public const string CustomSoundCreated = "Metrics: custom sound saved.";
        public const string MovieSkipped = "Metrics: movie {0} could not be loaded and is left out.";
        public const string FrameSkipped = "Metrics: frame {0} could not be loaded and is left out.";
    }
}
