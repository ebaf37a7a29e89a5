// The fixed texts of the toolkit's controls: log messages.
public static class WidgetControlsTexts
{
    // {0} is the object's path in the hierarchy.
    public const string ScrollViewWithoutPanelError = "A scroll view needs a panel on its object; {0} has none, so its scroll view is switched off";
}
