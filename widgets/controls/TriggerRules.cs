using VuzerAroved;

// Which notifications a tween or animation trigger answers, shared by both triggers.
public static class TriggerRules
{
    public static bool AnswersHover(Trigger trigger, bool isOver)
    {
        return AnswersPair(trigger, isOver, Trigger.OnHover, Trigger.OnHoverEnter, Trigger.OnHoverExit);
    }

    public static bool AnswersPress(Trigger trigger, bool isPressed)
    {
        return AnswersPair(trigger, isPressed, Trigger.OnPress, Trigger.OnPressDown, Trigger.OnPressUp);
    }

    public static bool AnswersSelect(Trigger trigger, bool isSelected)
    {
        return AnswersPair(trigger, isSelected, Trigger.OnSelect, Trigger.OnSelectGained, Trigger.OnSelectLost);
    }

    // The dual-state trigger answers both halves; the others only their own half.
    static bool AnswersPair(Trigger trigger, bool state, Trigger dual, Trigger first, Trigger second)
    {
        return trigger == dual || (trigger == first && state) || (trigger == second && !state);
    }

    public static bool AnswersToggle(Trigger trigger, bool value)
    {
        return trigger == Trigger.OnToggleChange ||
               (trigger == Trigger.OnToggleOn && value) ||
               (trigger == Trigger.OnToggleOff && !value);
    }

    public static bool IsDualState(Trigger trigger)
    {
        return trigger == Trigger.OnHover || trigger == Trigger.OnPress;
    }

    // Whether a trigger woken while a finger is down is already in its forward half: pressed
    // on the object for the press triggers, over it for the hover triggers.
    public static bool ActivatedByCurrentTouch(Trigger trigger, GameObject go, bool activated)
    {
        UICamera.MouseOrTouch touch = UICamera.currentTouch;
        if (touch == null)
            return activated;
        if (trigger == Trigger.OnPress || trigger == Trigger.OnPressDown)
            activated = touch.pressed == go;
        if (trigger == Trigger.OnHover || trigger == Trigger.OnHoverEnter)
            activated = touch.current == go;
        return activated;
    }

    // Registers `onToggle` on the changes of the object's own toggle, or takes it off; nothing
    // without a toggle.
    public static void FollowToggle(GameObject go, EventDelegate.Callback onToggle, bool follow)
    {
        UIToggle toggle = go.GetComponent<UIToggle>();
        if (toggle == null)
            return;
        if (follow)
            EventDelegate.Add(toggle.onChange, onToggle);
        else
            EventDelegate.Remove(toggle.onChange, onToggle);
    }

    // Whether an enabled trigger plays on the change its toggle reports now, and that value.
    public static bool AnswersCurrentToggle(Trigger trigger, bool enabled, out bool value)
    {
        value = false;
        if (!enabled || UIToggle.current == null)
            return false;
        value = UIToggle.current.value;
        return AnswersToggle(trigger, value);
    }
}
