using VuzerAroved;

namespace AppUI
{
    // A drag item whose dragged object stays inside the clip region of its panel (a picture
    // moved inside its frame). Without a panel the constraint switches itself off.
    public class ZELDragAndDropItem : DragAndDropItem
    {
        public UIPanel Panel;
        public bool KeepInPanel = true;
        public Transform BoundsRelativeTo;
        Bounds bounds;

        public Bounds DraggedBounds { get { return bounds; } }

        Transform Target { get { return DragTarget != null ? DragTarget : transform; } }

        protected override void Start()
        {
            base.Start();
            if (!KeepInPanel)
                return;
            if (Panel == null)
                FindPanel();
            Measure();
        }

        public void FindPanel()
        {
            Panel = DragTarget != null && DragTarget.parent != null ? UIPanel.Find(DragTarget.parent) : null;
            if (Panel == null)
                KeepInPanel = false;
        }

        // The dragged widget's bounds, centred on where the dragged object stands.
        void Measure()
        {
            UIWidget widget = Target.GetComponent<UIWidget>();
            if (widget == null)
                return;
            bounds = BoundsRelativeTo != null ? widget.CalculateBounds(BoundsRelativeTo) : widget.CalculateBounds();
            bounds.center = Target.localPosition;
        }

        protected override void OnDragStart()
        {
            base.OnDragStart();
            if (KeepInPanel)
                Measure();
        }

        protected override void OnDragDropMove(Vector3 delta)
        {
            base.OnDragDropMove(delta);
            if (!KeepInPanel)
                return;
            bounds.center += delta;
            RefreshConstraint(false);
        }

        public void RefreshConstraint(bool recompute)
        {
            if (recompute)
                Measure();
            if (Panel != null)
                Panel.ConstrainTargetToBounds(Target, ref bounds, true);
        }
    }
}
