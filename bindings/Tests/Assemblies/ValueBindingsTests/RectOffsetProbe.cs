using System;
using System.Reflection;
using VuzerAroved;

namespace DerudTests
{
    // GUI rectangle offsets for the native tests. Offsets come as (left, right, top, bottom)
    // floats holding ints, rectangles as (x, y, width, height).
    public static class RectOffsetProbe
    {
        static RectOffset Offset(float[] a)
        {
            return new RectOffset((int)a[0], (int)a[1], (int)a[2], (int)a[3]);
        }

        static float[] Fields(RectOffset r)
        {
            return new float[] { r.left, r.right, r.top, r.bottom, r.horizontal, r.vertical };
        }

        static float[] F(Rect r)
        {
            return new float[] { r.x, r.y, r.width, r.height };
        }

        public static float[] Run(string op, float[] a)
        {
            switch (op)
            {
                case "Default": return Fields(new RectOffset());
                case "Construct": return Fields(Offset(a));
                // each setter in turn on a default offset
                case "Setters":
                {
                    RectOffset r = new RectOffset();
                    r.left = (int)a[0];
                    r.right = (int)a[1];
                    r.top = (int)a[2];
                    r.bottom = (int)a[3];
                    return Fields(r);
                }
                case "Add": return F(Offset(a).Add(new Rect(a[4], a[5], a[6], a[7])));
                case "Remove": return F(Offset(a).Remove(new Rect(a[4], a[5], a[6], a[7])));
                // A second object over the first one's record, as a GUI style hands them out:
                // writes through it reach the owner, and its finaliser leaves the record alone.
                case "StyleOwned":
                {
                    RectOffset owner = Offset(a);
                    MakeStyleView(owner, 1000);
                    GC.Collect();
                    GC.WaitForPendingFinalizers();
                    GC.Collect();
                    return Fields(owner);
                }
            }
            throw new ArgumentException("unknown probe " + op);
        }

        // Not inlined into the caller, so that the view is garbage when it returns.
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.NoInlining)]
        static void MakeStyleView(RectOffset owner, int left)
        {
            ConstructorInfo ctor = typeof(RectOffset).GetConstructor(BindingFlags.Instance | BindingFlags.NonPublic, null,
                new Type[] { typeof(object), typeof(IntPtr) }, null);
            RectOffset view = (RectOffset)ctor.Invoke(new object[] { new object(), ProbeSupport.Pointer(owner) });
            view.left = left;
        }

        public static string Text(string op, float[] a, string text)
        {
            switch (op)
            {
                case "ToString": return Offset(a).ToString();
                // "left right top bottom" -> horizontal, vertical and the width Add gives a
                // zero rectangle
                case "Sums":
                {
                    string[] w = text.Split(' ');
                    RectOffset r = new RectOffset(int.Parse(w[0]), int.Parse(w[1]), int.Parse(w[2]), int.Parse(w[3]));
                    return r.horizontal + " " + r.vertical + " " + ((double)r.Add(new Rect()).width).ToString("R");
                }
                case "AfterCleanup":
                {
                    RectOffset r = Offset(a);
                    ProbeSupport.Call(typeof(RectOffset), "Cleanup", r);
                    ProbeSupport.Call(typeof(RectOffset), "Cleanup", r);
                    return String.Join("|", new string[] {
                        Catch(() => { int v = r.left; }),
                        Catch(() => { r.right = 1; }),
                        Catch(() => { int v = r.top; }),
                        Catch(() => { r.bottom = 1; }),
                        Catch(() => { int v = r.horizontal; }),
                        Catch(() => { int v = r.vertical; }),
                        Catch(() => r.Add(new Rect())),
                        Catch(() => r.Remove(new Rect())),
                        Catch(() => r.ToString()),
                        ProbeSupport.Pointer(r) == IntPtr.Zero ? "zero" : "set" });
                }
                case "NullSelf": return Catch(() => ProbeSupport.Call(typeof(RectOffset), "INTERNAL_CALL_Add", null, null, new Rect(), null));
                // Many offsets left to the finaliser: each frees its own record once.
                case "Finalised":
                {
                    for (int k = 0; k < 2000; k++)
                    {
                        RectOffset r = new RectOffset(k, k, k, k);
                        r.left = r.horizontal;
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
    }
}
