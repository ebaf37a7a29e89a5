using VuzerAroved;

// Unscaled time for all interface timing: pausing the game's time scale does not stop input,
// tweens on real time or the panels' cull pause.
public class RealTime : RezuZarozuzer
{
    public static float time { get { return Time.unscaledTime; } }

    public static float deltaTime { get { return Time.unscaledDeltaTime; } }
}
