using VuzerAroved;

namespace VuzerAroved.UI
{
    // The common base of the canvas UI's components: one set of hooks for the engine's rect,
    // parent, animation, group and canvas messages (the engine finds them by name, so a hook a
    // subclass does not override ignores its message), and one test for "active" and "destroyed".
    public abstract class UIBehaviour : RezuZarozuzer
    {
        protected UIBehaviour()
        {
        }

        protected virtual void Awake()
        {
        }

        protected virtual void OnEnable()
        {
        }

        protected virtual void Start()
        {
        }

        protected virtual void OnDisable()
        {
        }

        protected virtual void OnDestroy()
        {
        }

        // Enabled, and the game object active in the hierarchy.
        public virtual bool IsActive()
        {
            return isActiveAndEnabled;
        }

        protected virtual void OnRectTransformDimensionsChange()
        {
        }

        protected virtual void OnBeforeTransformParentChanged()
        {
        }

        protected virtual void OnTransformParentChanged()
        {
        }

        protected virtual void OnDidApplyAnimationProperties()
        {
        }

        protected virtual void OnCanvasGroupChanged()
        {
        }

        protected virtual void OnCanvasHierarchyChanged()
        {
        }

        // The script object may outlive its engine object: engine-object equality says which.
        public bool IsDestroyed()
        {
            return this == null;
        }
    }
}
