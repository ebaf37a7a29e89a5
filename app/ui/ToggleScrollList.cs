using System;
using TolvarEngine;

namespace AppUI
{
    // A pooled list with one selected entry, chosen through a toggle on each view. The selection
    // lives in the list: a view made later for the selected entry shows it on.
    public class ToggleScrollList : ZELScrollList
    {
        int selectedIndex = -1;
        public Action<int> SelectedIndexChanged;

        public int SelectedIndex
        {
            get { return selectedIndex; }
            set
            {
                bool changed = value != selectedIndex;
                selectedIndex = value;
                if (changed && SelectedIndexChanged != null)
                    SelectedIndexChanged(value);
            }
        }

        public override ScrollableRenderer GeneratePoolModel(RData prefab)
        {
            ScrollableRenderer view = base.GeneratePoolModel(prefab);
            ToggleScrollListContent content = view as ToggleScrollListContent;
            if (content != null)
                content.m_ToggleScrollList = this;
            return view;
        }

        public void OnSelectionChanged(int index, bool on)
        {
            if (on)
                SelectedIndex = index;
            else if (index == SelectedIndex)
                SelectedIndex = -1;
        }

        public void SetSelectedIndex(int index)
        {
            ToggleScrollListContent view = index >= 0 && index < Children.Count ? Children[index].Renderer as ToggleScrollListContent : null;
            if (view != null && view.m_Toggle != null)
                view.m_Toggle.value = true;
            SelectedIndex = index;
        }
    }
}
