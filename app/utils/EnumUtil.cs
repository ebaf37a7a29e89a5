using System;
using System.Collections.Generic;
using System.Reflection;

namespace App
{
    // Reads the attributes on enumeration members. A value that names no declared member (a
    // combination of flags, an undeclared number) has no field and so no attributes: the getters
    // answer their defaults for it.
    public static class EnumUtil
    {
        static readonly object[] none = new object[0];

        public static object[] GetAttributes(Enum value)
        {
            if (value == null)
                return none;
            FieldInfo field = value.GetType().GetField(value.ToString(), BindingFlags.Public | BindingFlags.Static);
            return field != null ? field.GetCustomAttributes(true) : none;
        }

        public static T GetAttribute<T>(Enum value) where T : Attribute
        {
            foreach (object attribute in GetAttributes(value))
                if (attribute is T)
                    return (T)attribute;
            return null;
        }

        public static T[] GetAttributes<T>(Enum value) where T : Attribute
        {
            List<T> found = new List<T>();
            foreach (object attribute in GetAttributes(value))
                if (attribute is T)
                    found.Add((T)attribute);
            return found.ToArray();
        }

        public static string GetStringValue(Enum value)
        {
            StringValue attribute = GetAttribute<StringValue>(value);
            return attribute != null ? attribute.Value : null;
        }

        public static int GetIntValue(Enum value)
        {
            IntValue attribute = GetAttribute<IntValue>(value);
            return attribute != null ? attribute.Value : 0;
        }

        public static float GetFloatValue(Enum value)
        {
            FloatValue attribute = GetAttribute<FloatValue>(value);
            return attribute != null ? attribute.Value : 0f;
        }

        public static bool GetBoolValue(Enum value)
        {
            BoolValue attribute = GetAttribute<BoolValue>(value);
            return attribute != null && attribute.Value;
        }

        // The runtime writes a combined flags value as its member names joined by this text.
        const string FlagSeparator = ", ";

        public static List<T> GetFlagList<T>(Enum value)
        {
            List<T> flags = new List<T>();
            foreach (string name in value.ToString().Split(new[] { FlagSeparator }, StringSplitOptions.RemoveEmptyEntries))
                flags.Add((T)Enum.Parse(typeof(T), name));
            return flags;
        }
    }
}
