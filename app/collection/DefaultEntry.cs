using System;
using VuzerAroved;

namespace AppCollection
{
    // What a catalogue display shows when the catalogue has nothing for it.
    [Serializable]
    public class DefaultEntry
    {
        public Texture image;
        public string text;
    }
}
