using System;
using System.Reflection;
using VuzerAroved;

namespace AppUI
{
    // One animated property of a named tween: a target component, the name of one of its
    // settable properties, the start and end values as text and the easing curve. The property
    // and texts are read once (ReadVariableValues) into a typed channel.
    [Serializable]
    public class TweenValue
    {
        public AnimationCurve Curve = new AnimationCurve();
        public string From = string.Empty;
        public string To = string.Empty;
        public Component Target;
        public string VariableToChange = string.Empty;

        [NonSerialized] TweenChannel channel;
        [NonSerialized] Type variableType;

        public TweenValue() { }

        public TweenValue(TweenValue other)
        {
            Curve = new AnimationCurve(other.Curve.keys);
            From = other.From;
            To = other.To;
            Target = other.Target;
            VariableToChange = other.VariableToChange;
        }

        public Type VariableToChangeType { get { return variableType; } }
        public object StartValue { get { return channel == null ? null : channel.StartValue; } }
        public object EndValue { get { return channel == null ? null : channel.EndValue; } }
        public object CurrentValue { get { return channel == null ? null : channel.CurrentValue; } }

        // False for a missing target or name, a property the target does not have or cannot
        // set, a type the component does not animate, or a text that is not of the type.
        public bool ReadVariableValues()
        {
            channel = null;
            if (Target == null || string.IsNullOrEmpty(VariableToChange))
                return false;
            PropertyInfo property = Target.GetType().GetProperty(VariableToChange, BindingFlags.Public | BindingFlags.Instance);
            if (property == null || property.GetSetMethod() == null)
                return false;
            variableType = property.PropertyType;
            channel = TweenChannel.Make(Target, property, From, To);
            return channel != null;
        }

        public void ProcessTween(float percent)
        {
            if (channel != null)
                channel.Apply(Curve.Evaluate(percent));
        }
    }
}
