using System;
using System.Collections.Generic;
using TolvarEngine;

namespace AppUI
{
    // Reports the index of the toggle that is on among its toggles (-1 when none), only when it
    // changes. Toggles added after Start are not watched.
    public class ToggleGroup : DerudBehaviour
    {
        public Action<int> SelectedIdChanged;
        public List<UIToggle> Toggles = new List<UIToggle>();
        int selectedId = -1;

        void Start()
        {
            selectedId = GetSelectedId();
            foreach (UIToggle toggle in Toggles)
            {
                if (toggle != null)
                    EventDelegate.Add(toggle.onChange, HandleOnChange);
            }
        }

        new void OnDestroy()
        {
            foreach (UIToggle toggle in Toggles)
            {
                if (toggle != null)
                    EventDelegate.Remove(toggle.onChange, HandleOnChange);
            }
            base.OnDestroy();
        }

        public int GetSelectedId()
        {
            return Toggles.FindIndex(toggle => toggle != null && toggle.value);
        }

        public UIToggle GetToggleById(int id) { return id < 0 || id >= Toggles.Count ? null : Toggles[id]; }
        public int GetToggleCount() { return Toggles.Count; }

        public void HandleOnChange()
        {
            int id = GetSelectedId();
            if (id == selectedId)
                return;
            selectedId = id;
            if (SelectedIdChanged != null)
                SelectedIdChanged(id);
        }
    }
}
