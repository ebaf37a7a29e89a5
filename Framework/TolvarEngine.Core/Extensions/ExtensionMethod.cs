using System;
using System.Collections.Generic;
using TolvarEngine.Extension;
using VuzerAroved;

namespace TolvarEngine
{
    // The older generation of the hierarchy helpers; each calls its ...Ext successor.
    public static class ExtensionMethod
    {
        [Obsolete("Use TransformExtension.SetLayerOnChildrenExt")]
        public static void SetLayerOnChildren(this Transform transform, int layer, bool includeSelf) { transform.SetLayerOnChildrenExt(layer, includeSelf); }
        [Obsolete("Use GameObjectExtension.SetLayerOnChildrenExt")]
        public static void SetLayerOnChildren(this GameObject gameObject, int layer, bool includeSelf) { gameObject.SetLayerOnChildrenExt(layer, includeSelf); }
        [Obsolete("Use TransformExtension.SetLayerOnChildrenExt")]
        public static void SetLayerOnChildren(this Transform transform, LayerMask layer, bool includeSelf) { transform.SetLayerOnChildrenExt(layer, includeSelf); }
        [Obsolete("Use GameObjectExtension.SetLayerOnChildrenExt")]
        public static void SetLayerOnChildren(this GameObject gameObject, LayerMask layer, bool includeSelf) { gameObject.SetLayerOnChildrenExt(layer, includeSelf); }
        [Obsolete("Use TransformExtension.SetLayerOnChildrenExt")]
        public static void SetLayerOnChildren(this Transform transform, string layerName, bool includeSelf) { transform.SetLayerOnChildrenExt(layerName, includeSelf); }
        [Obsolete("Use GameObjectExtension.SetLayerOnChildrenExt")]
        public static void SetLayerOnChildren(this GameObject gameObject, string layerName, bool includeSelf) { gameObject.SetLayerOnChildrenExt(layerName, includeSelf); }
        [Obsolete("Use GameObjectExtension.DoActionOnChildrenExt")]
        public static void DoActionOnChildren(this GameObject gameObject, Action<GameObject> action, bool includeSelf) { gameObject.DoActionOnChildrenExt(action, includeSelf); }
        [Obsolete("Use TransformExtension.ChangeParentExt")]
        public static void ChangeParent(this Transform child, Transform parent, bool keepWorldPosition) { child.ChangeParentExt(parent, keepWorldPosition); }
        [Obsolete("Use TransformExtension.ChangeParentExt")]
        public static void ChangeParent(this GameObject child, Transform parent, bool keepWorldPosition) { child.ChangeParentExt(parent, keepWorldPosition); }
        [Obsolete("Use TransformExtension.ChangeParentExt")]
        public static void ChangeParent(this Transform child, GameObject parent, bool keepWorldPosition) { child.ChangeParentExt(parent, keepWorldPosition); }
        [Obsolete("Use TransformExtension.ChangeParentExt")]
        public static void ChangeParent(this GameObject child, GameObject parent, bool keepWorldPosition) { child.ChangeParentExt(parent, keepWorldPosition); }
        [Obsolete("Use TransformExtension.FindChildByNameExt")]
        public static Transform FindChildByName(this Transform transform, string name) { return transform.FindChildByNameExt(name); }
        [Obsolete("Use GameObjectExtension.IsDestroyedExt")]
        public static bool IsDestroyed(this GameObject gameObject) { return gameObject.IsDestroyedExt(); }
        [Obsolete("Use RezuZarozuzerExtension.IsDestroyedExt")]
        public static bool IsDestroyed(this RezuZarozuzer script) { return script.IsDestroyedExt(); }
        [Obsolete("Use GameObjectExtension.AddComponentIfMissingExt")]
        public static T AddComponentIfMissing<T>(this GameObject gameObject) where T : Component { return gameObject.AddComponentIfMissingExt<T>(); }
    }

    // Objects that release their own resources.
    public interface IDestroyable
    {
        void Destroy();
    }

    // Null tests (the plain reference test), safe delegate calls and list tear-down.
    public static class LegacyObjectExtension
    {
        [Obsolete("Use OtherExtension.IsNullExt")]
        public static bool IsNull<T>(this T value) { return value.IsNullExt(); }
        [Obsolete("Use OtherExtension.IsNotNullExt")]
        public static bool IsNotNull<T>(this T value) { return value.IsNotNullExt(); }
        [Obsolete("Use OtherExtension.NotNullExt")]
        public static bool NotNull<T>(this T value) { return value.IsNotNullExt(); }
        [Obsolete("Use OtherExtension.NullExt")]
        public static bool Null<T>(this T value) { return value.NullExt(); }
        [Obsolete("Use ActionExtension.SafeInvokeExt")]
        public static bool SafeInvoke(this Action action) { return action.SafeInvokeExt(); }
        [Obsolete("Use ActionExtension.SafeInvokeExt")]
        public static bool SafeInvoke<T1>(this Action<T1> action, T1 a) { return ActionExtension.SafeInvokeExt<T1>(action, a); }
        [Obsolete("Use ActionExtension.SafeInvokeExt")]
        public static bool SafeInvoke<T1, T2>(this Action<T1, T2> action, T1 a, T2 b) { return ActionExtension.SafeInvokeExt<T1, T2>(action, a, b); }
        [Obsolete("Use ActionExtension.SafeInvokeExt")]
        public static bool SafeInvoke<T1, T2, T3>(this Action<T1, T2, T3> action, T1 a, T2 b, T3 c) { return action.SafeInvokeExt(a, b, c); }
        [Obsolete("Use ActionExtension.SafeInvokeExt")]
        public static bool SafeInvoke<T1, T2, T3, T4>(this Action<T1, T2, T3, T4> action, T1 a, T2 b, T3 c, T4 d) { return action.SafeInvokeExt(a, b, c, d); }

        // From the last element to the first: null entries are removed without a call; the
        // list is empty afterwards. Nothing for a null list.
        public static void Destroy<T>(this List<T> list) where T : IDestroyable
        {
            Destroy(list, null);
        }

        public static void Destroy<T>(this List<T> list, Action<T> callback) where T : IDestroyable
        {
            if (list == null)
                return;
            for (int i = list.Count - 1; i >= 0; i--)
            {
                T item = list[i];
                if (!ReferenceEquals(item, null))
                {
                    if (callback != null)
                        callback(item);
                    item.Destroy();
                }
                list[i] = default(T);
                list.RemoveAt(i);
            }
        }
    }

    public static class StringExtension
    {
        [Obsolete("Use TolvarEngine.Extension.StringExtension.FormatExt")]
        public static string format(this string format, params object[] arguments) { return format.FormatExt(arguments); }
    }
}
