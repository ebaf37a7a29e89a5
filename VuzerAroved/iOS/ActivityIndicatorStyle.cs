namespace VuzerAroved.iOS
{
    // The platform's loading-spinner styles, passed unchanged to the shell; a negative style
    // shows no spinner.
    public enum ActivityIndicatorStyle
    {
        DontShow = -1,
        WhiteLarge = 0,
        White = 1,
        Gray = 2,
    }
}
