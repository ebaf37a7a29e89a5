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
                if (changed)
                    ReleaseOtherViews(value);
                if (changed && SelectedIndexChanged != null)
                    SelectedIndexChanged(value);
            }
        }

        // One entry is chosen: a view still showing the one chosen before lets it go, or a tap
        // on it would only switch its toggle off instead of choosing it again.
        void ReleaseOtherViews(int index)
        {
            for (int i = 0; i < Children.Count; i++)
            {
                ToggleScrollListContent view = Children[i].Renderer as ToggleScrollListContent;
                if (view != null && view.m_Toggle != null && view.m_Toggle.value && IndexAt(i) != index)
                    view.m_Toggle.value = false;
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

        // The selection is an entry's own index, which a sorted list no longer holds at that
        // position: the entry carrying it is found, and its view shows it.
        public void SetSelectedIndex(int index)
        {
            int position = PositionOf(index);
            ToggleScrollListContent view = position >= 0 ? Children[position].Renderer as ToggleScrollListContent : null;
            if (view != null && view.m_Toggle != null)
                view.m_Toggle.value = true;
            SelectedIndex = index;
        }

        // Where the entry of selection index `index` stands in the list; entries whose data
        // carries no index count by position. -1 when none does.
        public int PositionOf(int index)
        {
            if (index < 0)
                return -1;
            for (int i = 0; i < Children.Count; i++)
            {
                if (IndexAt(i) == index)
                    return i;
            }
            return -1;
        }

        // The selection index of the entry at `position`.
        int IndexAt(int position)
        {
            object data = Children[position].DataModel != null ? Children[position].DataModel.Data : null;
            return data is FileItemData ? ((FileItemData)data).Index : data is ItemData ? ((ItemData)data).Index : position;
        }
    }
}
