using TolvarEngine;

namespace AppEdit
{
    // The tap zone over the frame editor's view: in add-text mode a tap adds a text there.
    public class TextDrawZone : DerudBehaviour
    {
        public EditFrameMenu editFrameMenu;

        void OnClick()
        {
            if (TextFieldManager.Instance.CanAdd && editFrameMenu != null)
                editFrameMenu.AddTextField(TextFieldManager.Instance.GetMouseWorldPosition());
        }
    }
}
