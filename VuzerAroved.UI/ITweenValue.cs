namespace VuzerAroved.UI.CoroutineTween
{
    // A tween record as its runner sees it.
    public interface ITweenValue
    {
        void TweenValue(float floatPercentage);

        bool ignoreTimeScale { get; }

        float duration { get; }

        bool ValidTarget();
    }
}
