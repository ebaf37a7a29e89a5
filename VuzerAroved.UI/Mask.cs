using System;
using VuzerAroved;
using VuzerAroved.Rendering;
using VuzerAroved.Serialization;

namespace VuzerAroved.UI
{
    // Masks the graphics below it by the shape of its own graphic, through the stencil buffer:
    // its graphic writes one bit of the stencil where it draws and the renderer's pop pass after
    // the children undoes that write.
    [AddComponentMenu("UI/Mask", 13)]
    [ExecuteInEditMode]
    [RequireComponent(typeof(RectTransform))]
    [DisallowMultipleComponent]
    public class Mask : UIBehaviour, ICanvasRaycastFilter, IMaterialModifier
    {
        // Eight stencil bits: nine nested masks cannot be told apart.
        const int k_MaxDepth = 8;

        [NonSerialized] RectTransform m_RectTransform;
        [FormerlySerializedAs("m_ShowGraphic")]
        [SerializeField] bool m_ShowMaskGraphic = true;
        [NonSerialized] Graphic m_Graphic;
        [NonSerialized] Material m_MaskMaterial;
        [NonSerialized] Material m_UnmaskMaterial;

        protected Mask()
        {
        }

        public RectTransform rectTransform
        {
            get { return m_RectTransform ?? (m_RectTransform = GetComponent<RectTransform>()); }
        }

        public bool showMaskGraphic
        {
            get { return m_ShowMaskGraphic; }
            set
            {
                if (m_ShowMaskGraphic == value)
                    return;
                m_ShowMaskGraphic = value;
                if (graphic != null)
                    graphic.SetMaterialDirty();
            }
        }

        public Graphic graphic
        {
            get { return m_Graphic ?? (m_Graphic = GetComponent<Graphic>()); }
        }

        [Obsolete("use Mask.enabled instead", true)]
        public virtual bool MaskEnabled()
        {
            throw new NotSupportedException();
        }

        [Obsolete("Not used anymore.")]
        public virtual void OnSiblingGraphicEnabledDisabled()
        {
        }

        protected override void OnEnable()
        {
            base.OnEnable();
            if (graphic != null)
            {
                graphic.canvasRenderer.hasPopInstruction = true;
                graphic.SetMaterialDirty();
            }
            MaskUtilities.NotifyStencilStateChanged(this);
        }

        protected override void OnDisable()
        {
            base.OnDisable();
            if (graphic != null)
            {
                graphic.SetMaterialDirty();
                graphic.canvasRenderer.hasPopInstruction = false;
                graphic.canvasRenderer.popMaterialCount = 0;
            }
            StencilMaterial.Remove(m_MaskMaterial);
            m_MaskMaterial = null;
            StencilMaterial.Remove(m_UnmaskMaterial);
            m_UnmaskMaterial = null;
            MaskUtilities.NotifyStencilStateChanged(this);
        }

        public virtual bool IsRaycastLocationValid(Vector2 sp, Camera eventCamera)
        {
            if (!isActiveAndEnabled)
                return true;
            return RectTransformUtility.RectangleContainsScreenPoint(rectTransform, sp, eventCamera);
        }

        public virtual Material GetModifiedMaterial(Material baseMaterial)
        {
            if (graphic == null || !isActiveAndEnabled)
                return baseMaterial;
            Transform rootSortCanvas = MaskUtilities.FindRootSortOverrideCanvas(transform);
            int stencilDepth = MaskUtilities.GetStencilDepth(transform, rootSortCanvas);
            if (stencilDepth >= k_MaxDepth)
            {
                Debug.LogError("A mask nested under eight others cannot mask: it draws unmasked", gameObject);
                return baseMaterial;
            }

            ColorWriteMask colorMask = m_ShowMaskGraphic ? ColorWriteMask.All : 0;
            Material maskMaterial;
            Material unmaskMaterial;
            if (stencilDepth == 0)
            {
                maskMaterial = StencilMaterial.Add(baseMaterial, 1, StencilOp.Replace, CompareFunction.Always, colorMask);
                unmaskMaterial = StencilMaterial.Add(baseMaterial, 1, StencilOp.Zero, CompareFunction.Always, 0);
            }
            else
            {
                int bit = 1 << stencilDepth;
                maskMaterial = StencilMaterial.Add(baseMaterial, bit | (bit - 1), StencilOp.Replace, CompareFunction.Equal, colorMask, bit - 1, bit | (bit - 1));
                graphic.canvasRenderer.hasPopInstruction = true;
                unmaskMaterial = StencilMaterial.Add(baseMaterial, bit - 1, StencilOp.Replace, CompareFunction.Equal, 0, bit - 1, bit | (bit - 1));
            }
            StencilMaterial.Remove(m_MaskMaterial);
            m_MaskMaterial = maskMaterial;
            StencilMaterial.Remove(m_UnmaskMaterial);
            m_UnmaskMaterial = unmaskMaterial;
            graphic.canvasRenderer.popMaterialCount = 1;
            graphic.canvasRenderer.SetPopMaterial(m_UnmaskMaterial, 0);
            return m_MaskMaterial;
        }
    }
}
