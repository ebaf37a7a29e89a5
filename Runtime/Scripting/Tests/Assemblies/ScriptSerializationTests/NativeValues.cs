using System;
using System.Collections.Generic;
using System.Globalization;
using System.Text;
using VuzerAroved;

namespace DerudTests.Serialization
{
    // The script classes backed by a native value, alone and in collections.
    public class NativeValues : RezuZarozuzer
    {
        public AnimationCurve curve;
        public RectOffset offset;
        public Gradient gradient;
        public AnimationCurve[] curves;
        public List<RectOffset> offsets;

        public void Fill()
        {
            curve = new AnimationCurve(new Keyframe(0, 1, 0.5f, -0.5f), new Keyframe(2, 3));
            curve.preWrapMode = WrapMode.Loop;
            curve.postWrapMode = WrapMode.PingPong;
            offset = new RectOffset(1, -2, 3, 400);
            gradient = new Gradient();
            gradient.SetKeys(new GradientColorKey[] { new GradientColorKey(new Color(0, 1, 0), 0.25f), new GradientColorKey(new Color(1, 1, 1), 1) },
                             new GradientAlphaKey[] { new GradientAlphaKey(1, 0), new GradientAlphaKey(1, 1) });
            curves = new AnimationCurve[] { AnimationCurve.Linear(0, 0, 1, 10), null };
            offsets = new List<RectOffset> { new RectOffset(5, 6, 7, 8) };
        }

        static string F(float v) { return v.ToString("R", CultureInfo.InvariantCulture); }

        static string Curve(AnimationCurve c)
        {
            if (c == null)
                return "null";
            StringBuilder s = new StringBuilder("{");
            foreach (Keyframe k in c.keys)
                s.Append(F(k.time)).Append('/').Append(F(k.value)).Append('/').Append(F(k.inTangent)).Append('/').Append(F(k.outTangent)).Append(' ');
            return s.Append(c.preWrapMode).Append(',').Append(c.postWrapMode).Append('}').ToString();
        }

        static string Offset(RectOffset o)
        {
            return o == null ? "null" : "{" + o.left + "," + o.right + "," + o.top + "," + o.bottom + "}";
        }

        public string Describe()
        {
            StringBuilder s = new StringBuilder();
            s.Append("curve=").Append(Curve(curve)).Append(';');
            s.Append("offset=").Append(Offset(offset)).Append(';');
            Color c = gradient == null ? new Color() : gradient.Evaluate(0.1f);
            s.Append("gradient=").Append(F(c.r)).Append(',').Append(F(c.g)).Append(';');
            s.Append("curves=");
            if (curves != null)
                foreach (AnimationCurve each in curves)
                    s.Append(Curve(each)).Append(',');
            s.Append(";offsets=");
            if (offsets != null)
                foreach (RectOffset each in offsets)
                    s.Append(Offset(each)).Append(',');
            return s.ToString();
        }
    }
}
