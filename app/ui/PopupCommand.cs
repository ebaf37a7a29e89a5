using System;

namespace AppUI
{
    // One button of a popup. The label is already localized; the action, by convention, closes the
    // popup first; the tag lets code find the command (the gate finds confirm and cancel by it).
    public class PopupCommand
    {
        public string label;
        public Action action;
        public string tag;
    }
}
