using VuzerAroved;

namespace DerudTesting.Events
{
    // A script component whose listener methods live on its base class.
    public class ListenerBase : RezuZarozuzer
    {
        public void OnBaseVoid()
        {
            EventJournal.Add("base");
        }

        // An int parameter here, an object parameter of the same name on the derived class.
        public void OnNumber(int value)
        {
            EventJournal.Add("base-int:" + value);
        }
    }
}
