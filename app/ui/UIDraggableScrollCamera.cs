using TolvarEngine;
using VuzerAroved;

namespace AppUI
{
    // Sits on a pooled list's camera and turns presses, drags and wheel steps into camera
    // movement with momentum, a spring back inside the list's bounds, a freeze, and an optional
    // snap to the nearest entry on release. Drag and glide time is the toolkit's real time.
    // Main thread only.
    public class UIDraggableScrollCamera : DerudBehaviour
    {
        public Vector2 scale = Vector2.one;
        public float ScrollWheelFactor;
        public int DragEffect = 2;
        public bool SmoothDragStart = true;
        public float MomentumAmount = 35f;
        public bool ConstrainX = true;
        public bool ConstrainY = true;

        [System.NonSerialized] public bool frozen;
        UIScrollList scrollRef;
        bool centerOnChild;
        bool pressed;
        bool dragStarted;
        float scrollAmount;
        Vector2 momentum = Vector2.zero;
        UIRoot root;
        Transform cameraTransform;

        public UIScrollList ScrollRef { get { return scrollRef; } set { if (scrollRef != value) scrollRef = value; } }
        public bool CenterOnChild { get { return centerOnChild; } set { if (centerOnChild != value) centerOnChild = value; } }
        public Vector2 currentMomentum { get { return momentum; } set { momentum = value; } }
        bool Horizontal { get { return scale.x > 0f; } }

        void Awake() { cameraTransform = transform; }

        void Start() { root = WidgetTools.FindInParents<UIRoot>(gameObject); }

        void StopSpring()
        {
            SpringPosition spring = GetComponent<SpringPosition>();
            if (spring != null)
                spring.enabled = false;
        }

        public virtual void Press(bool isPressed)
        {
            if (frozen)
                return;
            if (isPressed)
                dragStarted = false;
            if (scrollRef == null)
                return;
            pressed = isPressed;
            if (isPressed)
            {
                scrollAmount = 0f;
                momentum = Vector2.zero;
                StopSpring();
            }
            else if (DragEffect == 2)
            {
                ConstrainToBounds(false);
            }
            if (!isPressed && enabled && gameObject.activeInHierarchy && centerOnChild)
                SetCenterScroll();
        }

        public virtual void Drag(Vector2 delta)
        {
            if (frozen)
                return;
            if (SmoothDragStart && !dragStarted)
            {
                dragStarted = true;
                return;
            }
            if (UICamera.currentTouch != null)
                UICamera.currentTouch.clickNotification = UICamera.ClickNotification.BasedOnDelta;
            if (root != null)
                delta *= root.pixelSizeAdjustment;
            Vector2 offset = Vector2.Scale(delta, -scale);
            cameraTransform.localPosition += (Vector3)offset;
            momentum = Vector2.Lerp(momentum, momentum + offset * (MomentumAmount * 0.01f), 0.67f);
            if (DragEffect != 2 && ConstrainToBounds(true))
            {
                momentum = Vector2.zero;
                scrollAmount = 0f;
            }
        }

        public void Scroll(float delta)
        {
            if (!enabled || !gameObject.activeInHierarchy)
                return;
            if (Mathf.Sign(scrollAmount) != Mathf.Sign(delta))
                scrollAmount = 0f;
            scrollAmount += delta * ScrollWheelFactor;
        }

        void Update()
        {
            float dt = RealTime.deltaTime;
            if (pressed)
            {
                StopSpring();
                scrollAmount = 0f;
            }
            else if (!centerOnChild)
            {
                momentum += scale * (scrollAmount * 20f);
                scrollAmount = WidgetMath.SpringLerp(scrollAmount, 0f, 20f, dt);
                if (momentum.magnitude > 0.1f)
                {
                    cameraTransform.localPosition += (Vector3)WidgetMath.SpringDampen(ref momentum, 9f, dt);
                    if (!ConstrainToBounds(DragEffect == 0))
                        StopSpring();
                    return;
                }
                scrollAmount = 0f;
            }
            WidgetMath.SpringDampen(ref momentum, 9f, dt);
        }

        public bool ConstrainToBounds(bool immediate)
        {
            Vector3 offset = CalculateConstrainOffset();
            if (!ConstrainX)
                offset.x = 0f;
            if (!ConstrainY)
                offset.y = 0f;
            if (offset.magnitude == 0f)
                return false;
            if (immediate)
            {
                cameraTransform.localPosition -= offset;
                return true;
            }
            SpringPosition spring = SpringPosition.Begin(gameObject, cameraTransform.localPosition - offset, 13f);
            spring.worldSpace = false;
            spring.ignoreTimeScale = true;
            return true;
        }

        public Vector3 CalculateConstrainOffset()
        {
            Vector3 offset = Vector3.zero;
            if (scrollRef == null || scrollRef.Children.Count == 0 || scrollRef.IgnoreConstraint)
                return offset;
            ChildData first = scrollRef.FirstRenderer;
            ChildData last = scrollRef.LastRenderer;
            float view = scrollRef.SizePixelView;
            bool inside = scrollRef.m_Constraint == ScrollConstraint.ViewInside;
            bool fitsWhileFrozen = view >= scrollRef.SizePixelScroll && frozen;
            Vector3 position = cameraTransform.localPosition;
            if (Horizontal)
            {
                float start = first.Position.x + (inside ? view / 2f - first.Bounds.extents.x : 0f);
                float end = last.Position.x + (inside ? last.Bounds.extents.x - view / 2f : 0f);
                if (position.x < start)
                    offset.x = position.x - start;
                else if (!fitsWhileFrozen && position.x > end)
                    offset.x = position.x - end;
            }
            else
            {
                float start = first.Position.y + (inside ? first.Bounds.extents.y - view / 2f : 0f);
                float end = last.Position.y + (inside ? view / 2f - last.Bounds.extents.y : 0f);
                if (position.y > start)
                    offset.y = position.y - start;
                else if (!fitsWhileFrozen && position.y < end)
                    offset.y = position.y - end;
            }
            return offset;
        }

        // The aim is 7 × the momentum ahead of the camera with the default momentum amount.
        public virtual void SetCenterScroll()
        {
            if (scrollRef == null || scrollRef.Children.Count == 0)
                return;
            Vector3 position = cameraTransform.localPosition;
            Vector2 aim = new Vector2(position.x, position.y) + 2f * (momentum * MomentumAmount * 0.1f);
            ChildData nearest = null;
            float best = float.MaxValue;
            foreach (ChildData child in scrollRef.Children)
            {
                float distance = Horizontal ? Mathf.Abs(child.Position.x - aim.x) : Mathf.Abs(child.Position.y - aim.y);
                if (distance < best)
                {
                    best = distance;
                    nearest = child;
                }
            }
            Vector3 target = Horizontal ? new Vector3(nearest.Position.x, position.y, nearest.Position.z) : new Vector3(position.x, nearest.Position.y, nearest.Position.z);
            SpringPosition spring = SpringPosition.Begin(gameObject, target, 8f);
            spring.worldSpace = false;
        }
    }
}
