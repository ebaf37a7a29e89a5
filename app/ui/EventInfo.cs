using System;
using VuzerAroved;

namespace AppUI
{
    // One message of a sprite-animation tick: the method name sent to the receiver.
    [Serializable]
    public class EventInfo
    {
        public GameObject Receiver;
        public string Message = string.Empty;

        public EventInfo() { }

        public EventInfo(GameObject receiver, string message)
        {
            Receiver = receiver;
            Message = message;
        }
    }
}
