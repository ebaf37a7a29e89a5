namespace VuzerAroved
{
    // The kinds of controller parameter, as the controller's value constants number them.
    public enum AnimatorControllerParameterType
    {
        Float = 1,
        Int = 3,
        Bool = 4,
        Trigger = 9
    }
}
