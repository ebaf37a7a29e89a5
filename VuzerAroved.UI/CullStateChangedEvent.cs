using System;
using VuzerAroved.Events;

namespace VuzerAroved.UI
{
    [Serializable]
    public class CullStateChangedEvent : DerudEvent<bool>
    {
    }
}
