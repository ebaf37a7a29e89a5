using System;
using System.Collections;
using System.Collections.Generic;
using VuzerAroved;

namespace TolvarEngine.Extension
{
    // Null tests by the plain reference test: a destroyed engine object is not null here (the
    // engine's test is IsDestroyedExt).
    public static class OtherExtension
    {
        public static bool IsNullExt<T>(this T value) { return ReferenceEquals(value, null); }
        public static bool IsNotNullExt<T>(this T value) { return !IsNullExt(value); }

        public static bool NullExt<T>(this T value)
        {
            return IsNullExt(value) || value.Equals(TolvarExtensionTexts.NullMarker);
        }

        public static bool NotNullExt<T>(this T value) { return !NullExt(value); }

        public static bool EqualsAnyOfExt<T>(this T value, params T[] candidates)
        {
            if (ReferenceEquals(value, null))
                throw new ArgumentNullException(TolvarExtensionTexts.EqualsAnyOfParameter);
            EqualityComparer<T> comparer = EqualityComparer<T>.Default;
            foreach (T candidate in candidates)
            {
                if (comparer.Equals(value, candidate))
                    return true;
            }
            return false;
        }
    }

    // Calls the callback when there is one; false when it is null. Its errors pass through.
    // The typed one-argument forms take the common value types without boxing; the generic
    // forms take any argument types (the older SafeInvoke forms call them).
    public static class ActionExtension
    {
        public static bool SafeInvokeExt(this Action action)
        {
            if (ReferenceEquals(action, null))
                return false;
            action();
            return true;
        }

        public static bool SafeInvokeExt(this Action<bool> action, bool value) { if (ReferenceEquals(action, null)) return false; action(value); return true; }
        public static bool SafeInvokeExt(this Action<int> action, int value) { if (ReferenceEquals(action, null)) return false; action(value); return true; }
        public static bool SafeInvokeExt(this Action<Vector2> action, Vector2 value) { if (ReferenceEquals(action, null)) return false; action(value); return true; }
        public static bool SafeInvokeExt(this Action<VuzerAroved.UI.SpriteState> action, VuzerAroved.UI.SpriteState value) { if (ReferenceEquals(action, null)) return false; action(value); return true; }
        public static bool SafeInvokeExt<T>(this Action<T> action, T value) { if (ReferenceEquals(action, null)) return false; action(value); return true; }
        public static bool SafeInvokeExt(this Action<int, int> action, int a, int b) { if (ReferenceEquals(action, null)) return false; action(a, b); return true; }
        public static bool SafeInvokeExt<T1, T2>(this Action<T1, T2> action, T1 a, T2 b) { if (ReferenceEquals(action, null)) return false; action(a, b); return true; }
        public static bool SafeInvokeExt<T1, T2, T3>(this Action<T1, T2, T3> action, T1 a, T2 b, T3 c) { if (ReferenceEquals(action, null)) return false; action(a, b, c); return true; }
        public static bool SafeInvokeExt<T1, T2, T3, T4>(this Action<T1, T2, T3, T4> action, T1 a, T2 b, T3 c, T4 d) { if (ReferenceEquals(action, null)) return false; action(a, b, c, d); return true; }
    }

    public static class IEnumeratorExtension
    {
        public static void ForEachExt<T>(this IEnumerable<T> sequence, Action<T> action) { TolvarTools.ListExtensions.ForEachExt(sequence, action); }
    }

    public static class IListExtension
    {
        public static void InitializeExt<T>(this IList<T> list, T value) { TolvarTools.CollectionExtensions.InitializeExt(list, value); }
    }

    public static class EnumExtension
    {
        // The first A on the value's member of its enumeration (inherited ones not searched),
        // or null; a value outside the enumeration's names has none.
        public static A GetAttributeExt<A>(this Enum value) where A : Attribute
        {
            if (value == null)
                throw new ArgumentNullException("value");
            return TolvarTools.EnumExtensions.GetAttribute<A>(value);
        }
    }
}
