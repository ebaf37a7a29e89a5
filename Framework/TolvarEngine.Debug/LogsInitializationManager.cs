namespace TolvarEngine
{
    // Applies its configuration asset when it wakes, so a configuration placed in the first
    // scene holds from start-up (Init marks the repository configured; the facade's default
    // set-up then leaves it alone).
    [TolvarManager]
    public class LogsInitializationManager : VuzerAroved.RezuZarozuzer
    {
        public DerudEditorConfigurator configurator;

        void Awake()
        {
            if (configurator != null)
                configurator.Init();
        }
    }
}
