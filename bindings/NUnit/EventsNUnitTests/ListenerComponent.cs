using VuzerAroved;

namespace DerudTesting.Events
{
    // The engine-object target of stored and runtime listeners.
    public class ListenerComponent : ListenerBase
    {
        public string label = "";

        public void OnVoid()
        {
            EventJournal.Add(label + "void");
        }

        public void OnInt(int value)
        {
            EventJournal.Add(label + "int:" + value);
        }

        public void OnFloat(float value)
        {
            EventJournal.Add(label + "float:" + value);
        }

        public void OnString(string value)
        {
            EventJournal.Add(label + "string:" + (value ?? "null"));
        }

        public void OnBool(bool value)
        {
            EventJournal.Add(label + "bool:" + value);
        }

        public void OnObject(Object value)
        {
            EventJournal.Add(label + "object:" + (value == null ? "null" : value.GetInstanceID().ToString()));
        }

        public void OnListener(ListenerComponent value)
        {
            EventJournal.Add(label + "listener:" + ((object)value == null ? "null" : value.GetInstanceID().ToString()));
        }

        public void OnTwo(string first, string second)
        {
            EventJournal.Add(label + "two:" + first + "+" + second);
        }

        // Takes a float: an int lookup finds it by widening, but it cannot become an int listener.
        public void OnWidened(float value)
        {
            EventJournal.Add(label + "widened:" + value);
        }

        // Two overloads that an int lookup matches equally well.
        public void OnAmbiguous(long value)
        {
            EventJournal.Add(label + "long:" + value);
        }

        public void OnAmbiguous(double value)
        {
            EventJournal.Add(label + "double:" + value);
        }

        public void OnNumber(object value)
        {
            EventJournal.Add("derived-object:" + value);
        }

        void OnPrivate()
        {
            EventJournal.Add(label + "private");
        }

        public static void OnStatic()
        {
            EventJournal.Add("static");
        }

        public void Throw()
        {
            EventJournal.Add(label + "throw");
            throw new System.InvalidOperationException("from a listener");
        }
    }
}
