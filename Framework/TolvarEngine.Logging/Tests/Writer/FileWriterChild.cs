using System;
using LoggingFramework;
using TolvarEngine;

namespace TolvarEngineLoggingTests
{
    // A child process of the inter-process test: appends <count> numbered lines to <file>
    // under InterProcessLock, from outside the engine (only the framework and the file appender).
    public static class FileWriterChild
    {
        public static int Main(string[] args)
        {
            string file = args[0];
            int count = int.Parse(args[1]);
            string tag = args[2];
            Hierarchy hierarchy = new Hierarchy("child");
            hierarchy.Configured = true;
            FileAppender appender = new FileAppender { File = file, LockingModel = new InterProcessLock(), Layout = new PatternLayout("%message%newline") };
            appender.ActivateOptions();
            hierarchy.Root.AddAppender(appender);
            Logger logger = hierarchy.GetLogger("child");
            string padding = new string('x', 100);
            for (int i = 0; i < count; i++)
                logger.Log(typeof(FileWriterChild), Level.Info, tag + " " + i + " " + padding, null);
            appender.Close();
            return 0;
        }
    }
}
