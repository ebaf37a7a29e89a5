using TolvarEngine;

namespace AppEdit
{
    // On a text colour or font picker's toggle: the table index it hands to the screen's handler.
    public class TextFieldToggleData : DerudBehaviour
    {
        public int Index;
    }
}
