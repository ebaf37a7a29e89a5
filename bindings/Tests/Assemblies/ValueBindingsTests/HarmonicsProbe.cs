using System;
using VuzerAroved;
using VuzerAroved.Rendering;

#pragma warning disable 1718 // NaN values are compared with themselves on purpose

namespace DerudTests
{
    // Spherical harmonics for the native tests; values cross as their 27 coefficients.
    public static class HarmonicsProbe
    {
        static SphericalHarmonicsL2 SH(float[] a, int i)
        {
            SphericalHarmonicsL2 sh = new SphericalHarmonicsL2();
            for (int k = 0; k < 27; k++)
                sh[0, k] = a[i + k];
            return sh;
        }

        static float[] F(SphericalHarmonicsL2 sh)
        {
            float[] o = new float[27];
            for (int k = 0; k < 27; k++)
                o[k] = sh[k / 9, k % 9];
            return o;
        }

        public static float[] Run(string op, float[] a)
        {
            switch (op)
            {
                // 27 coefficients, colour -> coefficients
                case "AddAmbientLight": { SphericalHarmonicsL2 sh = SH(a, 0); sh.AddAmbientLight(new Color(a[27], a[28], a[29], a[30])); return F(sh); }
                // 27 coefficients, direction, colour, intensity -> coefficients
                case "AddDirectionalLight":
                {
                    SphericalHarmonicsL2 sh = SH(a, 0);
                    sh.AddDirectionalLight(new Vector3(a[27], a[28], a[29]), new Color(a[30], a[31], a[32], a[33]), a[34]);
                    return F(sh);
                }
                case "Clear": { SphericalHarmonicsL2 sh = SH(a, 0); sh.Clear(); return F(sh); }
                case "*": return F(SH(a, 0) * a[27]);
                case "*left": return F(a[27] * SH(a, 0));
                case "+": return F(SH(a, 0) + SH(a, 27));
                // == != Equals(boxed) Equals(other type) Equals(null) hash
                case "==":
                {
                    SphericalHarmonicsL2 l = SH(a, 0);
                    SphericalHarmonicsL2 r = SH(a, 27);
                    return new float[] { ProbeSupport.B(l == r), ProbeSupport.B(l != r), ProbeSupport.B(l.Equals((object)r)),
                        ProbeSupport.B(l.Equals(new Vector3())), ProbeSupport.B(l.Equals(null)), ProbeSupport.B(l == l) };
                }
            }
            throw new ArgumentException("unknown probe " + op);
        }

        public static string Text(string op, float[] a, string text)
        {
            switch (op)
            {
                case "hash": return SH(a, 0).GetHashCode().ToString();
                // rgb, coefficient -> the value read, or the exception
                case "get":
                {
                    SphericalHarmonicsL2 sh = SH(a, 0);
                    try
                    {
                        return sh[(int)a[27], (int)a[28]].ToString();
                    }
                    catch (Exception e)
                    {
                        return e.GetType().Name;
                    }
                }
                case "set":
                {
                    SphericalHarmonicsL2 sh = new SphericalHarmonicsL2();
                    try
                    {
                        sh[(int)a[0], (int)a[1]] = 5f;
                    }
                    catch (Exception e)
                    {
                        return e.GetType().Name;
                    }
                    return String.Join(" ", Array.ConvertAll(F(sh), v => v.ToString()));
                }
            }
            return "unknown probe " + op;
        }
    }
}
