using System;
using System.Reflection;
using VuzerAroved;

namespace DerudTests
{
    // Static probes over the script colour types and gradients: inputs as a flat float array,
    // results as floats (bools as 0 or 1) or text, so C++ tables can drive them.
    public static class ColorProbe
    {
        static Color C(float[] a, int i) { return new Color(a[i], a[i + 1], a[i + 2], a[i + 3]); }
        static Color32 C32(float[] a, int i) { return new Color32((byte)a[i], (byte)a[i + 1], (byte)a[i + 2], (byte)a[i + 3]); }
        static float[] F(Color c) { return new float[] { c.r, c.g, c.b, c.a }; }
        static float[] F(Color32 c) { return new float[] { c.r, c.g, c.b, c.a }; }
        static float[] F(params float[] f) { return f; }
        static float B(bool b) { return b ? 1f : 0f; }

        public static float[] Run(string op, float[] a)
        {
            switch (op)
            {
                case "C.ctor3": return F(new Color(a[0], a[1], a[2]));
                case "C.red": return F(Color.red);
                case "C.green": return F(Color.green);
                case "C.blue": return F(Color.blue);
                case "C.white": return F(Color.white);
                case "C.black": return F(Color.black);
                case "C.yellow": return F(Color.yellow);
                case "C.cyan": return F(Color.cyan);
                case "C.magenta": return F(Color.magenta);
                case "C.gray": return F(Color.gray);
                case "C.grey": return F(Color.grey);
                case "C.clear": return F(Color.clear);
                case "C.index": { Color c = C(a, 0); c[(int)a[4]] = a[5]; return F(c[0], c[1], c[2], c[3]); }
                case "C.==": return F(B(C(a, 0) == C(a, 4)), B(C(a, 0) != C(a, 4)), B(C(a, 0).Equals(C(a, 4))), B(C(a, 0).Equals((object)(Vector4)C(a, 4))));
                case "C.hash": return F(B(C(a, 0).GetHashCode() == ((Vector4)C(a, 0)).GetHashCode()));
                case "C.+": return F(C(a, 0) + C(a, 4));
                case "C.-": return F(C(a, 0) - C(a, 4));
                case "C.*C": return F(C(a, 0) * C(a, 4));
                case "C.*f": return F(C(a, 0) * a[4]);
                case "C.f*": return F(a[4] * C(a, 0));
                case "C./": return F(C(a, 0) / a[4]);
                case "C.Lerp": return F(Color.Lerp(C(a, 0), C(a, 4), a[8]));
                case "C.LerpUnclamped": return F(Color.LerpUnclamped(C(a, 0), C(a, 4), a[8]));
                case "C.RGBMultiplied": return F(C(a, 0).RGBMultiplied(a[4]));
                case "C.RGBMultipliedC": return F(C(a, 0).RGBMultiplied(C(a, 4)));
                case "C.AlphaMultiplied": return F(C(a, 0).AlphaMultiplied(a[4]));
                case "C.grayscale": return F(C(a, 0).grayscale);
                case "C.linear": return F(C(a, 0).linear);
                case "C.gamma": return F(C(a, 0).gamma);
                case "C.maxColorComponent": return F(C(a, 0).maxColorComponent);
                case "C.toV4": { Vector4 v = C(a, 0); return F(v.x, v.y, v.z, v.w); }
                case "C.fromV4": { Color c = new Vector4(a[0], a[1], a[2], a[3]); return F(c); }
                case "C.RGBToHSV": { float h, s, v; Color.RGBToHSV(C(a, 0), out h, out s, out v); return F(h, s, v); }
                case "C.HSVToRGB": return F(Color.HSVToRGB(a[0], a[1], a[2]));
                case "C.HSVToRGBhdr": return F(Color.HSVToRGB(a[0], a[1], a[2], a[3] != 0f));
                case "C32.fromColor": { Color32 c = C(a, 0); return F(c); }
                case "C32.toColor": { Color c = C32(a, 0); return F(c); }
                case "C32.Lerp": return F(Color32.Lerp(C32(a, 0), C32(a, 4), a[8]));
                case "C32.LerpUnclamped": return F(Color32.LerpUnclamped(C32(a, 0), C32(a, 4), a[8]));
                case "G.Evaluate": return Evaluate(a);
                case "G.colorKeys": return ReadColorKeys(Build(a));
                case "G.alphaKeys": return ReadAlphaKeys(Build(a));
                case "G.setColorKeys": return SetThenRead(a, 0);
                case "G.setAlphaKeys": return SetThenRead(a, 1);
            }
            throw new ArgumentException("unknown probe " + op);
        }

        // Layout of a gradient description: colour-key count (-1: a null array), that many
        // (r, g, b, a, time) records, alpha-key count (-1: null), that many (alpha, time)
        // records.
        static GradientColorKey[] ColorKeys(float[] a, ref int i)
        {
            int n = (int)a[i++];
            if (n < 0)
                return null;
            GradientColorKey[] keys = new GradientColorKey[n];
            for (int k = 0; k < n; k++, i += 5)
                keys[k] = new GradientColorKey(C(a, i), a[i + 4]);
            return keys;
        }

        static GradientAlphaKey[] AlphaKeys(float[] a, ref int i)
        {
            int n = (int)a[i++];
            if (n < 0)
                return null;
            GradientAlphaKey[] keys = new GradientAlphaKey[n];
            for (int k = 0; k < n; k++, i += 2)
                keys[k] = new GradientAlphaKey(a[i], a[i + 1]);
            return keys;
        }

        // A gradient with SetKeys of the description (an empty description, or one that starts
        // with -2, leaves the new gradient as it is).
        static Gradient Build(float[] a)
        {
            int next;
            return Build(a, out next);
        }

        static Gradient Build(float[] a, out int next)
        {
            Gradient g = new Gradient();
            int i = 0;
            if (a.Length > 0 && a[0] == -2f)
                i = 1;
            else if (a.Length > 0)
            {
                GradientColorKey[] c = ColorKeys(a, ref i);
                GradientAlphaKey[] al = AlphaKeys(a, ref i);
                g.SetKeys(c, al);
            }
            next = i;
            return g;
        }

        // The description, then the times to evaluate at; the colours one after another.
        static float[] Evaluate(float[] a)
        {
            int i;
            Gradient g = Build(a, out i);
            float[] result = new float[(a.Length - i) * 4];
            for (int k = 0; i < a.Length; i++, k += 4)
            {
                Color c = g.Evaluate(a[i]);
                result[k] = c.r;
                result[k + 1] = c.g;
                result[k + 2] = c.b;
                result[k + 3] = c.a;
            }
            return result;
        }

        static float[] ReadColorKeys(Gradient g)
        {
            GradientColorKey[] keys = g.colorKeys;
            float[] result = new float[keys.Length * 5];
            for (int k = 0; k < keys.Length; k++)
            {
                result[k * 5] = keys[k].color.r;
                result[k * 5 + 1] = keys[k].color.g;
                result[k * 5 + 2] = keys[k].color.b;
                result[k * 5 + 3] = keys[k].color.a;
                result[k * 5 + 4] = keys[k].time;
            }
            return result;
        }

        static float[] ReadAlphaKeys(Gradient g)
        {
            GradientAlphaKey[] keys = g.alphaKeys;
            float[] result = new float[keys.Length * 2];
            for (int k = 0; k < keys.Length; k++)
            {
                result[k * 2] = keys[k].alpha;
                result[k * 2 + 1] = keys[k].time;
            }
            return result;
        }

        // A new gradient, then only the colour (which 0) or alpha (which 1) keys assigned through
        // the property from a key list in the description's form; the same kind read back.
        static float[] SetThenRead(float[] a, int which)
        {
            Gradient g = new Gradient();
            int i = 0;
            if (which == 0)
            {
                g.colorKeys = ColorKeys(a, ref i);
                return ReadColorKeys(g);
            }
            g.alphaKeys = AlphaKeys(a, ref i);
            return ReadAlphaKeys(g);
        }

        public static string Text(string op, float[] a, string s)
        {
            try
            {
                switch (op)
                {
                    case "C.ToString": return s == null ? C(a, 0).ToString() : C(a, 0).ToString(s);
                    case "C32.ToString": return s == null ? C32(a, 0).ToString() : C32(a, 0).ToString(s);
                    case "C.index.get": return C(a, 0)[(int)a[4]].ToString();
                    case "C.index.set": { Color c = C(a, 0); c[(int)a[4]] = 1f; return c.ToString(); }
                    case "Html.Parse":
                    {
                        Color c;
                        bool ok = ColorUtility.TryParseHtmlString(s, out c);
                        return (ok ? "ok " : "fail ") + c.ToString("R");
                    }
                    case "Html.Parse32":
                    {
                        object[] args = new object[] { s, new Color32(1, 2, 3, 4) };
                        bool ok = (bool)typeof(ColorUtility).GetMethod("DoTryParseHtmlColor", BindingFlags.Static | BindingFlags.NonPublic).Invoke(null, args);
                        return (ok ? "ok " : "fail ") + ((Color32)args[1]).ToString();
                    }
                    case "Html.RGB": return ColorUtility.ToHtmlStringRGB(C(a, 0));
                    case "Html.RGBA": return ColorUtility.ToHtmlStringRGBA(C(a, 0));
                    case "G.afterCleanup": return AfterCleanup();
                    case "G.nullSelf": return NullSelf();
                    case "G.badKeysAfterCleanup": return BadKeysAfterCleanup();
                }
            }
            catch (Exception e)
            {
                return e.GetType().Name + ": " + e.Message;
            }
            throw new ArgumentException("unknown probe " + op);
        }

        static void Cleanup(Gradient g)
        {
            typeof(Gradient).GetMethod("Cleanup", BindingFlags.Instance | BindingFlags.NonPublic).Invoke(g, null);
        }

        static string Catch(Action action)
        {
            try
            {
                action();
                return "none";
            }
            catch (Exception e)
            {
                return e.GetType().Name + ": " + e.Message;
            }
        }

        // A gradient whose native side is gone: every member raises, and a second Cleanup is
        // harmless.
        static string AfterCleanup()
        {
            Gradient g = new Gradient();
            Cleanup(g);
            Cleanup(g);
            return String.Join("|", new string[] {
                Catch(() => g.Evaluate(0.5f)),
                Catch(() => { GradientColorKey[] k = g.colorKeys; }),
                Catch(() => { GradientAlphaKey[] k = g.alphaKeys; }),
                Catch(() => { g.colorKeys = new GradientColorKey[0]; }),
                Catch(() => { g.alphaKeys = new GradientAlphaKey[0]; }),
                Catch(() => g.SetKeys(new GradientColorKey[0], new GradientAlphaKey[0])),
                (IntPtr)typeof(Gradient).GetField("m_Ptr", BindingFlags.Instance | BindingFlags.NonPublic).GetValue(g) == IntPtr.Zero ? "zero" : "set" });
        }

        static string NullSelf()
        {
            MethodInfo evaluate = typeof(Gradient).GetMethod("INTERNAL_CALL_Evaluate", BindingFlags.Static | BindingFlags.NonPublic);
            return Catch(() =>
            {
                try
                {
                    evaluate.Invoke(null, new object[] { null, 0.5f, null });
                }
                catch (TargetInvocationException e)
                {
                    throw e.InnerException;
                }
            });
        }

        // A bad array is reported (logged) before the missing gradient is noticed.
        static string BadKeysAfterCleanup()
        {
            Gradient g = new Gradient();
            Cleanup(g);
            return Catch(() => { g.colorKeys = null; }) + "|" + Catch(() => g.SetKeys(null, null));
        }
    }
}
