using System;
using VuzerAroved;

namespace DerudTests
{
    // Layer masks and layer names for the native tests (the tests install the tag manager).
    public static class LayerProbe
    {
        public static float[] Run(string op, float[] a)
        {
            switch (op)
            {
                // int -> LayerMask -> int, and value written then read
                case "Implicit":
                {
                    LayerMask mask = (int)a[0];
                    int back = mask;
                    LayerMask other = new LayerMask();
                    other.value = (int)a[1];
                    return new float[] { back, mask.value, other, other.value };
                }
            }
            throw new ArgumentException("unknown probe " + op);
        }

        // "NameToLayer": the text is the name ("<null>" passes null); "LayerToName": a[0] is the
        // layer; "GetMask": the names separated by '|' (no text: an empty array; "<null>": a
        // null array).
        public static string Text(string op, float[] a, string text)
        {
            try
            {
                switch (op)
                {
                    case "NameToLayer": return LayerMask.NameToLayer(text == "<null>" ? null : text).ToString();
                    case "LayerToName": { string name = LayerMask.LayerToName((int)a[0]); return name == null ? "<null>" : "[" + name + "]"; }
                    case "GetMask":
                    {
                        string[] names = text == "<null>" ? null : text.Length == 0 ? new string[0] : text.Split('|');
                        return LayerMask.GetMask(names).ToString();
                    }
                }
                return "unknown probe " + op;
            }
            catch (Exception e)
            {
                return e.GetType().Name;
            }
        }
    }
}
