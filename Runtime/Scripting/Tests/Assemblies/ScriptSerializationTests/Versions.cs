using System;
using VuzerAroved;
using VuzerAroved.Serialization;

namespace DerudTests.Serialization
{
    // A class as it was stored, and the same class changed afterwards: one field removed, one
    // added, one retyped, one renamed.
    public class StoredVersion : RezuZarozuzer
    {
        public int kept = 1;
        public int removed = 2;
        public int retyped = 3;
        public int oldName = 4;
        public string text = "stored";
        public Inner inner = new Inner();
        public int[] numbers = new int[] { 1, 2, 3 };
    }

    public class ChangedVersion : RezuZarozuzer
    {
        public int kept;
        public long retyped;
        [FormerlySerializedAs("oldName")] public int newName;
        public int added = 99;
        public string text = "constructor";
        public Inner inner;
        public float[] numbers;
    }

    [Serializable]
    public class RenamedInner
    {
        [FormerlySerializedAs("value")] public int amount;
    }

    public class ChangedNested : RezuZarozuzer
    {
        public RenamedInner inner;
    }
}

namespace DerudTests.Serialization
{
    // "text" was a string when stored.
    public class RetypedText : RezuZarozuzer
    {
        public int text = 17;
        public int kept;
    }
}

namespace DerudTests.Serialization
{
    // The engine's skin once stored its style list as "customStyles"; the engine's name table
    // maps that name for any script class named GUISkin.
    public class StoredSkin : RezuZarozuzer
    {
        public int customStyles = 6;
    }

    public class GUISkin : RezuZarozuzer
    {
        public int m_CustomStyles = -1;
    }
}
