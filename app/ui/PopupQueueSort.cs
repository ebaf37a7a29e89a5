using System.Collections.Generic;

namespace AppUI
{
    // The popup queue's order: highest priority first. This exact quicksort is part of the
    // behaviour: it is not stable, and its swaps decide which of equal-priority popups shows (the
    // newest of three queued A, B, C reads C, A, B), so it must not be replaced by a library sort.
    public static class PopupQueueSort
    {
        public static void Sort(List<PopupData> queue)
        {
            Sort(queue, 0, queue.Count - 1);
        }

        static int Compare(PopupData a, PopupData b)
        {
            return (int)b.Priority - (int)a.Priority;
        }

        static void Sort(List<PopupData> queue, int low, int high)
        {
            if (low >= high)
                return;
            PopupData pivot = queue[low + (high - low) / 2];
            int i = low;
            int j = high;
            while (true)
            {
                while (i < high && Compare(queue[i], pivot) < 0)
                    i++;
                while (j > low && Compare(pivot, queue[j]) < 0)
                    j--;
                if (i > j)
                    break;
                PopupData swapped = queue[i];
                queue[i] = queue[j];
                queue[j] = swapped;
                i++;
                j--;
            }
            if (low < j)
                Sort(queue, low, j);
            if (i < high)
                Sort(queue, i, high);
        }
    }
}
