using System;
using TolvarEngine.Extension;
using VuzerAroved;
using VuzerAroved.EventSystems;

namespace TolvarEngine
{
    // Turns wheel events into content steps: Scroll carries the step (the scroller controller
    // moves the content), PostScroll follows it (the elastic clamp snaps back). Main thread only.
    public abstract class AbstractMouseWheelController : DerudBehaviour, IMouseWheelController
    {
        protected IVirtualScrollListConfig m_Config;

        public event Action<Vector2> Scroll;
        public event Action PostScroll;
        public bool IsScrolling { get; private set; }
        public bool Enabled { get; set; }

        public virtual void Init(IVirtualScrollListConfig config)
        {
            m_Config = config;
            Enabled = true;
        }

        // A step that is not finite (a NaN wheel delta) moves nothing and starts no snap-back.
        public void DispatchScrollEvent(Vector2 step)
        {
            if (!Enabled || !AbstractVirtualScrollerController.IsFinite(step.x) || !AbstractVirtualScrollerController.IsFinite(step.y))
                return;
            IsScrolling = true;
            try
            {
                Scroll.SafeInvokeExt(step);
            }
            finally
            {
                IsScrolling = false;
            }
            PostScroll.SafeInvokeExt();
        }

        protected new virtual void OnDestroy()
        {
            m_Config = null;
            Scroll = null;
            PostScroll = null;
            base.OnDestroy();
        }
    }

    public class MouseWheelControllerVertical : AbstractMouseWheelController, IScrollHandler
    {
        public void OnScroll(PointerEventData eventData)
        {
            if (!Enabled)
                return;
            DispatchScrollEvent(new Vector2(0f, -(eventData.scrollDelta.y * m_Config.MouseWheelSensitivity)));
        }
    }

    public class MouseWheelControllerHorizontal : AbstractMouseWheelController, IScrollHandler
    {
        public void OnScroll(PointerEventData eventData)
        {
            if (!Enabled)
                return;
            DispatchScrollEvent(new Vector2(eventData.scrollDelta.y * m_Config.MouseWheelSensitivity, 0f));
        }
    }

    // Makes the canvas graphics on its object and below it transparent to pointer hits.
    public class GraphicIgnoreRaycast : DerudBehaviour, ICanvasRaycastFilter
    {
        public bool IsRaycastLocationValid(Vector2 screenPoint, Camera eventCamera)
        {
            return false;
        }
    }
}
