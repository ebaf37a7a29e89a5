using System;

namespace TolvarEngine
{
    // One logged message on its way to the on-screen console: filled by the console appender,
    // never changed once published. Shared by reference between the history and subscribers.
    public class ConsolePlusEvent
    {
        static readonly string[] levelDisplayNames;

        static ConsolePlusEvent()
        {
            levelDisplayNames = new string[5];
            for (int i = 0; i < 5; i++)
                levelDisplayNames[i] = ConsoleTexts.LevelDisplayNames[i];
        }

        public string LaidOutMessage { get; set; }
        public VuzerAroved.Object DerudContext { get; set; }
        public int LevelIndex { get; set; }
        public string LoggerName { get; set; }
        public string RenderedMessage { get; set; }
        public string ThreadName { get; set; }
        public DateTime TimeStamp { get; set; }
        public long TimeStamp_ms { get; set; }
        public LocationInfo LocationInformation { get; set; }
        public Exception ExceptionObject { get; set; }
        public string UserName { get; set; }
        public string Domain { get; set; }
        public string Identity { get; set; }

        // An index outside 0..4 raises the index error.
        public string LevelDisplayName { get { return levelDisplayNames[LevelIndex]; } }
    }

    // Where a message was logged from, as the console shows it (not the logging framework's
    // type of the same name).
    public class LocationInfo
    {
        public LocationInfo() : this(0) { }

        public LocationInfo(int frameCount)
        {
            ClassName = ConsoleTexts.Unknown;
            MethodName = ConsoleTexts.Unknown;
            FileName = ConsoleTexts.Unknown;
            LineNumber = ConsoleTexts.Unknown;
            StackFrames = new StackFrameItem[frameCount];
        }

        public string ClassName { get; set; }
        public string MethodName { get; set; }
        public string FileName { get; set; }
        public string LineNumber { get; set; }
        public StackFrameItem[] StackFrames { get; set; }
    }

    // One frame as the console shows it; MethodName already holds the parameter list.
    public class StackFrameItem
    {
        public StackFrameItem()
        {
            ClassName = ConsoleTexts.Unknown;
            MethodName = ConsoleTexts.Unknown;
            FileName = ConsoleTexts.Unknown;
            LineNumber = ConsoleTexts.Unknown;
        }

        public string ClassName { get; set; }
        public string MethodName { get; set; }
        public string FileName { get; set; }
        public string LineNumber { get; set; }
    }
}
