using VuzerAroved;

namespace AudioKit
{
    // How a play chooses sub-items by the item's pick mode. A new play reads and stores the
    // item's last choice; the continuation of a loop sequence those of its own object.
    public partial class AudioController
    {
        public AudioSubItem[] _ChooseSubItems(AudioItem item, AudioObject existingObject)
        {
            return _ChooseSubItems(item, item.PickMode, existingObject);
        }

        public AudioSubItem[] _ChooseSubItems(AudioItem item, AudioPickSubItemMode pickMode, AudioObject existingObject)
        {
            AudioSubItem[] subItems = item.subItems;
            if (subItems == null || subItems.Length == 0)
                return null;
            int last = existingObject != null ? existingObject._lastChosenSubItemIndex : item._lastChosen;
            int n = subItems.Length;
            int chosen;
            if (n < 2 || (int)pickMode > 8)
                chosen = 0;
            else
            {
                switch (pickMode)
                {
                    case AudioPickSubItemMode.Disabled:
                        return null;
                    case AudioPickSubItemMode.Random:
                        chosen = _ChooseRandomSubitem(item, true, last, false);
                        break;
                    case AudioPickSubItemMode.RandomNotSameTwice:
                        chosen = _ChooseRandomSubitem(item, false, last, false);
                        break;
                    case AudioPickSubItemMode.Sequence:
                        chosen = (last + 1) % n;
                        break;
                    case AudioPickSubItemMode.SequenceWithRandomStart:
                        chosen = last == -1 ? Random.Range(0, n) : (last + 1) % n;
                        break;
                    case AudioPickSubItemMode.AllSimultaneously:
                        return (AudioSubItem[])subItems.Clone();
                    case AudioPickSubItemMode.TwoSimultaneously:
                        return new[] { _ChooseSingleSubItem(item, AudioPickSubItemMode.RandomNotSameTwice, existingObject),
                                       _ChooseSingleSubItem(item, AudioPickSubItemMode.RandomNotSameTwice, existingObject) };
                    case AudioPickSubItemMode.StartLoopSequenceWithFirst:
                        chosen = existingObject == null ? 0 : (last + 1) % n;
                        break;
                    default:
                        chosen = _ChooseRandomSubitem(item, false, last, true);
                        break;
                }
            }
            if (existingObject != null)
                existingObject._lastChosenSubItemIndex = chosen;
            else
                item._lastChosen = chosen;
            return new[] { subItems[chosen] };
        }

        AudioSubItem _ChooseSingleSubItem(AudioItem item, AudioPickSubItemMode pickMode, AudioObject existingObject)
        {
            AudioSubItem[] chosen = _ChooseSubItems(item, pickMode, existingObject);
            return chosen != null && chosen.Length > 0 ? chosen[0] : null;
        }

        // The last choice's share is cut out of the cumulative weights and the draw spread over
        // the others. Invalid sub-items (cumulative -1) are never taken by the walk; the last
        // sub-item is the fall-back.
        public static int _ChooseRandomSubitem(AudioItem item, bool allowRepeat, int lastChosen, bool alternateParity)
        {
            AudioSubItem[] subItems = item.subItems;
            int n = subItems.Length;
            float excluded = 0;
            if (!allowRepeat && lastChosen >= 0 && lastChosen < n)
            {
                excluded = subItems[lastChosen]._SummedProbability;
                if (lastChosen > 0)
                    excluded -= subItems[lastChosen - 1]._SummedProbability;
            }
            float r = Random.Range(0, 1.0f - excluded);
            if (n < 2)
                return 0;
            for (int i = 0; i < n - 1; ++i)
            {
                if (alternateParity && isOdd(i) == isOdd(lastChosen))
                    continue;
                float g = subItems[i]._SummedProbability;
                if (allowRepeat)
                {
                    if (g > r)
                        return i;
                    continue;
                }
                if (i != lastChosen)
                {
                    if (i > lastChosen)
                        g -= excluded;
                    if (g > r)
                        return i;
                }
                else if (g == 1.0f && subItems[i].Exclusive && g > r)
                {
                    return i;
                }
            }
            return n - 1;
        }
    }
}
