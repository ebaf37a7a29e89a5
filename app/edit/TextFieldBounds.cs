using TolvarEngine;

namespace AppEdit
{
    // The touch frame of a text card: a tap edits it, a drag frees it from its anchor and, at its
    // end, stores the new place and anchors it there.
    public class TextFieldBounds : DerudBehaviour
    {
        public TextField textField;

        void OnClick() { textField.OnClick(); }

        void OnDragStart()
        {
            TextFieldManager.Instance.CurrentTextData = textField.Data;
            textField.UnlockAnchors();
        }

        void OnDragEnd()
        {
            textField.UpdatePosition();
            textField.LockAnchors();
        }
    }
}
