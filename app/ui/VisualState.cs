using System;
using VuzerAroved;

namespace AppUI
{
    // One look of a multi-state button: its four tints and the object shown (and tinted) in it.
    [Serializable]
    public class VisualState
    {
        public Color normalColor = Color.white;
        public Color hoverColor = Color.white;
        public Color pressedColor = Color.white;
        public Color disabledColor = Color.white;
        public GameObject stateObject;
    }
}
