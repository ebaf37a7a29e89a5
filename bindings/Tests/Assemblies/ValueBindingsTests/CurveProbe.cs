using System;
using System.Collections.Generic;
using VuzerAroved;

namespace DerudTests
{
    // Animation curves for the native tests. A curve description is a key count n (-1: a null
    // array) followed by n keys of four floats (time, value, in tangent, out tangent); most
    // probes return the curve's keys afterwards in the same layout, count first.
    public static class CurveProbe
    {
        static Keyframe[] Keys(float[] a, ref int i)
        {
            int n = (int)a[i++];
            if (n < 0)
                return null;
            Keyframe[] keys = new Keyframe[n];
            for (int k = 0; k < n; k++, i += 4)
                keys[k] = new Keyframe(a[i], a[i + 1], a[i + 2], a[i + 3]);
            return keys;
        }

        static Keyframe Key(float[] a, int i)
        {
            return new Keyframe(a[i], a[i + 1], a[i + 2], a[i + 3]);
        }

        static void Append(List<float> o, Keyframe k)
        {
            o.Add(k.time);
            o.Add(k.value);
            o.Add(k.inTangent);
            o.Add(k.outTangent);
        }

        static void AppendKeys(List<float> o, AnimationCurve c)
        {
            Keyframe[] keys = c.keys;
            o.Add(keys.Length);
            foreach (Keyframe k in keys)
                Append(o, k);
        }

        // The remaining inputs from i on are times to evaluate at.
        static void AppendEvaluations(List<float> o, AnimationCurve c, float[] a, int i)
        {
            for (; i < a.Length; i++)
                o.Add(c.Evaluate(a[i]));
        }

        public static float[] Run(string op, float[] a)
        {
            List<float> o = new List<float>();
            int i = 0;
            switch (op)
            {
                case "Keys": { AnimationCurve c = new AnimationCurve(Keys(a, ref i)); AppendKeys(o, c); break; }
                case "SetKeys": { AnimationCurve c = new AnimationCurve(Keys(a, ref i)); c.keys = Keys(a, ref i); AppendKeys(o, c); break; }
                case "Evaluate": { AnimationCurve c = new AnimationCurve(Keys(a, ref i)); AppendEvaluations(o, c, a, i); break; }
                // pre, post wrap modes, then the times
                case "Wrapped":
                {
                    AnimationCurve c = new AnimationCurve(Keys(a, ref i));
                    c.preWrapMode = (WrapMode)(int)a[i++];
                    c.postWrapMode = (WrapMode)(int)a[i++];
                    AppendEvaluations(o, c, a, i);
                    break;
                }
                // pre, post set -> pre, post read
                case "WrapModes":
                {
                    AnimationCurve c = new AnimationCurve();
                    o.Add((float)c.preWrapMode);
                    o.Add((float)c.postWrapMode);
                    c.preWrapMode = (WrapMode)(int)a[0];
                    c.postWrapMode = (WrapMode)(int)a[1];
                    o.Add((float)c.preWrapMode);
                    o.Add((float)c.postWrapMode);
                    break;
                }
                case "Linear": { AnimationCurve c = AnimationCurve.Linear(a[0], a[1], a[2], a[3]); AppendKeys(o, c); AppendEvaluations(o, c, a, 4); break; }
                case "EaseInOut": { AnimationCurve c = AnimationCurve.EaseInOut(a[0], a[1], a[2], a[3]); AppendKeys(o, c); AppendEvaluations(o, c, a, 4); break; }
                // (time, value) -> index, keys
                case "AddKey": { AnimationCurve c = new AnimationCurve(Keys(a, ref i)); o.Add(c.AddKey(a[i], a[i + 1])); AppendKeys(o, c); break; }
                // key -> index, keys
                case "AddKeyframe": { AnimationCurve c = new AnimationCurve(Keys(a, ref i)); o.Add(c.AddKey(Key(a, i))); AppendKeys(o, c); break; }
                // index, key -> new index, keys
                case "MoveKey": { AnimationCurve c = new AnimationCurve(Keys(a, ref i)); o.Add(c.MoveKey((int)a[i], Key(a, i + 1))); AppendKeys(o, c); break; }
                case "RemoveKey": { AnimationCurve c = new AnimationCurve(Keys(a, ref i)); c.RemoveKey((int)a[i]); AppendKeys(o, c); break; }
                case "SmoothTangents": { AnimationCurve c = new AnimationCurve(Keys(a, ref i)); c.SmoothTangents((int)a[i], a[i + 1]); AppendKeys(o, c); break; }
                // index -> key through the indexer, and length
                case "Index": { AnimationCurve c = new AnimationCurve(Keys(a, ref i)); Append(o, c[(int)a[i]]); o.Add(c.length); break; }
                // A cached segment must not survive a change of keys or wrap modes: evaluate,
                // change, evaluate again at the same time.
                case "CacheAfterEdit":
                {
                    AnimationCurve c = new AnimationCurve(new Keyframe(0f, 0f, 1f, 1f), new Keyframe(1f, 1f, 1f, 1f));
                    c.postWrapMode = WrapMode.Loop;
                    o.Add(c.Evaluate(1.25f));
                    c.postWrapMode = WrapMode.ClampForever;
                    o.Add(c.Evaluate(1.25f));
                    o.Add(c.Evaluate(0.5f));
                    c.AddKey(new Keyframe(0.5f, 3f));
                    o.Add(c.Evaluate(0.5f));
                    c.MoveKey(1, new Keyframe(0.75f, 3f));
                    o.Add(c.Evaluate(0.5f));
                    c.keys = new Keyframe[] { new Keyframe(0f, 7f), new Keyframe(1f, 7f) };
                    o.Add(c.Evaluate(0.5f));
                    c.RemoveKey(0);
                    o.Add(c.Evaluate(0.5f));
                    break;
                }
                // A returned key is a copy: changing it leaves the curve alone.
                case "KeysAreCopies":
                {
                    AnimationCurve c = new AnimationCurve(new Keyframe(0f, 1f), new Keyframe(1f, 2f));
                    Keyframe[] keys = c.keys;
                    keys[0].value = 9f;
                    Keyframe k = c[1];
                    k.value = 9f;
                    AppendKeys(o, c);
                    break;
                }
                case "TangentMode": { Keyframe k = new Keyframe(1f, 2f); k.tangentMode = 5; o.Add(k.tangentMode); o.Add(k.inTangent); o.Add(k.outTangent); break; }
                default: throw new ArgumentException("unknown probe " + op);
            }
            return o.ToArray();
        }

        public static string Text(string op, float[] a, string text)
        {
            int i = 0;
            switch (op)
            {
                // index -> the exception of each indexed member on the same curve, then its keys
                case "BadIndex":
                {
                    AnimationCurve c = new AnimationCurve(Keys(a, ref i));
                    int index = (int)a[i];
                    string result = String.Join("|", new string[] {
                        Catch(() => { Keyframe k = c[index]; }),
                        Catch(() => c.MoveKey(index, new Keyframe(5f, 5f))),
                        Catch(() => c.RemoveKey(index)),
                        Catch(() => c.SmoothTangents(index, 0f)) });
                    return result + "|" + c.length;
                }
                case "AfterCleanup": return AfterCleanup();
                case "NullSelf":
                    return String.Join("|", new string[] {
                        Catch(() => ProbeSupport.Call(typeof(AnimationCurve), "INTERNAL_CALL_AddKey_Internal", null, null, new Keyframe(1f, 1f))),
                        Catch(() => ProbeSupport.Call(typeof(AnimationCurve), "INTERNAL_CALL_GetKey_Internal", null, null, 0, null)) });
                case "NullKeys":
                {
                    AnimationCurve c = new AnimationCurve(new Keyframe(0f, 1f));
                    string set = Catch(() => { c.keys = null; });
                    AnimationCurve d = new AnimationCurve((Keyframe[])null);
                    AnimationCurve e = new AnimationCurve();
                    return set + "|" + c.length + "|" + d.length + "|" + e.length + "|" + (e.keys != null ? e.keys.Length.ToString() : "null");
                }
                // Many curves left to the finaliser: each frees its own native curve once.
                case "Finalised":
                {
                    for (int k = 0; k < 2000; k++)
                    {
                        AnimationCurve c = AnimationCurve.Linear(0f, 0f, 1f, k);
                        c.Evaluate(0.5f);
                    }
                    GC.Collect();
                    GC.WaitForPendingFinalizers();
                    GC.Collect();
                    return "collected";
                }
            }
            return "unknown probe " + op;
        }

        static string Catch(Action action)
        {
            return ProbeSupport.Catch(action);
        }

        // A curve whose native side is gone: every member raises "GetRef", and a second Cleanup
        // is harmless.
        static string AfterCleanup()
        {
            AnimationCurve c = new AnimationCurve(new Keyframe(0f, 1f), new Keyframe(1f, 2f));
            ProbeSupport.Call(typeof(AnimationCurve), "Cleanup", c);
            ProbeSupport.Call(typeof(AnimationCurve), "Cleanup", c);
            return String.Join("|", new string[] {
                Catch(() => c.Evaluate(0.5f)),
                Catch(() => { Keyframe[] k = c.keys; }),
                Catch(() => { c.keys = new Keyframe[0]; }),
                Catch(() => { Keyframe k = c[0]; }),
                Catch(() => { int n = c.length; }),
                Catch(() => c.AddKey(1f, 1f)),
                Catch(() => c.AddKey(new Keyframe(1f, 1f))),
                Catch(() => c.MoveKey(0, new Keyframe(1f, 1f))),
                Catch(() => c.RemoveKey(0)),
                Catch(() => c.SmoothTangents(0, 0f)),
                Catch(() => { WrapMode m = c.preWrapMode; }),
                Catch(() => { c.preWrapMode = WrapMode.Loop; }),
                Catch(() => { WrapMode m = c.postWrapMode; }),
                Catch(() => { c.postWrapMode = WrapMode.Loop; }),
                ProbeSupport.Pointer(c) == IntPtr.Zero ? "zero" : "set" });
        }
    }
}
