namespace GestureKitScripts
{
    public enum GestureRecognitionState
    {
        Idle = 0,
        Started = 1,
        InProgress = 2,
        Failed = 3,
        Ended = 4,
        // Only as a recognition step's answer: fail now and try to begin again at once.
        FailAndRetry = 5,
    }
}
