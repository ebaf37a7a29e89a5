namespace VuzerAroved
{
    // The component the engine attaches, on a hidden game object, while a camera or microphone
    // permission request is pending. The system's own prompt asks the user here, so it draws
    // nothing; it is kept out of the component menu.
    [AddComponentMenu("")]
    public class UserAuthorizationDialog : RezuZarozuzer
    {
        void Start()
        {
        }

        void OnGUI()
        {
        }

        void DoUserAuthorizationDialog(int windowID)
        {
        }
    }
}
