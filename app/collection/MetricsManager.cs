using App;
using TolvarEngine;

namespace AppCollection
{
    // Follows a few app events and evaluates the usage metrics they call for. The values are
    // neither kept nor sent: apart from one log line per event, an evaluation only fills the
    // movie and frame caches with what it loads. Main thread.
    public class MetricsManager : MonoSingleton<MetricsManager>
    {
        // The last values evaluated, for whoever inspects a run (tests, the cheat console).
        public object LastMovieLength, LastFilterUsed, LastMusicUsed, LastSfxCount, LastWishlisted;

        protected override void Init()
        {
            CollectionLog.Log.Info(MetricTexts.Started);
            Messenger.AddListener<int>(EBroadcastMessage.MovieRenderCompleted.ToString(), OnMovieRenderCompleted);
            Messenger.AddListener(EBroadcastMessage.CollectionSaved.ToString(), OnCollectionSaved);
            Messenger.AddListener(EBroadcastMessage.MovieCreated.ToString(), OnMovieCreated);
            Messenger.AddListener<int>(EBroadcastMessage.MovieDeleted.ToString(), OnMovieDeleted);
            Messenger.AddListener(EBroadcastMessage.CustomSoundsSaved.ToString(), OnCustomSoundCreated);
        }

        new void OnDestroy()
        {
            Messenger.RemoveListener<int>(EBroadcastMessage.MovieRenderCompleted.ToString(), OnMovieRenderCompleted);
            Messenger.RemoveListener(EBroadcastMessage.CollectionSaved.ToString(), OnCollectionSaved);
            Messenger.RemoveListener(EBroadcastMessage.MovieCreated.ToString(), OnMovieCreated);
            Messenger.RemoveListener<int>(EBroadcastMessage.MovieDeleted.ToString(), OnMovieDeleted);
            Messenger.RemoveListener(EBroadcastMessage.CustomSoundsSaved.ToString(), OnCustomSoundCreated);
            base.OnDestroy();
        }

        public static object Evaluate(EMetric metric, int movieId)
        {
            MetricAttribute record = EnumUtil.GetAttribute<MetricAttribute>(metric);
            return record == null ? null : record.Evaluate(movieId);
        }

        public void OnMovieRenderCompleted(int id)
        {
            CollectionLog.Log.InfoFormat(MetricTexts.MovieRenderCompleted, id);
            LastMovieLength = Evaluate(EMetric.EXPORTED_MOVIE_LENGTH, id);
            LastFilterUsed = Evaluate(EMetric.FILTERS_USED, id);
            LastMusicUsed = Evaluate(EMetric.MUSIC_USED, id);
            LastSfxCount = Evaluate(EMetric.SFX_COUNT, id);
        }

        public void OnCollectionSaved()
        {
            CollectionLog.Log.Info(MetricTexts.CollectionSaved);
            LastWishlisted = Evaluate(EMetric.MINIATURES_WISHLISTED, 0);
        }

        public void OnMovieCreated() { CollectionLog.Log.Info(MetricTexts.MovieCreated); }

        public void OnMovieDeleted(int id) { CollectionLog.Log.InfoFormat(MetricTexts.MovieDeleted, id); }

        public void OnCustomSoundCreated() { CollectionLog.Log.Info(MetricTexts.CustomSoundCreated); }
    }
}
