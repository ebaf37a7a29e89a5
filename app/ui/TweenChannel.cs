using System;
using System.Reflection;
using VuzerAroved;

namespace AppUI
{
    // One animated property resolved once: its two parsed values, how a curve factor mixes them
    // and a typed setter bound to the target. A frame's write is then one curve evaluation, one
    // mix and one delegate call, with no reflection and no boxing.
    public abstract class TweenChannel
    {
        public abstract Type ValueType { get; }
        public abstract object StartValue { get; }
        public abstract object EndValue { get; }
        public abstract object CurrentValue { get; }
        public abstract void Apply(float factor);

        public delegate bool Reader<T>(string text, out T value);

        // Null for a property type the tween component does not animate, or a text that is not
        // of the property's type.
        public static TweenChannel Make(Component target, PropertyInfo property, string from, string to)
        {
            Type type = property.PropertyType;
            if (type == typeof(float))
                return Typed<float>(target, property, from, to, TweenTextParser.TryFloat, MixFloat);
            if (type == typeof(int))
                return Typed<int>(target, property, from, to, TweenTextParser.TryInt, (a, b, t) => (int)Mathf.Lerp(a, b, t));
            if (type == typeof(Vector2))
                return Typed<Vector2>(target, property, from, to, TweenTextParser.TryVector2, (a, b, t) => t >= 0f ? a + (b - a) * t : a);
            if (type == typeof(Vector3))
                return Typed<Vector3>(target, property, from, to, TweenTextParser.TryVector3, Vector3.Lerp);
            if (type == typeof(Color))
                return Typed<Color>(target, property, from, to, ReadColor, Color.Lerp);
            if (type == typeof(bool))
                // Both texts must read as booleans, though only the curve's end sets the value.
                return Typed<bool>(target, property, from, to, TweenTextParser.TryBool, (a, b, t) => t == 1f);
            if (type == typeof(Quaternion))
                return Typed<Quaternion>(target, property, from, to, TweenTextParser.TryQuaternion, Quaternion.Lerp);
            return null;
        }

        // Factors above 1 extrapolate along the same line; below 0 the start value holds.
        static float MixFloat(float a, float b, float t) { return t >= 0f ? a + (b - a) * t : a; }

        static bool ReadColor(string text, out Color value)
        {
            value = TweenTextParser.ParseColor(text);
            return true;
        }

        static TweenChannel Typed<T>(Component target, PropertyInfo property, string from, string to, Reader<T> read, Func<T, T, float, T> mix)
        {
            T start, end;
            if (!read(from, out start) || !read(to, out end))
                return null;
            Action<T> setter = (Action<T>)Delegate.CreateDelegate(typeof(Action<T>), target, property.GetSetMethod());
            return new TweenChannel<T>(start, end, mix, setter);
        }
    }

    public sealed class TweenChannel<T> : TweenChannel
    {
        readonly T start;
        readonly T end;
        readonly Func<T, T, float, T> mix;
        readonly Action<T> setter;
        T current;

        public TweenChannel(T start, T end, Func<T, T, float, T> mix, Action<T> setter)
        {
            this.start = start;
            this.end = end;
            this.mix = mix;
            this.setter = setter;
        }

        public override Type ValueType { get { return typeof(T); } }
        public override object StartValue { get { return start; } }
        public override object EndValue { get { return end; } }
        public override object CurrentValue { get { return current; } }

        public override void Apply(float factor)
        {
            current = mix(start, end, factor);
            setter(current);
        }
    }
}
