// The fixed texts of popup lists.
public static class WidgetPopupTexts
{
    // The temporary object that holds an open list's widgets.
    public const string ListObjectName = "Drop-down List";
    // The message the older single receiver is sent with the choice.
    public const string DefaultFunctionName = "OnSelectionChange";
}
