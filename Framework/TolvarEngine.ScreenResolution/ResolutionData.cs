using System;

namespace TolvarEngine
{
    // One resolution variant of the app's art. Index must equal the entry's position in the
    // configuration's list; -1 marks the default entry validation adds to an empty list.
    [Serializable]
    public class ResolutionData
    {
        public int MaxHeight;
        public int MinHeight;
        public int Reference;
        public int Index = -1;
        public string Name;

        public ResolutionData Clone()
        {
            return new ResolutionData { MaxHeight = MaxHeight, MinHeight = MinHeight, Reference = Reference, Index = Index, Name = Name };
        }

        // Both bounds inclusive.
        public bool Serves(int height)
        {
            return MinHeight <= height && height <= MaxHeight;
        }

        public override string ToString()
        {
            return string.Format(ResolutionTexts.DataFormat, Index, MinHeight, MaxHeight, Reference, Name);
        }
    }
}
