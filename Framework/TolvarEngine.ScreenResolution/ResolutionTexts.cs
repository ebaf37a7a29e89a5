namespace TolvarEngine
{
    // Every fixed text of the resolution selection. Tests compare against these members.
    public static class ResolutionTexts
    {
        // {0}: Index, {1}: MinHeight, {2}: MaxHeight, {3}: Reference, {4}: Name.
        public const string DataFormat = "Resolution {0} (heights {1}..{2}, reference {3}, name {4})";
        // {0}: the manager's type, {1}: the configuration's file name.
        public const string ConfigMissing = "{0}: no resolution configuration asset \"{1}\" could be loaded.";
        // {0}: the manager's type, {1}: the screen height.
        public const string NoMatch = "{0}: no resolution entry serves a screen height of {1}; the first entry is used.";
        // {0}: the manager's type, {1}: the chosen entry, {2}: the screen height, {3}: the orientation.
        public const string Chosen = "{0}: chose {1} for a screen height of {2} ({3}).";
        // {0}: the manager's type, {1}: the chosen entry.
        public const string NoUsableRatio = "{0}: the reference ratio cannot be computed for {1} (no main entry of index 0, or the chosen entry has no index); 1.0 is used.";
        public const string ConfigFolderPart = "Resolution";
    }
}
