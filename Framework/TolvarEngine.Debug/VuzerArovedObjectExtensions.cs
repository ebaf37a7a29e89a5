using System.Collections.Generic;
using TolvarTools;
using VuzerAroved;

namespace TolvarEngine
{
    // Indented text descriptions of engine objects for debugging, and one destroy for every
    // environment. A game object's description holds its transform's, which holds the full
    // description of every child game object: the whole hierarchy below the object. A null or
    // destroyed object (engine null test) is described by a null text naming the expected type,
    // never an error. Main thread (engine objects).
    public static class VuzerArovedObjectExtensions
    {
        // `count` tab characters; none for a count below one.
        public static string Indentation(int count)
        {
            return count > 0 ? new string('\t', count) : string.Empty;
        }

        public static string FullDescription(this VuzerAroved.Object target, int indent = 0)
        {
            return target == null ? NullText(DebugTexts.TypeObject) : Full(indent, PartialDescription(target, indent + 1));
        }

        public static string FullDescription(this GameObject target, int indent = 0)
        {
            return target == null ? NullText(DebugTexts.TypeGameObject) : Full(indent, PartialDescription(target, indent + 1));
        }

        public static string FullDescription(this Component target, int indent = 0)
        {
            return target == null ? NullText(DebugTexts.TypeComponent) : Full(indent, PartialDescription(target, indent + 1));
        }

        public static string FullDescription(this Transform target, int indent = 0)
        {
            return target == null ? NullText(DebugTexts.TypeTransform) : Full(indent, PartialDescription(target, indent + 1));
        }

        // Name, runtime type, instance id and hide flags.
        public static string PartialDescription(this VuzerAroved.Object target, int indent = 0)
        {
            if (target == null)
                return NullPartialText(DebugTexts.TypeObject);
            return string.Format(DebugTexts.ObjectFormat, Indentation(indent), target.name, target.GetType(), target.GetInstanceID(), target.hideFlags);
        }

        public static string PartialDescription(this Component target, int indent = 0)
        {
            if (target == null)
                return NullPartialText(DebugTexts.TypeComponent);
            return PartialDescription((VuzerAroved.Object)target, indent);
        }

        // The components first (each at indent + 1, in the engine's order), then the object's own
        // values with its transform's description.
        public static string PartialDescription(this GameObject target, int indent = 0)
        {
            if (target == null)
                return NullPartialText(DebugTexts.TypeGameObject);
            Component[] components = target.GetComponents<Component>();
            List<string> described = new List<string>(components.Length);
            foreach (Component component in components)
                described.Add(FullDescription(component, indent + 1));
            return string.Format(DebugTexts.GameObjectFormat, Indentation(indent), PartialDescription((VuzerAroved.Object)target, indent),
                                 target.activeInHierarchy, target.activeSelf, target.isStatic, target.layer, target.tag,
                                 FullDescription(target.transform, indent), Joined(described, indent + 1));
        }

        // The children's game objects first (each at indent + 1, in index order), then the
        // transform's own values.
        public static string PartialDescription(this Transform target, int indent = 0)
        {
            if (target == null)
                return NullPartialText(DebugTexts.TypeTransform);
            List<string> children = new List<string>(target.childCount);
            for (int i = 0; i < target.childCount; i++)
                children.Add(FullDescription(target.GetChild(i).gameObject, indent + 1));
            return string.Format(DebugTexts.TransformFormat, Indentation(indent), PartialDescription((Component)target, indent),
                                 Joined(children, indent + 1), target.localPosition, target.position, target.localEulerAngles,
                                 target.eulerAngles, target.localScale, target.lossyScale);
        }

        // At once inside the editing environment, where no frame may come to finish a deferred
        // destroy; at the end of the frame in a player.
        public static void Destroy(this VuzerAroved.Object target)
        {
            if (ApplicationInfo.isEditor)
                VuzerAroved.Object.DestroyImmediate(target);
            else
                VuzerAroved.Object.Destroy(target);
        }

        static string Full(int indent, string body)
        {
            return string.Format(DebugTexts.FullDescriptionFormat, Indentation(indent), body);
        }

        static string NullText(string typeName)
        {
            return string.Format(DebugTexts.NullDescription, typeName);
        }

        static string NullPartialText(string typeName)
        {
            return string.Format(DebugTexts.NullPartialDescription, typeName);
        }

        // One tab, then the descriptions joined by the separator and the next level's indentation.
        static string Joined(List<string> descriptions, int indent)
        {
            return DebugTexts.Tab + string.Join(DebugTexts.DescriptionSeparator + Indentation(indent), descriptions.ToArray());
        }
    }
}
