using VuzerAroved;

// Interface sounds at the user's volume, kept in the preferences. The listener that plays them
// is found or made on first use and searched again when it has gone or become inactive.
public static partial class WidgetTools
{
    // Quieter than this is not played at all.
    const float AudibleVolume = 0.01f;

    static AudioListener mListener;
    static bool mLoaded = false;
    static float mGlobalVolume = 1f;

    // Read from the preferences once; written back on every change.
    public static float soundVolume
    {
        get
        {
            if (!mLoaded)
            {
                mLoaded = true;
                mGlobalVolume = PlayerPrefs.GetFloat(WidgetCoreTexts.SoundVolumeKey, 1f);
            }
            return mGlobalVolume;
        }
        set
        {
            if (mGlobalVolume != value)
            {
                mLoaded = true;
                mGlobalVolume = value;
                PlayerPrefs.SetFloat(WidgetCoreTexts.SoundVolumeKey, value);
            }
        }
    }

    public static AudioSource PlaySound(AudioClip clip)
    {
        return PlaySound(clip, 1f, 1f);
    }

    public static AudioSource PlaySound(AudioClip clip, float volume)
    {
        return PlaySound(clip, volume, 1f);
    }

    public static AudioSource PlaySound(AudioClip clip, float volume, float pitch)
    {
        volume *= soundVolume;
        if (clip == null || volume <= AudibleVolume)
            return null;
        if (mListener == null || !GetActive(mListener))
            FindListener();
        if (mListener == null || !mListener.enabled || !GetActive(mListener.gameObject))
            return null;
        AudioSource source = AddMissingComponent<AudioSource>(mListener.gameObject);
        source.pitch = pitch;
        source.PlayOneShot(clip, volume);
        return source;
    }

    // An old listener that is merely inactive stays; then nothing plays.
    static void FindListener()
    {
        AudioListener[] listeners = FindActive<AudioListener>();
        if (listeners != null)
        {
            for (int i = 0; i < listeners.Length; ++i)
            {
                if (GetActive(listeners[i]))
                {
                    mListener = listeners[i];
                    return;
                }
            }
        }
        if (mListener != null)
            return;
        Camera cam = Camera.main;
        if (cam == null)
        {
            Camera[] cameras = FindActive<Camera>();
            if (cameras.Length > 0)
                cam = cameras[0];
        }
        if (cam != null)
            mListener = cam.gameObject.AddComponent<AudioListener>();
    }
}
