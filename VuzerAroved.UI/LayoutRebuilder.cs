using System.Collections.Generic;
using VuzerAroved;
using VuzerAroved.Events;

namespace VuzerAroved.UI
{
    // Runs the layout of one root rect transform in the layout stage of the rebuild pass. Two
    // rebuilders of one rect transform are equal, so the registry queues one per root however
    // often its subtree is marked in a frame.
    public class LayoutRebuilder : ICanvasElement
    {
        RectTransform m_ToRebuild;
        int m_CachedHashFromTransform;

        static readonly ObjectPool<LayoutRebuilder> s_Rebuilders = new ObjectPool<LayoutRebuilder>(null, x => x.Clear());
        static readonly DerudAction<Component> s_CalculateHorizontal = e => ((ILayoutElement)e).CalculateLayoutInputHorizontal();
        static readonly DerudAction<Component> s_SetHorizontal = e => ((ILayoutController)e).SetLayoutHorizontal();
        static readonly DerudAction<Component> s_CalculateVertical = e => ((ILayoutElement)e).CalculateLayoutInputVertical();
        static readonly DerudAction<Component> s_SetVertical = e => ((ILayoutController)e).SetLayoutVertical();
        static readonly System.Predicate<Component> s_IsDisabledBehaviour = IsDisabledBehaviour;

        static LayoutRebuilder()
        {
            RectTransform.reapplyDrivenProperties += ReapplyDrivenProperties;
        }

        static void ReapplyDrivenProperties(RectTransform driven)
        {
            MarkLayoutForRebuild(driven);
        }

        void Initialize(RectTransform controller)
        {
            m_ToRebuild = controller;
            m_CachedHashFromTransform = controller.GetHashCode();
        }

        void Clear()
        {
            m_ToRebuild = null;
            m_CachedHashFromTransform = 0;
        }

        public Transform transform
        {
            get { return m_ToRebuild; }
        }

        public bool IsDestroyed()
        {
            return m_ToRebuild == null;
        }

        static bool IsDisabledBehaviour(Component component)
        {
            Behaviour behaviour = component as Behaviour;
            return behaviour != null && !behaviour.isActiveAndEnabled;
        }

        // A component list of the transform's active components of the type; the caller
        // releases it.
        static List<Component> ActiveComponents(Component on, System.Type type)
        {
            List<Component> components = ListPool<Component>.Get();
            on.GetComponents(type, components);
            components.RemoveAll(s_IsDisabledBehaviour);
            return components;
        }

        // A null root has no layout to run, as for the other layout entry points; failing in
        // Initialize would also keep the pooled rebuilder out of its pool.
        public static void ForceRebuildLayoutImmediate(RectTransform layoutRoot)
        {
            if (layoutRoot == null)
                return;
            LayoutRebuilder rebuilder = s_Rebuilders.Get();
            rebuilder.Initialize(layoutRoot);
            rebuilder.Rebuild(CanvasUpdate.LayoutMain);
            s_Rebuilders.Release(rebuilder);
        }

        public void Rebuild(CanvasUpdate executing)
        {
            if (executing != CanvasUpdate.LayoutMain)
                return;
            PerformLayoutCalculation(m_ToRebuild, s_CalculateHorizontal);
            PerformLayoutControl(m_ToRebuild, s_SetHorizontal);
            PerformLayoutCalculation(m_ToRebuild, s_CalculateVertical);
            PerformLayoutControl(m_ToRebuild, s_SetVertical);
        }

        // Top down, self controllers before the others on each object; a rect transform with no
        // active controller ends the walk there.
        void PerformLayoutControl(RectTransform rect, DerudAction<Component> action)
        {
            if (rect == null)
                return;
            List<Component> components = ActiveComponents(rect, typeof(ILayoutController));
            if (components.Count > 0)
            {
                for (int i = 0; i < components.Count; i++)
                {
                    if (components[i] is ILayoutSelfController)
                        action(components[i]);
                }
                for (int i = 0; i < components.Count; i++)
                {
                    if (!(components[i] is ILayoutSelfController))
                        action(components[i]);
                }
                for (int i = 0; i < rect.childCount; i++)
                    PerformLayoutControl(rect.GetChild(i) as RectTransform, action);
            }
            ListPool<Component>.Release(components);
        }

        // Bottom up: children first; a rect transform with no active layout element ends the walk.
        void PerformLayoutCalculation(RectTransform rect, DerudAction<Component> action)
        {
            if (rect == null)
                return;
            List<Component> components = ActiveComponents(rect, typeof(ILayoutElement));
            if (components.Count > 0)
            {
                for (int i = 0; i < rect.childCount; i++)
                    PerformLayoutCalculation(rect.GetChild(i) as RectTransform, action);
                for (int i = 0; i < components.Count; i++)
                    action(components[i]);
            }
            ListPool<Component>.Release(components);
        }

        public static void MarkLayoutForRebuild(RectTransform rect)
        {
            if (rect == null)
                return;
            RectTransform layoutRoot = rect;
            while (true)
            {
                RectTransform parent = layoutRoot.parent as RectTransform;
                if (!ValidLayoutGroup(parent))
                    break;
                layoutRoot = parent;
            }
            if (layoutRoot == rect && !ValidController(layoutRoot))
                return;
            MarkLayoutRootForRebuild(layoutRoot);
        }

        static bool ValidLayoutGroup(RectTransform parent)
        {
            if (parent == null)
                return false;
            List<Component> groups = ActiveComponents(parent, typeof(ILayoutGroup));
            bool valid = groups.Count > 0;
            ListPool<Component>.Release(groups);
            return valid;
        }

        static bool ValidController(RectTransform layoutRoot)
        {
            List<Component> controllers = ActiveComponents(layoutRoot, typeof(ILayoutController));
            bool valid = controllers.Count > 0;
            ListPool<Component>.Release(controllers);
            return valid;
        }

        static void MarkLayoutRootForRebuild(RectTransform controller)
        {
            LayoutRebuilder rebuilder = s_Rebuilders.Get();
            rebuilder.Initialize(controller);
            if (!CanvasUpdateRegistry.TryRegisterCanvasElementForLayoutRebuild(rebuilder))
                s_Rebuilders.Release(rebuilder);
        }

        public void LayoutComplete()
        {
            s_Rebuilders.Release(this);
        }

        public void GraphicUpdateComplete()
        {
        }

        public override int GetHashCode()
        {
            return m_CachedHashFromTransform;
        }

        public override bool Equals(object obj)
        {
            LayoutRebuilder other = obj as LayoutRebuilder;
            return other != null && other.GetHashCode() == GetHashCode();
        }

        public override string ToString()
        {
            return "Layout root " + m_ToRebuild;
        }
    }
}
