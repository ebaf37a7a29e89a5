using VuzerAroved;
using Debug = TolvarEngine.Debug;

// Moves an orthographic camera over a content area with the pointer, keeps momentum and keeps
// the camera's view inside the bounds of the content's widgets. It needs its content
// (boundsRoot) to run at all.
[RequireComponent(typeof(Camera))]
public class UIDraggableCamera : RezuZarozuzer
{
    const float DampenStrength = 9f;
    const float WheelSpringStrength = 20f;
    const float WheelToMomentum = 20f;
    const float SpringStrength = 13f;

    public Transform boundsRoot;
    public Vector2 dragScale = Vector2.one;
    public float wheelFactor = 0f;
    public UIDragObject.DragEffect dragEffect = UIDragObject.DragEffect.MomentumAndSpring;
    public bool smoothStart = true;
    public float momentumStrength = 35f;

    Camera cam;
    Transform cachedTransform;
    bool pressed = false;
    Vector2 momentum = Vector2.zero;
    Bounds bounds;
    float scroll = 0f;
    UIRoot root;
    bool dragStarted = false;

    public Vector2 currentMomentum { get { return momentum; } set { momentum = value; } }

    void Start()
    {
        cam = GetComponent<Camera>();
        cachedTransform = transform;
        root = WidgetTools.FindInParents<UIRoot>(gameObject);
        if (boundsRoot == null)
        {
            Debug.LogError(WidgetTools.GetHierarchy(gameObject) + WidgetControlsTexts.DraggableCameraWithoutBoundsError, this);
            enabled = false;
        }
    }

    // The smallest move that brings the camera's view over the content.
    public Vector3 CalculateConstrainOffset()
    {
        if (boundsRoot == null || boundsRoot.childCount == 0)
            return Vector3.zero;
        Rect rect = cam.rect;
        Vector3 bottomLeft = new Vector3(rect.xMin * Screen.width, rect.yMin * Screen.height, 0f);
        Vector3 topRight = new Vector3(rect.xMax * Screen.width, rect.yMax * Screen.height, 0f);
        bottomLeft = cam.ScreenToWorldPoint(bottomLeft);
        topRight = cam.ScreenToWorldPoint(topRight);
        Vector2 minRect = new Vector2(bounds.min.x, bounds.min.y);
        Vector2 maxRect = new Vector2(bounds.max.x, bounds.max.y);
        return WidgetMath.ConstrainRect(minRect, maxRect, bottomLeft, topRight);
    }

    public bool ConstrainToBounds(bool immediate)
    {
        if (cachedTransform == null || boundsRoot == null)
            return false;
        Vector3 offset = CalculateConstrainOffset();
        if (offset.sqrMagnitude <= 0f)
            return false;
        if (immediate)
        {
            cachedTransform.position -= offset;
            return true;
        }
        SpringPosition sp = SpringPosition.Begin(gameObject, cachedTransform.position - offset, SpringStrength);
        sp.worldSpace = true;
        sp.ignoreTimeScale = true;
        return true;
    }

    public void Press(bool isPressed)
    {
        if (isPressed)
            dragStarted = false;
        if (boundsRoot == null)
            return;
        pressed = isPressed;
        if (isPressed)
        {
            bounds = WidgetMath.CalculateAbsoluteWidgetBounds(boundsRoot);
            momentum = Vector2.zero;
            scroll = 0f;
            DisableSpring();
        }
        else if (dragEffect == UIDragObject.DragEffect.MomentumAndSpring)
        {
            ConstrainToBounds(false);
        }
    }

    void DisableSpring()
    {
        SpringPosition sp = GetComponent<SpringPosition>();
        if (sp != null)
            sp.enabled = false;
    }

    // With smoothStart the first drag after a press only marks the drag begun.
    public void Drag(Vector2 delta)
    {
        if (smoothStart && !dragStarted)
        {
            dragStarted = true;
            return;
        }
        UICamera.currentTouch.clickNotification = UICamera.ClickNotification.BasedOnDelta;
        if (root != null)
            delta *= root.pixelSizeAdjustment;
        Vector2 offset = Vector2.Scale(delta, -dragScale);
        cachedTransform.localPosition += (Vector3)offset;
        momentum = Vector2.Lerp(momentum, momentum + offset * (0.01f * momentumStrength), 0.67f);
        if (dragEffect != UIDragObject.DragEffect.MomentumAndSpring && ConstrainToBounds(true))
        {
            momentum = Vector2.zero;
            scroll = 0f;
        }
    }

    public void Scroll(float delta)
    {
        if (!enabled || !gameObject.activeInHierarchy)
            return;
        if (Mathf.Sign(scroll) != Mathf.Sign(delta))
            scroll = 0f;
        scroll += delta * wheelFactor;
    }

    void Update()
    {
        float dt = RealTime.deltaTime;
        if (pressed)
        {
            DisableSpring();
            scroll = 0f;
        }
        else
        {
            momentum += dragScale * (scroll * WheelToMomentum);
            scroll = WidgetMath.SpringLerp(scroll, 0f, WheelSpringStrength, dt);
            if (momentum.magnitude > 0.01f)
            {
                cachedTransform.localPosition += (Vector3)WidgetMath.SpringDampen(ref momentum, DampenStrength, dt);
                bounds = WidgetMath.CalculateAbsoluteWidgetBounds(boundsRoot);
                if (!ConstrainToBounds(dragEffect == UIDragObject.DragEffect.None))
                    DisableSpring();
                return;
            }
            scroll = 0f;
        }
        WidgetMath.SpringDampen(ref momentum, DampenStrength, dt);
    }
}
