namespace GestureKitScripts
{
    public class LongPressGesture : DiscreteGesture
    {
    }
}
