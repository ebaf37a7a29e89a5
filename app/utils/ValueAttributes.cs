using System;

namespace App
{
    // Constants carried by enumeration members, read through EnumUtil. Each holds the one value
    // given to its constructor.
    [AttributeUsage(AttributeTargets.Field, AllowMultiple = false, Inherited = true)]
    public class StringValue : Attribute
    {
        readonly string value;
        public StringValue(string value) { this.value = value; }
        public string Value { get { return value; } }
    }

    [AttributeUsage(AttributeTargets.Field, AllowMultiple = false, Inherited = true)]
    public class IntValue : Attribute
    {
        readonly int value;
        public IntValue(int value) { this.value = value; }
        public int Value { get { return value; } }
    }

    [AttributeUsage(AttributeTargets.Field, AllowMultiple = false, Inherited = true)]
    public class FloatValue : Attribute
    {
        readonly float value;
        public FloatValue(float value) { this.value = value; }
        public float Value { get { return value; } }
    }

    [AttributeUsage(AttributeTargets.Field, AllowMultiple = false, Inherited = true)]
    public class BoolValue : Attribute
    {
        readonly bool value;
        public BoolValue(bool value) { this.value = value; }
        public bool Value { get { return value; } }
    }
}
