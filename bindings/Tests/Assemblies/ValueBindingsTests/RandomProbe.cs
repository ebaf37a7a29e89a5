using System;
using System.Collections.Generic;
using VuzerAroved;
using Random = VuzerAroved.Random;

#pragma warning disable 618 // the obsolete RandomRange forms are probed on purpose

namespace DerudTests
{
    // The script random generator for the native tests. Seeds travel as text (an int does not
    // fit a float exactly); every probe seeds first, so results are reproducible.
    public static class RandomProbe
    {
        // Seeds with int.Parse(seedText), then a[0] draws of op; a[1..] are op's bounds.
        public static float[] Seeded(string op, float[] a, string seedText)
        {
            Random.seed = int.Parse(seedText);
            List<float> o = new List<float>();
            int count = (int)a[0];
            for (int k = 0; k < count; k++)
            {
                switch (op)
                {
                    case "value": o.Add(Random.value); break;
                    case "RangeF": o.Add(Random.Range(a[1], a[2])); break;
                    case "RangeI": o.Add(Random.Range((int)a[1], (int)a[2])); break;
                    case "RandomRangeF": o.Add(Random.RandomRange(a[1], a[2])); break;
                    case "RandomRangeI": o.Add(Random.RandomRange((int)a[1], (int)a[2])); break;
                    case "onUnitSphere": { Vector3 v = Random.onUnitSphere; o.Add(v.x); o.Add(v.y); o.Add(v.z); break; }
                    case "insideUnitSphere": { Vector3 v = Random.insideUnitSphere; o.Add(v.x); o.Add(v.y); o.Add(v.z); break; }
                    case "insideUnitCircle": { Vector2 v = Random.insideUnitCircle; o.Add(v.x); o.Add(v.y); break; }
                    case "rotation": { Quaternion q = Random.rotation; o.Add(q.x); o.Add(q.y); o.Add(q.z); o.Add(q.w); break; }
                    case "rotationUniform": { Quaternion q = Random.rotationUniform; o.Add(q.x); o.Add(q.y); o.Add(q.z); o.Add(q.w); break; }
                    // Range(a[1], a[1]) then one value: an empty range draws nothing
                    case "EmptyRangeThenValue": o.Add(Random.Range((int)a[1], (int)a[1])); o.Add(Random.value); break;
                    // the colour, then the next value: ColorHSV takes exactly four draws
                    case "ColorHSV": { Color c = Random.ColorHSV(); o.Add(c.r); o.Add(c.g); o.Add(c.b); o.Add(c.a); o.Add(Random.value); break; }
                    case "ColorHSV8":
                    {
                        Color c = Random.ColorHSV(a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]);
                        o.Add(c.r); o.Add(c.g); o.Add(c.b); o.Add(c.a);
                        break;
                    }
                    default: throw new ArgumentException("unknown probe " + op);
                }
            }
            return o.ToArray();
        }

        // Integer results as text: "seed" -> the seed read back before and after one draw;
        // "RangeI" -> min max -> the results of a[0] draws.
        public static string Text(string op, float[] a, string text)
        {
            string[] words = text.Split(' ');
            switch (op)
            {
                case "seed":
                {
                    Random.seed = int.Parse(words[0]);
                    int before = Random.seed;
                    float drawn = Random.value;
                    int after = Random.seed;
                    return before + " " + after + " " + (drawn >= 0f ? "drawn" : "");
                }
                case "RangeI":
                {
                    Random.seed = int.Parse(words[0]);
                    int min = int.Parse(words[1]);
                    int max = int.Parse(words[2]);
                    string[] results = new string[(int)a[0]];
                    for (int k = 0; k < results.Length; k++)
                        results[k] = Random.Range(min, max).ToString();
                    return String.Join(" ", results);
                }
            }
            return "unknown probe " + op;
        }
    }
}
