using System;
using System.Collections.Generic;
using VuzerAroved;

namespace AudioKit
{
    // A group of items with a volume; categories form a tree through parent names resolved in
    // the owning controller. Authored data; `_parentCategory` and `audioController` are caches.
    [Serializable]
    public class AudioCategory
    {
        public string Name;
        [NonSerialized] AudioCategory _parentCategory;
        [SerializeField] string _parentCategoryName;
        public GameObject AudioObjectPrefab;
        public AudioItem[] AudioItems;
        [SerializeField] float _volume = 1.0f;
        [NonSerialized] AudioController owner;

        public AudioCategory() { }
        public AudioCategory(AudioController controller) { owner = controller; }

        public float Volume
        {
            get { return _volume; }
            set
            {
                _volume = value;
                _ApplyVolumeChange();
            }
        }

        // Authored parent names can form a loop; a chain deeper than any real tree is one, and
        // is cut there (with a warning) instead of recursing without end.
        public const int kMaxParentDepth = 64;

        public float VolumeTotal
        {
            get
            {
                float total = 1;
                int depth = 0;
                for (AudioCategory walk = this; walk != null; walk = walk.parentCategory)
                {
                    if (++depth > kMaxParentDepth)
                    {
                        AudioKitLog.Warn(AudioKitTexts.ParentLoop, Name);
                        break;
                    }
                    total *= walk._volume;
                }
                return total;
            }
        }

        public AudioController audioController
        {
            get { return owner; }
            set { owner = value; }
        }

        public AudioCategory parentCategory
        {
            get
            {
                if (string.IsNullOrEmpty(_parentCategoryName))
                    return null;
                if (_parentCategory != null)
                    return _parentCategory;
                if (owner != null)
                {
                    _parentCategory = owner._GetCategory(_parentCategoryName);
                    return _parentCategory;
                }
                AudioKitLog.Warn(AudioKitTexts.NoControllerForParent, Name);
                return _parentCategory;
            }
            set
            {
                _parentCategory = value;
                _parentCategoryName = value != null ? value.Name : null;
            }
        }

        // Playing objects of this category and its sub-categories re-apply their volume; paused
        // ones take it when they resume.
        public void _ApplyVolumeChange()
        {
            foreach (AudioObject audioObject in RegisteredComponentController.GetAllOfType<AudioObject>())
            {
                if (audioObject == null || !audioObject.IsPlaying() || audioObject.category == null)
                    continue;
                if (_IsCategoryParentOf(audioObject.category, this))
                    audioObject._ApplyVolumeBoth();
            }
        }

        public void _AnalyseAudioItems(Dictionary<string, AudioItem> audioItemsDict)
        {
            if (AudioItems == null)
                return;
            foreach (AudioItem item in AudioItems)
            {
                if (item == null)
                    continue;
                item._Initialize(this);
                if (audioItemsDict == null)
                    continue;
                // No audio ID can ask for an item without one; a null key would end the whole
                // check and leave the controller's other items out of reach as well.
                if (item.Name == null)
                    AudioKitLog.Warn(AudioKitTexts.ItemWithoutAudioID, Name);
                else if (audioItemsDict.ContainsKey(item.Name))
                    AudioKitLog.Warn(AudioKitTexts.DuplicateAudioID, item.Name, Name);
                else
                    audioItemsDict.Add(item.Name, item);
            }
        }

        public int _GetIndexOf(AudioItem item)
        {
            if (AudioItems == null)
                return -1;
            for (int i = 0; i < AudioItems.Length; ++i)
                if (ReferenceEquals(AudioItems[i], item))
                    return i;
            return -1;
        }

        // True when the candidate is the tested category itself or one of its ancestors.
        public static bool _IsCategoryParentOf(AudioCategory toTest, AudioCategory parent)
        {
            int depth = 0;
            for (AudioCategory walk = toTest; walk != null && ++depth <= kMaxParentDepth; walk = walk.parentCategory)
                if (ReferenceEquals(walk, parent))
                    return true;
            return false;
        }

        public void UnloadAllAudioClips()
        {
            foreach (AudioItem item in AudioItems)
                item.UnloadAudioClip();
        }
    }
}
