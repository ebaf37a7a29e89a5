using VuzerAroved;

// Moves a target with the pointer on a plane facing the viewer, keeps momentum after release,
// can keep the target inside its panel's clip region (springing back or stopping at the edge)
// and scrolls it with the wheel. Only the pointer that pressed moves it.
public class UIDragObject : RezuZarozuzer
{
    public enum DragEffect
    {
        None = 0,
        Momentum = 1,
        MomentumAndSpring = 2,
    }

    const float DampenStrength = 9f;
    const float WheelSpringStrength = 20f;
    const float WheelStep = 0.05f;

    public Transform target;
    public Vector3 wheelMomentum = Vector3.zero;
    public bool restrictToBounds = false;
    public UIRect boundsRect = null;
    public DragEffect dragEffect = DragEffect.MomentumAndSpring;
    public float momentumStrength = 35f;

    [SerializeField] protected Vector3 scale = new Vector3(1f, 1f, 0f);
    [SerializeField] float scrollWheelFactor = 0f;

    Plane dragPlane;
    Vector3 targetPos;
    Vector3 lastPos;
    UIPanel panel;
    Vector3 momentum = Vector3.zero;
    Vector3 scroll = Vector3.zero;
    Bounds bounds;
    int touchID = 0;
    bool started = false;
    bool pressed = false;

    public Vector3 dragMovement { get { return scale; } set { scale = value; } }

    void OnEnable()
    {
        if (scrollWheelFactor != 0f)
        {
            wheelMomentum = scale * scrollWheelFactor;
            scrollWheelFactor = 0f;
        }
        if (boundsRect == null && target != null && Application.isPlaying)
        {
            UIWidget w = target.GetComponent<UIWidget>();
            if (w != null)
                boundsRect = w;
        }
    }

    void OnDisable()
    {
        started = false;
    }

    public void FindPanel()
    {
        panel = (target != null) ? UIPanel.Find(target.transform.parent) : null;
        if (panel == null)
            restrictToBounds = false;
    }

    public void UpdateBounds()
    {
        if (boundsRect == null)
        {
            bounds = WidgetMath.CalculateRelativeWidgetBounds(panel.cachedTransform, target);
            return;
        }
        Matrix4x4 toPanel = panel.cachedTransform.worldToLocalMatrix;
        Vector3[] corners = boundsRect.worldCorners;
        bounds = new Bounds(toPanel.MultiplyPoint3x4(corners[0]), Vector3.zero);
        for (int i = 1; i < 4; ++i)
            bounds.Encapsulate(toPanel.MultiplyPoint3x4(corners[i]));
    }

    bool acceptsInput { get { return enabled && gameObject.activeInHierarchy && target != null; } }

    void OnPress(bool isPressed)
    {
        if (!acceptsInput)
            return;
        if (isPressed)
        {
            if (!pressed)
                BeginPress();
        }
        else if (pressed && touchID == UICamera.currentTouchID)
        {
            EndPress();
        }
    }

    void BeginPress()
    {
        touchID = UICamera.currentTouchID;
        pressed = true;
        started = false;
        CancelMovement();
        if (restrictToBounds && panel == null)
            FindPanel();
        if (restrictToBounds)
            UpdateBounds();
        CancelSpring();
        Transform facing = (panel != null) ? panel.cachedTransform : UICamera.currentCamera.transform;
        dragPlane = new Plane(facing.rotation * Vector3.back, UICamera.lastWorldPosition);
    }

    void EndPress()
    {
        pressed = false;
        if (restrictToBounds && dragEffect == DragEffect.MomentumAndSpring && panel.ConstrainTargetToBounds(target, ref bounds, false))
            CancelMovement();
    }

    void OnDrag(Vector2 delta)
    {
        if (!pressed || touchID != UICamera.currentTouchID || !acceptsInput)
            return;
        UICamera.currentTouch.clickNotification = UICamera.ClickNotification.BasedOnDelta;
        Ray ray = UICamera.currentCamera.ScreenPointToRay(UICamera.currentTouch.pos);
        float dist;
        if (!dragPlane.Raycast(ray, out dist))
            return;
        Vector3 currentPos = ray.GetPoint(dist);
        Vector3 offset = currentPos - lastPos;
        lastPos = currentPos;
        if (!started)
        {
            started = true;
            offset = Vector3.zero;
        }
        if (offset.x != 0f || offset.y != 0f)
        {
            offset = target.InverseTransformDirection(offset);
            offset.Scale(scale);
            offset = target.TransformDirection(offset);
        }
        if (dragEffect != DragEffect.None)
            momentum = Vector3.Lerp(momentum, momentum + offset * (0.01f * momentumStrength), 0.67f);
        Vector3 before = target.localPosition;
        Move(offset);
        if (restrictToBounds)
            KeepInside(before);
    }

    // Without a spring the target stops at the edge while dragged.
    void KeepInside(Vector3 before)
    {
        bounds.center += target.localPosition - before;
        if (dragEffect != DragEffect.MomentumAndSpring && panel.ConstrainTargetToBounds(target, ref bounds, true))
            CancelMovement();
    }

    // Under a panel the target lands on whole units and the panel's scroll bars follow.
    public void Move(Vector3 worldDelta)
    {
        if (panel == null)
        {
            target.position += worldDelta;
            return;
        }
        targetPos += worldDelta;
        target.position = targetPos;
        Vector3 pos = target.localPosition;
        pos.x = Mathf.Round(pos.x);
        pos.y = Mathf.Round(pos.y);
        target.localPosition = pos;
        UIScrollView sv = panel.GetComponent<UIScrollView>();
        if (sv != null)
            sv.UpdateScrollbars(true);
    }

    void LateUpdate()
    {
        if (target == null)
            return;
        float dt = RealTime.deltaTime;
        momentum -= scroll;
        scroll = WidgetMath.SpringLerp(scroll, Vector3.zero, WheelSpringStrength, dt);
        if (pressed)
        {
            targetPos = target.position;
        }
        else
        {
            if (momentum.magnitude < 0.0001f)
                return;
            if (panel == null)
                FindPanel();
            Move(WidgetMath.SpringDampen(ref momentum, DampenStrength, dt));
            if (restrictToBounds && panel != null)
            {
                UpdateBounds();
                if (panel.ConstrainTargetToBounds(target, ref bounds, dragEffect == DragEffect.None))
                    CancelMovement();
                else
                    CancelSpring();
            }
        }
        WidgetMath.SpringDampen(ref momentum, DampenStrength, dt);
    }

    public void CancelMovement()
    {
        targetPos = (target != null) ? target.position : Vector3.zero;
        momentum = Vector3.zero;
        scroll = Vector3.zero;
    }

    public void CancelSpring()
    {
        SpringPosition sp = target.GetComponent<SpringPosition>();
        if (sp != null)
            sp.enabled = false;
    }

    void OnScroll(float delta)
    {
        if (enabled && gameObject.activeInHierarchy)
            scroll -= wheelMomentum * (delta * WheelStep);
    }
}
