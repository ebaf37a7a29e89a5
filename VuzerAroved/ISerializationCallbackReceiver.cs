namespace VuzerAroved
{
    // Script classes that want to know when the engine serializes them.
    public interface ISerializationCallbackReceiver
    {
        [RequiredByNativeCode]
        void OnBeforeSerialize();
        [RequiredByNativeCode]
        void OnAfterDeserialize();
    }
}
