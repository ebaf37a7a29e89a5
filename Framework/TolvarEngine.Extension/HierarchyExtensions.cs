using System;
using VuzerAroved;

namespace TolvarEngine.Extension
{
    // Walks over the engine's hierarchy: child order, depth first. An absent object raises the
    // null-reference error.
    public static class TransformExtension
    {
        public static void ChangeParentExt(this Transform child, Transform parent, bool keepWorldPosition)
        {
            child.SetParent(parent, keepWorldPosition);
        }

        public static void ChangeParentExt(this GameObject child, Transform parent, bool keepWorldPosition) { child.transform.ChangeParentExt(parent, keepWorldPosition); }
        public static void ChangeParentExt(this Transform child, GameObject parent, bool keepWorldPosition) { child.ChangeParentExt(parent.transform, keepWorldPosition); }
        public static void ChangeParentExt(this GameObject child, GameObject parent, bool keepWorldPosition) { child.transform.ChangeParentExt(parent.transform, keepWorldPosition); }

        public static void SetLayerOnChildrenExt(this Transform transform, int layer, bool includeSelf)
        {
            if (ReferenceEquals(transform, null))
                throw new NullReferenceException();
            if (includeSelf)
                transform.gameObject.layer = layer;
            int count = transform.childCount;
            for (int i = 0; i < count; i++)
                transform.GetChild(i).SetLayerOnChildrenExt(layer, true);
        }

        public static void SetLayerOnChildrenExt(this Transform transform, LayerMask layer, bool includeSelf) { transform.SetLayerOnChildrenExt(layer.value, includeSelf); }
        public static void SetLayerOnChildrenExt(this Transform transform, string layerName, bool includeSelf) { transform.SetLayerOnChildrenExt(LayerMask.NameToLayer(layerName), includeSelf); }

        // The transform itself first, then a pre-order walk; the first hit wins.
        public static Transform FindChildByNameExt(this Transform transform, string name)
        {
            if (ReferenceEquals(transform, null))
                throw new NullReferenceException();
            if (string.Equals(transform.name, name, StringComparison.Ordinal))
                return transform;
            int count = transform.childCount;
            for (int i = 0; i < count; i++)
            {
                Transform found = transform.GetChild(i).FindChildByNameExt(name);
                if (found != null)
                    return found;
            }
            return null;
        }
    }

    public static class GameObjectExtension
    {
        public static void SetLayerOnChildrenExt(this GameObject gameObject, int layer, bool includeSelf) { gameObject.transform.SetLayerOnChildrenExt(layer, includeSelf); }
        public static void SetLayerOnChildrenExt(this GameObject gameObject, LayerMask layer, bool includeSelf) { gameObject.transform.SetLayerOnChildrenExt(layer, includeSelf); }
        public static void SetLayerOnChildrenExt(this GameObject gameObject, string layerName, bool includeSelf) { gameObject.transform.SetLayerOnChildrenExt(layerName, includeSelf); }

        public static void DoActionOnChildrenExt(this GameObject gameObject, Action<GameObject> action, bool includeSelf)
        {
            if (ReferenceEquals(gameObject, null))
                throw new NullReferenceException();
            if (includeSelf)
                action(gameObject);
            Transform transform = gameObject.transform;
            int count = transform.childCount;
            for (int i = 0; i < count; i++)
                transform.GetChild(i).gameObject.DoActionOnChildrenExt(action, true);
        }

        // The engine test: absent or destroyed.
        public static bool IsDestroyedExt(this GameObject gameObject) { return gameObject == null; }

        public static T AddComponentIfMissingExt<T>(this GameObject gameObject) where T : Component
        {
            T existing = gameObject.GetComponent<T>();
            return existing != null ? existing : gameObject.AddComponent<T>();
        }
    }

    public static class RezuZarozuzerExtension
    {
        public static bool IsDestroyedExt(this RezuZarozuzer script) { return script == null; }
    }
}
