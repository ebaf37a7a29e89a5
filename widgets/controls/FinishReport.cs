using System.Collections.Generic;
using VuzerAroved;

// How the animation and tween players report their end: the finish delegates, then the legacy
// message to the receiver, with the player's own `current` naming it meanwhile.
internal static class FinishReport
{
    // A finish while another player of the kind runs its delegates stays silent (false).
    // `current` is cleared even when a delegate throws (the engine logs it and goes on), or
    // every later finish of that kind would be skipped.
    public static bool Run<T>(ref T current, T player, List<EventDelegate> onFinished, GameObject eventReceiver,
                              string callWhenFinished) where T : class
    {
        if (current != null)
            return false;
        current = player;
        try
        {
            EventDelegate.Execute(onFinished);
            if (eventReceiver != null && !string.IsNullOrEmpty(callWhenFinished))
                eventReceiver.SendMessage(callWhenFinished, SendMessageOptions.DontRequireReceiver);
        }
        finally
        {
            current = null;
        }
        return true;
    }
}
