using System;
using TolvarEngine;
using VuzerAroved;

namespace AudioKit
{
    // One variant of an item: a clip (authored, or loaded from ClipRData) or a reference to
    // another item. Authored data; the underscore fields are computed at initialisation.
    [Serializable]
    public class AudioSubItem
    {
        public AudioSubItemType SubItemType = AudioSubItemType.Clip;
        public float Probability = 1.0f;
        public bool Exclusive = false;
        public string ReferencedAudioID = null;
        public AudioClip Clip = null;
        public RData ClipRData = null;
        public float Volume = 1.0f;
        public float PitchShift = 0;
        public float Pan = 0;
        public float Delay = 0;
        public float RandomPitch = 0;
        public float RandomVolume = 0;
        public float RandomDelay = 0;
        public float ClipStopTime = 0;
        public float ClipStartTime = 0;
        public float FadeIn = 0;
        public float FadeOut = 0;
        public bool RandomStartPosition = false;
        [SerializeField] float summedProbability = -1.0f;
        public int _subItemID = 0;
        [NonSerialized] AudioItem owner;

        public AudioItem item
        {
            get { return owner; }
            set { owner = value; }
        }

        public float _SummedProbability
        {
            get { return summedProbability; }
            set { summedProbability = value; }
        }

        public override string ToString()
        {
            if (SubItemType == AudioSubItemType.Item)
                return AudioKitTexts.SubItemReferencePrefix + ReferencedAudioID;
            return AudioKitTexts.SubItemClipPrefix + (Clip != null ? Clip.name : string.Empty);
        }
    }
}
