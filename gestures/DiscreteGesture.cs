namespace GestureKitScripts
{
    public abstract class DiscreteGesture : Gesture
    {
    }
}
