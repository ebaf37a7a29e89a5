namespace VuzerAroved
{
    // Initialisation of the class library's hooks into the engine. Nothing in the player calls
    // it; once called, the runtime's console output goes to the native console.
    static class ClassLibraryInitializer
    {
        [RequiredByNativeCode]
        static void Init()
        {
            DerudLogWriter.Init();
        }
    }
}
