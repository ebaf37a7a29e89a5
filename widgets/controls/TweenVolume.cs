using VuzerAroved;
using Debug = TolvarEngine.Debug;

// Tweens the volume of the audio source on the object; the source plays only while its volume
// is above 0.01. Without a source the tween logs an error and disables itself.
public class TweenVolume : UITweenerOf<float>
{
    AudioSource mSource;

    public TweenVolume() : base(1f) { }

    public AudioSource audioSource
    {
        get
        {
            if (mSource == null)
            {
                mSource = GetComponent<AudioSource>();
                if (mSource == null)
                {
                    Debug.LogError(WidgetMotionTexts.MissingAudioSourceError, this);
                    enabled = false;
                }
            }
            return mSource;
        }
    }

    public float volume
    {
        get { return value; }
        set { this.value = value; }
    }

    public override float value
    {
        get { return audioSource != null ? mSource.volume : 0f; }
        set
        {
            if (audioSource != null)
                mSource.volume = value;
        }
    }

    protected override void OnUpdate(float factor, bool isFinished)
    {
        value = from * (1f - factor) + to * factor;
        if (mSource != null)
            mSource.enabled = mSource.volume > 0.01f;
    }

    // A duration of 0 or less sets the target volume at once, as every other tween's Begin
    // ends: the sample Begin<T> takes alone runs before from and to are set, and would leave the
    // volume of the tween before.
    public static TweenVolume Begin(GameObject go, float duration, float targetVolume)
    {
        return Begin<TweenVolume>(go, duration, targetVolume);
    }
}
