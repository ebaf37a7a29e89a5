using System;
using VuzerAroved;

namespace DerudBenchmarks
{
    // Loops of Vector3 operations the native benchmarks run; each returns a value that depends
    // on every step, so no step can be dropped. Every loop body counts as the number of
    // operations stated on it.
    public static class VectorWorkloads
    {
        // 4 operations per step: scale, add, dot, subtract.
        public static float Arithmetic(int count)
        {
            Vector3 sum = Vector3.zero;
            Vector3 step = new Vector3(0.25f, -0.5f, 1f);
            float dots = 0f;
            for (int i = 0; i < count; i++)
            {
                sum = sum + step * 0.5f;
                dots += Vector3.Dot(sum, step);
                sum = sum - step;
            }
            return dots + sum.x;
        }

        // 3 operations per step: cross, normalized, add.
        public static float CrossNormalize(int count)
        {
            Vector3 v = new Vector3(0.25f, -0.5f, 1f);
            for (int i = 0; i < count; i++)
                v = Vector3.Cross(v, Vector3.up).normalized + Vector3.one;
            return v.x + v.y + v.z;
        }

        // 2 operations per step: Lerp (script side), Distance.
        public static float LerpDistance(int count)
        {
            Vector3 a = Vector3.zero;
            Vector3 b = new Vector3(10f, 20f, 30f);
            float total = 0f;
            for (int i = 0; i < count; i++)
            {
                a = Vector3.Lerp(a, b, 0.01f);
                total += Vector3.Distance(a, b);
            }
            return total;
        }

        // 1 operation per step: Slerp, an internal call (the cost of crossing into native code).
        public static float Slerp(int count)
        {
            Vector3 a = new Vector3(1f, 0f, 0f);
            Vector3 b = new Vector3(0f, 1f, 0f);
            float total = 0f;
            for (int i = 0; i < count; i++)
            {
                Vector3 r = Vector3.Slerp(a, b, (i & 255) * (1f / 256f));
                total += r.x;
            }
            return total;
        }
    }
}
