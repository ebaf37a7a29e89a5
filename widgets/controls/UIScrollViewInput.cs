using VuzerAroved;

// The input entries (reached through UIDragScrollView on the content's colliders) and the
// per-frame momentum, wheel and restriction step.
public partial class UIScrollView
{
    bool acceptsInput { get { return enabled && gameObject.activeInHierarchy; } }

    bool clips { get { return cachedPanel.clipping != UIPanel.Clipping.NoClipping; } }

    public void Press(bool down)
    {
        if (smoothStart && down)
        {
            dragStarted = false;
            dragStartOffset = Vector2.zero;
        }
        if (!acceptsInput)
            return;
        if (!down && dragTouchId == UICamera.currentTouchID)
            dragTouchId = NoTouch;
        boundsValid = false;
        canScroll = shouldMove;
        if (!canScroll)
            return;
        pressed = down;
        if (down)
            BeginPress();
        else
            EndPress();
    }

    // Whole-unit offsets at the press keep the drag from blurring the content.
    void BeginPress()
    {
        momentum = Vector3.zero;
        wheelScroll = 0f;
        DisableSpring();
        lastDragPoint = UICamera.lastWorldPosition;
        dragPlane = new Plane(cachedTransform.rotation * Vector3.back, lastDragPoint);
        Vector2 co = cachedPanel.clipOffset;
        co.x = Mathf.Round(co.x);
        co.y = Mathf.Round(co.y);
        cachedPanel.clipOffset = co;
        Vector3 pos = cachedTransform.localPosition;
        pos.x = Mathf.Round(pos.x);
        pos.y = Mathf.Round(pos.y);
        cachedTransform.localPosition = pos;
    }

    void EndPress()
    {
        if (restrictToBounds && clips)
            RestrictWithinBounds(dragEffect == DragEffect.None, canMoveHorizontally, canMoveVertically);
        Notify(onDragEnd);
        if (!canScroll)
            Notify(onStopped);
    }

    public void Drag()
    {
        if (!acceptsInput || !canScroll)
            return;
        if (dragTouchId == NoTouch)
            dragTouchId = UICamera.currentTouchID;
        UICamera.MouseOrTouch touch = UICamera.currentTouch;
        touch.clickNotification = UICamera.ClickNotification.BasedOnDelta;
        if (smoothStart && !dragStarted)
        {
            dragStarted = true;
            dragStartOffset = touch.totalDelta;
            Notify(onDragBegin);
        }
        Vector2 screenPos = smoothStart ? touch.pos - dragStartOffset : touch.pos;
        Ray ray = UICamera.currentCamera.ScreenPointToRay(screenPos);
        float dist;
        if (!dragPlane.Raycast(ray, out dist))
            return;
        Vector3 point = ray.GetPoint(dist);
        Vector3 offset = point - lastDragPoint;
        lastDragPoint = point;
        if (offset.x != 0f || offset.y != 0f || offset.z != 0f)
            offset = cachedTransform.TransformDirection(OnMovableAxes(cachedTransform.InverseTransformDirection(offset)));
        if (dragEffect == DragEffect.None)
            momentum = Vector3.zero;
        else
            momentum = Vector3.Lerp(momentum, momentum + offset * (0.01f * momentumStrength), 0.67f);
        MoveByDrag(offset);
        if (restrictToBounds && clips && dragEffect != DragEffect.MomentumAndSpring)
            RestrictWithinBounds(true, canMoveHorizontally, canMoveVertically);
    }

    Vector3 OnMovableAxes(Vector3 local)
    {
        switch (movement)
        {
            case Movement.Both: local.z = 0f; break;
            case Movement.Vertical: local.x = 0f; local.z = 0f; break;
            case Movement.Horizontal: local.y = 0f; local.z = 0f; break;
            default: local.Scale(new Vector3(customAxes.x, customAxes.y, 0f)); break;
        }
        return local;
    }

    // Past its end an elastic view follows the finger at half speed and loses half its momentum.
    void MoveByDrag(Vector3 offset)
    {
        if (elasticOverscroll && dragEffect == DragEffect.MomentumAndSpring)
        {
            Bounds b = bounds;
            Vector3 constraint = cachedPanel.CalculateConstrainOffset(b.min, b.max);
            if (constraint.magnitude > ElasticThreshold)
            {
                MoveAbsolute(offset * 0.5f);
                momentum *= 0.5f;
                return;
            }
        }
        MoveAbsolute(offset);
    }

    // Steps in one direction add up; a step the other way first drops what was pending.
    public void Scroll(float delta)
    {
        if (!acceptsInput || wheelFactor == 0f)
            return;
        DisableSpring();
        canScroll = shouldMove;
        if (Mathf.Sign(wheelScroll) != Mathf.Sign(delta))
            wheelScroll = 0f;
        wheelScroll += delta * wheelFactor;
    }

    void LateUpdate()
    {
        if (!Application.isPlaying)
            return;
        float dt = RealTime.deltaTime;
        FadeBars(dt);
        if (!canScroll)
            return;
        if (pressed)
        {
            wheelScroll = 0f;
            WidgetMath.SpringDampen(ref momentum, DampenStrength, dt);
            return;
        }
        if (momentum.magnitude <= 0.0001f && wheelScroll == 0f)
        {
            Settle();
            return;
        }
        Coast(dt);
    }

    void FadeBars(float dt)
    {
        if (showBars == ShowCondition.Always || (horizontalBar == null && verticalBar == null))
            return;
        bool still = showBars == ShowCondition.WhileDragging && dragTouchId == NoTouch && momentum.magnitude <= 0.01f;
        bool vertical = !still && shouldMoveVertically;
        bool horizontal = !still && shouldMoveHorizontally;
        FadeBar(verticalBar, vertical, dt);
        FadeBar(horizontalBar, horizontal, dt);
    }

    // Bars fade in at 6 alpha a second and out at 3.
    static void FadeBar(UIProgressBar bar, bool shown, float dt)
    {
        if (bar == null)
            return;
        float alpha = bar.alpha;
        float next = shown ? Mathf.Clamp01(alpha + 6f * dt) : Mathf.Clamp01(alpha - 3f * dt);
        if (alpha != next)
            bar.alpha = next;
    }

    // A running spring is still moving the content: the view stops when it does.
    void Settle()
    {
        wheelScroll = 0f;
        momentum = Vector3.zero;
        SpringPanel sp = GetComponent<SpringPanel>();
        if (sp != null && sp.enabled)
            return;
        canScroll = false;
        Notify(onStopped);
    }

    void Coast(float dt)
    {
        float s = wheelScroll * WheelToMomentum;
        Vector3 wheel;
        switch (movement)
        {
            case Movement.Vertical: wheel = new Vector3(0f, s, 0f); break;
            case Movement.Both: wheel = new Vector3(s, s, 0f); break;
            case Movement.Horizontal: wheel = new Vector3(s, 0f, 0f); break;
            default: wheel = new Vector3(s * customAxes.x, s * customAxes.y, 0f); break;
        }
        momentum -= cachedTransform.TransformDirection(wheel);
        wheelScroll = WidgetMath.SpringLerp(wheelScroll, 0f, WheelSpringStrength, dt);
        Vector3 offset = WidgetMath.SpringDampen(ref momentum, DampenStrength, dt);
        MoveAbsolute(offset);
        if (restrictToBounds && clips)
            RestrictWithinBounds(false, canMoveHorizontally, canMoveVertically);
        Notify(onMomentumStep);
    }
}
