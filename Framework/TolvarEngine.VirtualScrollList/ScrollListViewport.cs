using System;
using TolvarEngine.Extension;
using VuzerAroved;

namespace TolvarEngine
{
    // The visible window of a list: the mask's rectangle minus the configured paddings, read
    // afresh on every call, in the mask's local space. Main thread only.
    public class ScrollListViewport : DerudBehaviour, IScrollListViewport
    {
        IVirtualScrollListConfig m_Config;
        RectTransform m_Viewport;

        public event Action Ready;
        public bool IsReady { get; private set; }

        // A mask that is no RectTransform fails here with the cast error.
        public void Init(IVirtualScrollListConfig config)
        {
            m_Config = config;
            m_Viewport = (RectTransform)config.MaskTransform;
        }

        protected virtual void Start()
        {
            IsReady = true;
            Ready.SafeInvokeExt();
        }

        public float Top { get { return m_Viewport.rect.yMax - m_Config.PaddingTop; } }
        public float Bottom { get { return m_Viewport.rect.yMin + m_Config.PaddingBottom; } }
        public float Left { get { return m_Viewport.rect.xMin + m_Config.PaddingLeft; } }
        public float Right { get { return m_Viewport.rect.xMax - m_Config.PaddingRight; } }
        public float Height { get { return m_Viewport.rect.height - (m_Config.PaddingTop + m_Config.PaddingBottom); } }
        public float Width { get { return m_Viewport.rect.width - (m_Config.PaddingLeft + m_Config.PaddingRight); } }
        public Vector2 Center { get { return m_Viewport.rect.center; } }

        protected new virtual void OnDestroy()
        {
            Ready = null;
            m_Config = null;
            base.OnDestroy();
        }
    }
}
