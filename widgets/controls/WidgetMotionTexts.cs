// The fixed texts of the toolkit's tweens, springs and animation triggers.
public static class WidgetMotionTexts
{
    // TweenVolume's error, logged with the tween as context when its object has no audio source.
    public const string MissingAudioSourceError = "TweenVolume needs an AudioSource on its object to change the volume";
}
