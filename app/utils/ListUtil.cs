using System.Collections.Generic;
using System.Text;
using AudioKit;

namespace App
{
    public static class ListUtil
    {
        // Only the elements of `list` are looked for: `other` may hold more.
        public static bool ValidateIsListIdentical(List<int> list, List<int> other)
        {
            foreach (int element in list)
                if (!other.Contains(element))
                    return false;
            return true;
        }

        public static string ListToString<T>(List<T> list)
        {
            List<string> texts = new List<string>(list.Count);
            foreach (T element in list)
                texts.Add(element == null ? string.Empty : element.ToString());
            return Bracket(texts);
        }

        // A control character is written as its code, so a dump shows what an unprintable one was.
        public static string CharListToString(List<char> list)
        {
            List<string> texts = new List<string>(list.Count);
            foreach (char c in list)
                texts.Add(c < 32 ? string.Format(UtilTexts.ControlCharacterCode, (int)c) : c.ToString());
            return Bracket(texts);
        }

        // The sound menus' order: a missing item first, then the names ignoring case, compared by
        // character code (the invariant lower case, so the order is the same in every locale).
        public static int SortSoundsAlphabetically(AudioItem a, AudioItem b)
        {
            if (a == null || b == null)
                return a == null ? (b == null ? 0 : -1) : 1;
            return string.CompareOrdinal(Lower(a.Name), Lower(b.Name));
        }

        static string Lower(string name) { return name == null ? string.Empty : name.ToLowerInvariant(); }

        static string Bracket(List<string> texts)
        {
            StringBuilder text = new StringBuilder(UtilTexts.ListOpen);
            text.Append(string.Join(UtilTexts.ListSeparator, texts.ToArray()));
            return text.Append(UtilTexts.ListClose).ToString();
        }
    }
}
