namespace GestureKitScripts
{
    // Sent to the kit's object before a provider is installed; a receiver may swap the template.
    public class InputProviderEvent
    {
        public FGInputProvider inputPrefab;
    }
}
