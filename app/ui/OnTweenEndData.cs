using System;
using VuzerAroved;

namespace AppUI
{
    // One action at the end of a tween's run: type 1 plays the tween named Name of the same
    // component from its start; type 2 sends the message Name to Target; other types do nothing.
    [Serializable]
    public class OnTweenEndData
    {
        public const int PlayTween = 1;
        public const int SendMessage = 2;

        public int Type;
        public string Name = string.Empty;
        public GameObject Target;
    }
}
