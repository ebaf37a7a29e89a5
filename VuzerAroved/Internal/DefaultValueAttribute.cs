using System;

namespace VuzerAroved.Internal
{
    // Documents the default of an optional parameter (the text of the value); nothing reads it
    // in the player.
    [AttributeUsage(AttributeTargets.Parameter | AttributeTargets.ReturnValue | AttributeTargets.GenericParameter, Inherited = false)]
    public class DefaultValueAttribute : Attribute
    {
        readonly object DefaultValue;

        public DefaultValueAttribute(string value)
        {
            DefaultValue = value;
        }

        public object Value
        {
            get { return DefaultValue; }
        }

        public override bool Equals(object obj)
        {
            DefaultValueAttribute other = obj as DefaultValueAttribute;
            if (other == null)
                return false;
            if (DefaultValue == null)
                return other.Value == null;
            return DefaultValue.Equals(other.Value);
        }

        public override int GetHashCode()
        {
            if (DefaultValue == null)
                return base.GetHashCode();
            return DefaultValue.GetHashCode();
        }
    }
}
