using System;
using System.Globalization;
using VuzerAroved;

namespace AppUI
{
    // The tween component's value texts. Numbers are read in the invariant culture whatever the
    // process locale: under a French locale the runtime would read "0.5" as 5 and split "(x,y)"
    // differently. Each Try form answers false for a text that is not its type; nothing throws.
    public static class TweenTextParser
    {
        const NumberStyles Number = NumberStyles.Float;

        public static bool TryFloat(string text, out float value)
        {
            return float.TryParse(text == null ? null : text.Trim(), Number, CultureInfo.InvariantCulture, out value);
        }

        public static bool TryInt(string text, out int value)
        {
            return int.TryParse(text == null ? null : text.Trim(), NumberStyles.Integer, CultureInfo.InvariantCulture, out value);
        }

        public static bool TryBool(string text, out bool value)
        {
            return bool.TryParse(text == null ? null : text.Trim(), out value);
        }

        // "(x,y,...)": the first and last characters dropped, the rest split at each comma.
        static string[] Parts(string text)
        {
            if (text == null || text.Length < 2)
                return null;
            return text.Substring(1, text.Length - 2).Split(',');
        }

        static bool TryComponents(string text, int count, out float[] values)
        {
            values = new float[count];
            string[] parts = Parts(text);
            if (parts == null || parts.Length < count)
                return false;
            for (int i = 0; i < count; i++)
            {
                if (!TryFloat(parts[i], out values[i]))
                    return false;
            }
            return true;
        }

        public static bool TryVector2(string text, out Vector2 value)
        {
            float[] v;
            bool read = TryComponents(text, 2, out v);
            value = new Vector2(v[0], v[1]);
            return read;
        }

        public static bool TryVector3(string text, out Vector3 value)
        {
            float[] v;
            bool read = TryComponents(text, 3, out v);
            value = new Vector3(v[0], v[1], v[2]);
            return read;
        }

        public static bool TryQuaternion(string text, out Quaternion value)
        {
            Vector3 euler;
            bool read = TryVector3(text, out euler);
            value = Quaternion.Euler(euler);
            return read;
        }

        // Never fails: a part that does not read gives 0, a count other than four gives white.
        public static Color ParseColor(string text)
        {
            string[] parts = Parts((text ?? string.Empty).Replace(AppUiTexts.ColorPrefix, string.Empty));
            if (parts == null || parts.Length != 4)
                return Color.white;
            float[] c = new float[4];
            for (int i = 0; i < 4; i++)
            {
                if (!TryFloat(parts[i], out c[i]))
                    c[i] = 0f;
            }
            return new Color(c[0], c[1], c[2], c[3]);
        }

        public static Vector2 ParseVector2(string text) { Vector2 v; TryVector2(text, out v); return v; }
        public static Vector3 ParseVector3(string text) { Vector3 v; TryVector3(text, out v); return v; }
        public static Quaternion ParseQuaternion(string text) { Quaternion q; TryQuaternion(text, out q); return q; }
    }
}
