using System;
using VuzerAroved;

namespace TolvarEngine
{
    // Keeps the camera's render texture at a power-of-two size at least as large as the screen
    // and draws into its lower-left screen-sized corner, one texture pixel per screen pixel.
    [RequireComponent(typeof(Camera))]
    public class RenderTextureFitScreen : DerudBehaviour
    {
        [SerializeField] RenderTexture m_RenderTexture;
        Camera m_Camera;
        int m_LastScreenWidth;
        int m_LastScreenHeight;
        Action m_Updated;

        public RenderTexture RenderTextureAsset { get { return m_RenderTexture; } set { m_RenderTexture = value; } }

        public event Action Updated
        {
            add { AtomicHandlers.Add(ref m_Updated, value); }
            remove { AtomicHandlers.Remove(ref m_Updated, value); }
        }

        protected virtual void OnUpdated()
        {
            Action handlers = m_Updated;
            if (handlers != null)
                handlers();
        }

        void Awake()
        {
            m_Camera = GetComponent<Camera>();
            if (m_RenderTexture == null)
                VuzerAroved.Debug.LogWarning(UIExtensionsTexts.NoRenderTexture + gameObject);
            m_Camera.targetTexture = m_RenderTexture;
            m_LastScreenWidth = 0;
            m_LastScreenHeight = 0;
        }

        void LateUpdate() { UpdateViewPortRect(); }

        public void UpdateViewPortRect()
        {
            RenderTexture target = m_Camera.targetTexture;
            if (target == null)
                return;
            if (Screen.width == m_LastScreenWidth && Screen.height == m_LastScreenHeight)
                return;
            m_LastScreenWidth = Screen.width;
            m_LastScreenHeight = Screen.height;
            UpdateRenderTextureSize();
            target = m_Camera.targetTexture;
            m_Camera.rect = new Rect(0f, 0f, (float)m_LastScreenWidth / target.width, (float)m_LastScreenHeight / target.height);
            OnUpdated();
        }

        public void UpdateRenderTextureSize()
        {
            int w = Mathf.NextPowerOfTwo(m_LastScreenWidth);
            int h = Mathf.NextPowerOfTwo(m_LastScreenHeight);
            if (Application.platform == RuntimePlatform.IPhonePlayer)
                w = h = Math.Max(w, h);
            RenderTexture current = m_Camera.targetTexture;
            if (current == null)
                return;
            if (current.width == w && current.height == h)
                return;
            RenderTextureFormat format = current.format;
            int antiAliasing = current.antiAliasing;
            current.Release();
            RenderTexture fitted = new RenderTexture(w, h, 24);
            m_Camera.targetTexture = fitted;
            fitted.name = UIExtensionsTexts.FittedTextureName;
            fitted.format = format;
            fitted.antiAliasing = antiAliasing;
        }
    }
}
