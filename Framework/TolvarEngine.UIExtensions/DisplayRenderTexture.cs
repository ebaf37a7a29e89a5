using VuzerAroved;
using VuzerAroved.UI;

namespace TolvarEngine
{
    // Shows the render camera's texture on a raw image with the texture rectangle that lies
    // under the image on screen.
    [RequireComponent(typeof(RawImage))]
    public class DisplayRenderTexture : DerudBehaviour
    {
        [SerializeField] Camera m_RenderCamera;
        [SerializeField] Camera m_UICamera;
        RawImage m_RawImage;
        bool m_NeedsUpdate;
        readonly Vector3[] m_Corners = new Vector3[4];

        public Camera RenderCamera { get { return m_RenderCamera; } set { m_RenderCamera = value; } }
        public Camera UICamera { get { return m_UICamera; } set { m_UICamera = value; } }

        void Awake() { m_RawImage = GetComponent<RawImage>(); }

        RenderTextureFitScreen FitScreen()
        {
            return m_RenderCamera == null ? null : m_RenderCamera.GetComponent<RenderTextureFitScreen>();
        }

        // Without a render camera there is nothing to follow: the same warning as a camera
        // without the fitting component.
        void OnEnable()
        {
            RenderTextureFitScreen fit = FitScreen();
            if (fit == null)
            {
                VuzerAroved.Debug.LogWarning(UIExtensionsTexts.NoFitScreen);
                return;
            }
            fit.Updated += OnUpdateImageRect;
        }

        void OnDisable()
        {
            RenderTextureFitScreen fit = FitScreen();
            if (fit != null)
                fit.Updated -= OnUpdateImageRect;
        }

        public void OnUpdateImageRect()
        {
            m_NeedsUpdate = true;
            UpdateImageRect();
        }

        void LateUpdate()
        {
            if (Application.platform == RuntimePlatform.IPhonePlayer)
            {
                UpdateImageRect();
                return;
            }
            if (!m_NeedsUpdate)
                return;
            m_NeedsUpdate = false;
            UpdateImageRect();
        }

        public void UpdateImageRect()
        {
            if (m_RawImage == null || m_RenderCamera == null || m_RenderCamera.targetTexture == null || m_UICamera == null)
                return;
            m_RawImage.texture = m_RenderCamera.targetTexture;
            m_RawImage.rectTransform.GetWorldCorners(m_Corners);
            Vector3 p0 = m_UICamera.WorldToScreenPoint(m_Corners[0]);
            Vector3 p2 = m_UICamera.WorldToScreenPoint(m_Corners[2]);
            Rect viewport = m_RenderCamera.rect;
            float sx = Screen.width / viewport.width;
            float sy = Screen.height / viewport.height;
            m_RawImage.uvRect = new Rect(p0.x / sx, p0.y / sy, (p2.x - p0.x) / sx, (p2.y - p0.y) / sy);
        }
    }
}
