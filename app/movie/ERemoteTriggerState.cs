using App;

namespace AppMovie
{
    // The self-timer modes of the capture screen: the delay before the shot, the second from
    // which a warning sounds, and whether the timer starts again after each shot.
    public enum ERemoteTriggerState
    {
        OFF = 0,
        [FloatValue(3f)]
        TIME_A = 1,
        [FloatValue(10f), IntValue(5), BoolValue(true)]
        TIME_B = 2,
    }
}
