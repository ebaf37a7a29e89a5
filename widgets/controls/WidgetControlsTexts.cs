// The fixed texts of the toolkit's controls: log messages, the legacy message of toggles and
// the key prefix of saved options.
public static class WidgetControlsTexts
{
    // {0} is the object's path in the hierarchy.
    public const string ScrollViewWithoutPanelError = "A scroll view needs a panel on its object; {0} has none, so its scroll view is switched off";
    // {0} is the centring component's type, {1} the scroll view's.
    public const string CenterWithoutScrollViewWarning = "{0} needs a {1} among its parents to centre on a child; it is switched off";
    // {0} is the wrapper's path in the hierarchy, {1} the item size it was given.
    public const string WrapItemSizeWarning = "Items of {0} cannot wrap: their size is {1}, and it must be above 0";
    // Sent with the new state to a toggle's older receiver when it has no change delegates.
    public const string ToggleChangeMessage = "OnToggleChange";
    // Put before the object's name when a saved option has no key of its own.
    public const string SavedOptionKeyPrefix = "Saved Option ";
    // Follows the camera's path in the hierarchy.
    public const string DraggableCameraWithoutBoundsError = ": a draggable camera needs the root of the content it moves over (boundsRoot); it is switched off";
    // A label's text for the reporting bar's value (two decimals, invariant culture) and the
    // sign after its percentage.
    public const string ProgressFormat = "F2";
    public const string PercentSuffix = "%";
}
