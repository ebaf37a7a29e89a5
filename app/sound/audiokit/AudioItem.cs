using System;
using VuzerAroved;

namespace AudioKit
{
    // A sound played by name (its audio ID): the variants among which a play chooses and the
    // rules of playing them. Authored data; `category` is set at initialisation.
    [Serializable]
    public class AudioItem
    {
        public string Name;
        public LoopMode Loop = LoopMode.DoNotLoop;
        public int LoopSequenceCount = 0;
        public float LoopSequenceOverlap = 0;
        public float LoopSequenceRandomDelay = 0;
        public float RandomPitch = 0;
        public float RandomVolume = 0;
        public bool DestroyOnLoad = true;
        public float Volume = 1.0f;
        public AudioPickSubItemMode PickMode = AudioPickSubItemMode.RandomNotSameTwice;
        public float MinTimeBetweenPlays = 0.1f;
        public int MaxInstanceCount = 0;
        public float Delay = 0;
        public bool OverrideDistances = false;
        public float MinDistance = 1.0f;
        public float MaxDistance = 500.0f;
        public AudioSubItem[] subItems;
        [NonSerialized] public int _lastChosen = -1;
        [NonSerialized] public double _lastPlayedTime = -1.0;
        [NonSerialized] AudioCategory owner;

        public AudioCategory category
        {
            get { return owner; }
            set { owner = value; }
        }

        public void _Initialize(AudioCategory owningCategory)
        {
            category = owningCategory;
            _NormalizeSubItems();
        }

        // Older data's value 3 is a loop sequence.
        public void Awake()
        {
            if (Loop == LoopMode.LoopSubitemAndSequence)
                Loop = LoopMode.LoopSequence;
            _lastChosen = -1;
        }

        // Cumulative pick weights over the valid sub-items that count (the exclusive ones when
        // there are any). Without a positive weight sum the old values stay, so the random
        // modes fall back to the last sub-item.
        public void _NormalizeSubItems()
        {
            if (subItems == null)
                return;
            bool exclusive = HasExclusiveSubItems();
            float sum = 0;
            for (int i = 0; i < subItems.Length; ++i)
            {
                AudioSubItem subItem = subItems[i];
                if (subItem == null)
                    continue;
                subItem.item = this;
                subItem._subItemID = i;
                if (Counts(subItem, exclusive))
                    sum += subItem.Probability;
            }
            if (sum <= 0)
                return;
            float total = 0;
            foreach (AudioSubItem subItem in subItems)
            {
                if (subItem == null || !_IsValidSubItem(subItem))
                    continue;
                if (Counts(subItem, exclusive))
                    total += subItem.Probability / sum;
                subItem._SummedProbability = total;
            }
        }

        bool HasExclusiveSubItems()
        {
            foreach (AudioSubItem subItem in subItems)
                if (subItem != null && subItem.Exclusive && _IsValidSubItem(subItem))
                    return true;
            return false;
        }

        static bool Counts(AudioSubItem subItem, bool exclusiveOnly)
        {
            return _IsValidSubItem(subItem) && (!exclusiveOnly || subItem.Exclusive);
        }

        public static bool _IsValidSubItem(AudioSubItem subItem)
        {
            switch (subItem.SubItemType)
            {
                case AudioSubItemType.Item: return !string.IsNullOrEmpty(subItem.ReferencedAudioID);
                case AudioSubItemType.Clip: return subItem.Clip != null;
                default: return false;
            }
        }

        // The dead reference stays in Clip and compares equal to null, so the next play resolves
        // the clip from its reference again.
        public void UnloadAudioClip()
        {
            foreach (AudioSubItem subItem in subItems)
                if (subItem.Clip != null)
                    Resources.UnloadAsset(subItem.Clip);
        }
    }
}
