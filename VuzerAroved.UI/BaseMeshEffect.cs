using System;
using VuzerAroved;

namespace VuzerAroved.UI
{
    // A component that rewrites the geometry of the graphic on its own game object, after the
    // graphic wrote it; turning the effect on or off redraws the graphic.
    [ExecuteInEditMode]
    public abstract class BaseMeshEffect : UIBehaviour, IMeshModifier
    {
        [NonSerialized] Graphic m_Graphic;

        protected Graphic graphic
        {
            get
            {
                if (m_Graphic == null)
                    m_Graphic = GetComponent<Graphic>();
                return m_Graphic;
            }
        }

        // The graphic draws again, through its effects, when there is one.
        internal void RedrawGraphic()
        {
            if (graphic != null)
                graphic.SetVerticesDirty();
        }

        protected override void OnEnable()
        {
            base.OnEnable();
            RedrawGraphic();
        }

        protected override void OnDisable()
        {
            RedrawGraphic();
            base.OnDisable();
        }

        protected override void OnDidApplyAnimationProperties()
        {
            RedrawGraphic();
            base.OnDidApplyAnimationProperties();
        }

        // The helper goes back to its pools even when the effect throws; the exception goes on.
        public virtual void ModifyMesh(Mesh mesh)
        {
            using (VertexHelper vh = new VertexHelper(mesh))
            {
                ModifyMesh(vh);
                vh.FillMesh(mesh);
            }
        }

        public abstract void ModifyMesh(VertexHelper vh);
    }
}
