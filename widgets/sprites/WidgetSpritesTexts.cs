// The fixed texts of screen roots and screen fitting.
public static class WidgetSpritesTexts
{
    public const string RootOrthoCameraWarning = "A root scales its hierarchy itself: the orthographic camera fitter under it is switched off and its camera's size set to 1";
    public const string NullBroadcastParameterError = "A root broadcast needs a parameter: nothing is sent";
}
