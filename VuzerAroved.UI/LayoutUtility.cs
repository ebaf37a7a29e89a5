using System;
using System.Collections.Generic;
using VuzerAroved;

namespace VuzerAroved.UI
{
    // The combined layout properties of one rect transform: the highest priority with an
    // opinion wins, and among equal priorities the largest value.
    public static class LayoutUtility
    {
        public static float GetMinSize(RectTransform rect, int axis)
        {
            return axis == 0 ? GetMinWidth(rect) : GetMinHeight(rect);
        }

        public static float GetPreferredSize(RectTransform rect, int axis)
        {
            return axis == 0 ? GetPreferredWidth(rect) : GetPreferredHeight(rect);
        }

        public static float GetFlexibleSize(RectTransform rect, int axis)
        {
            return axis == 0 ? GetFlexibleWidth(rect) : GetFlexibleHeight(rect);
        }

        public static float GetMinWidth(RectTransform rect)
        {
            return GetLayoutProperty(rect, e => e.minWidth, 0);
        }

        public static float GetPreferredWidth(RectTransform rect)
        {
            return Mathf.Max(GetLayoutProperty(rect, e => e.minWidth, 0), GetLayoutProperty(rect, e => e.preferredWidth, 0));
        }

        public static float GetFlexibleWidth(RectTransform rect)
        {
            return GetLayoutProperty(rect, e => e.flexibleWidth, 0);
        }

        public static float GetMinHeight(RectTransform rect)
        {
            return GetLayoutProperty(rect, e => e.minHeight, 0);
        }

        public static float GetPreferredHeight(RectTransform rect)
        {
            return Mathf.Max(GetLayoutProperty(rect, e => e.minHeight, 0), GetLayoutProperty(rect, e => e.preferredHeight, 0));
        }

        public static float GetFlexibleHeight(RectTransform rect)
        {
            return GetLayoutProperty(rect, e => e.flexibleHeight, 0);
        }

        public static float GetLayoutProperty(RectTransform rect, Func<ILayoutElement, float> property, float defaultValue)
        {
            ILayoutElement source;
            return GetLayoutProperty(rect, property, defaultValue, out source);
        }

        public static float GetLayoutProperty(RectTransform rect, Func<ILayoutElement, float> property, float defaultValue, out ILayoutElement source)
        {
            source = null;
            if (rect == null)
                return 0;
            float best = defaultValue;
            int bestPriority = int.MinValue;
            List<Component> components = ListPool<Component>.Get();
            rect.GetComponents(typeof(ILayoutElement), components);
            for (int i = 0; i < components.Count; i++)
            {
                ILayoutElement element = (ILayoutElement)components[i];
                Behaviour behaviour = components[i] as Behaviour;
                if (behaviour != null && !behaviour.isActiveAndEnabled)
                    continue;
                int priority = element.layoutPriority;
                if (priority < bestPriority)
                    continue;
                float value = property(element);
                if (value < 0)
                    continue;
                if (priority > bestPriority || value > best)
                {
                    best = value;
                    bestPriority = priority;
                    source = element;
                }
            }
            ListPool<Component>.Release(components);
            return best;
        }
    }
}
