namespace TolvarDebug
{
    // The fixed texts of the skeleton debug views and drivers.
    public static class MovieClipDebugTexts
    {
        public const string BuiltinFont = "Arial.ttf";
        public const string GroupStyle = "box";
        public const string EventLine = "{0} {1} <color=yellow>{2}</color>";
        public const string PlaybackTag = "[clip]";
        public const string FrameTag = "[frame]";
        public const string Initialized = "Initialized";
        public const string Started = "Started";
        public const string Completed = "Completed";
        public const string LoopCompleted = "LoopCompleted";
        public const string Header = "time {0}/{1} ms  play {2}  flags {3}";
        public const string Heading = "bone  key  visual  easing  scale  frame  progress  flags";
        // The leading blank leaves room for the two colour swatches drawn over the row.
        public const string BoneRow = "                {0}  {1}  {2}  {3:0.##}  {4:0.##}  {5}/{6}  {7:0.00}  {8}";
        public const string NoVisual = "(none)";
        public const string NoAtlasNames = "(no names)";
        public const string MissingBone = "#{0}";
        public const string ColorTip = "{0:0.###} {1:0.###} {2:0.###} {3:0.###}";
        public const string BoneLine = "bone: {0}";
        public const string VisualLine = "visual: {0}";
        public const string BlendLine = "blend: {0}";
        public const string VertexLine = "vertices: {0}";
        public const string PairLine = "{0}: {1:0.###} {2:0.###}";
        public const string MatrixLine = "{0} {1:0.###} {2:0.###} {3:0.###}";
        public const string SizeLine = "pixels: {0} x {1}";
        public const string SequenceStarted = "SequenceController: animation started";
    }
}
