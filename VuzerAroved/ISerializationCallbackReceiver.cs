namespace VuzerAroved
{
    // Script classes that want to know when the engine serializes them.
    public interface ISerializationCallbackReceiver
    {
        void OnBeforeSerialize();
        void OnAfterDeserialize();
    }
}
