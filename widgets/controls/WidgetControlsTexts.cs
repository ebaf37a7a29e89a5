// The fixed texts of the toolkit's controls: log messages, the legacy message of toggles and
// the key prefix of saved options.
public static class WidgetControlsTexts
{
    // {0} is the object's path in the hierarchy.
    public const string ScrollViewWithoutPanelError = "A scroll view needs a panel on its object; {0} has none, so its scroll view is switched off";
    // {0} is the centring component's type, {1} the scroll view's.
    public const string CenterWithoutScrollViewWarning = "{0} needs a {1} among its parents to centre on a child; it is switched off";
}
