using System.Collections.Generic;
using VuzerAroved;

namespace VuzerAroved.UI
{
    // The hierarchy searches of stencil and rect masking.
    public class MaskUtilities
    {
        public static void NotifyStencilStateChanged(Component mask)
        {
            List<Component> components = ListPool<Component>.Get();
            mask.GetComponentsInChildren(components);
            for (int i = 0; i < components.Count; i++)
            {
                if (components[i] == null || components[i].gameObject == mask.gameObject)
                    continue;
                IMaskable maskable = components[i] as IMaskable;
                if (maskable != null)
                    maskable.RecalculateMasking();
            }
            ListPool<Component>.Release(components);
        }

        public static void Notify2DMaskStateChanged(Component mask)
        {
            List<Component> components = ListPool<Component>.Get();
            mask.GetComponentsInChildren(components);
            for (int i = 0; i < components.Count; i++)
            {
                if (components[i] == null || components[i].gameObject == mask.gameObject)
                    continue;
                IClippable clippable = components[i] as IClippable;
                if (clippable != null)
                    clippable.RecalculateClipping();
            }
            ListPool<Component>.Release(components);
        }

        // The nearest canvas that overrides sorting, else the top-most canvas, else null.
        public static Transform FindRootSortOverrideCanvas(Transform start)
        {
            List<Canvas> canvases = ListPool<Canvas>.Get();
            start.GetComponentsInParent(false, canvases);
            Canvas canvas = null;
            for (int i = 0; i < canvases.Count; ++i)
            {
                canvas = canvases[i];
                if (canvas.overrideSorting)
                    break;
            }
            ListPool<Canvas>.Release(canvases);
            return canvas != null ? canvas.transform : null;
        }

        // Active masks with active graphics strictly above the transform, up to and with the
        // stop-after transform; at most one a level.
        public static int GetStencilDepth(Transform transform, Transform stopAfter)
        {
            int depth = 0;
            if (transform == stopAfter)
                return depth;
            Transform t = transform.parent;
            List<Mask> components = ListPool<Mask>.Get();
            while (t != null)
            {
                t.GetComponents(components);
                for (int i = 0; i < components.Count; ++i)
                {
                    Mask mask = components[i];
                    if (mask != null && mask.IsActive() && mask.graphic != null && mask.graphic.IsActive())
                    {
                        ++depth;
                        break;
                    }
                }
                if (t == stopAfter)
                    break;
                t = t.parent;
            }
            ListPool<Mask>.Release(components);
            return depth;
        }

        // The nearest active rect mask: the search also answers disabled components, and a
        // disabled mask no longer clips, so its graphics go to the next one up or to none.
        public static RectMask2D GetRectMaskForClippable(IClippable clippable)
        {
            List<RectMask2D> rectMasks = ListPool<RectMask2D>.Get();
            clippable.rectTransform.GetComponentsInParent(false, rectMasks);
            RectMask2D componentToReturn = null;
            for (int i = 0; i < rectMasks.Count; ++i)
            {
                if (rectMasks[i].IsActive())
                {
                    componentToReturn = rectMasks[i];
                    break;
                }
            }
            ListPool<RectMask2D>.Release(rectMasks);
            return componentToReturn;
        }

        public static void GetRectMasksForClip(RectMask2D clipper, List<RectMask2D> masks)
        {
            masks.Clear();
            clipper.transform.GetComponentsInParent(false, masks);
        }
    }
}
