using System.Collections.Generic;

namespace DerudTesting.Events
{
    // What the listeners of a test were called with, in call order.
    public static class EventJournal
    {
        static readonly List<string> s_Entries = new List<string>();

        public static void Clear()
        {
            s_Entries.Clear();
        }

        public static void Add(string entry)
        {
            s_Entries.Add(entry);
        }

        public static string Joined
        {
            get { return string.Join(",", s_Entries.ToArray()); }
        }
    }
}
