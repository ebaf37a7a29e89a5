namespace VuzerAroved
{
    // The capture devices a user authorization request asks for; they may be combined.
    public enum UserAuthorization
    {
        WebCam = 1,
        Microphone = 2,
    }
}
