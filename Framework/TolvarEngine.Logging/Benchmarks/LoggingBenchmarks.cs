using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Text;
using DerudTesting;
using LoggingFramework;
using TolvarEngine;

namespace TolvarLoggingBenchmarks
{
    // The logging path's costs beside the plain way of doing the same work.
    public static class LoggingBenchmarks
    {
        const int Calls = 1000000;
        const int Events = 100000;
        const int Captures = 20000;
        const int Publishes = 1000000;

        static int sink;

        public static BenchCase[] Cases()
        {
            List<BenchCase> cases = new List<BenchCase>();
            LogLog.EmitToStandardError = false;

            // A DefaultLogWrapper call whose level is off against the engine logger with the type
            // filtered out.
            Hierarchy quiet = LogManager.GetHierarchy("bench-quiet");
            quiet.Configured = true;
            quiet.Root.Level = Level.Error;
            DefaultLogWrapper wrapper = new DefaultLogWrapper(LogManager.GetLogger("bench-quiet", "quiet"));
            VuzerAroved.ILogger engine = VuzerAroved.Debug.logger;
            cases.Add(new BenchCase("DefaultLogWrapper.Debug disabled, 10^6", () => { for (int i = 0; i < Calls; i++) wrapper.Debug("message"); },
                                    "VuzerAroved.Debug.logger filtered, 10^6", () =>
                                    {
                                        VuzerAroved.LogType kept = engine.filterLogType;
                                        engine.filterLogType = VuzerAroved.LogType.Error;
                                        for (int i = 0; i < Calls; i++) engine.Log(VuzerAroved.LogType.Log, "message");
                                        engine.filterLogType = kept;
                                    }, 2.0));

            // 100,000 events through a pattern layout into an exclusive file appender against a
            // StreamWriter writing the same lines.
            string folder = BenchScratch.NewFolder("tolvar-bench-log");
            string appenderFile = Path.Combine(folder, "appender.log");
            string writerFile = Path.Combine(folder, "writer.log");
            Hierarchy files = LogManager.GetHierarchy("bench-files");
            files.Configured = true;
            Logger fileLogger = files.GetLogger("bench.file");
            cases.Add(new BenchCase("FileAppender 10^5 events", () =>
                                    {
                                        FileAppender appender = new FileAppender { File = appenderFile, AppendToFile = false, Layout = new PatternLayout("%level %logger - %message%newline") };
                                        appender.ActivateOptions();
                                        fileLogger.RemoveAllAppenders();
                                        fileLogger.AddAppender(appender);
                                        for (int i = 0; i < Events; i++) fileLogger.Log(typeof(LoggingBenchmarks), Level.Info, "event number", null);
                                        appender.Close();
                                    },
                                    "StreamWriter 10^5 lines", () =>
                                    {
                                        using (StreamWriter writer = new StreamWriter(writerFile, false, new UTF8Encoding(false)))
                                        {
                                            for (int i = 0; i < Events; i++) { writer.Write("INFO bench.file - event number\n"); writer.Flush(); }
                                        }
                                    }, 4.0));

            // Location capture against the runtime's stack trace with file information.
            cases.Add(new BenchCase("LocationInfo capture, 2*10^4", () => { for (int i = 0; i < Captures; i++) sink += new LoggingFramework.LocationInfo(typeof(LoggingBenchmarks)).StackFrames.Length; },
                                    "new StackTrace(true), 2*10^4", () => { for (int i = 0; i < Captures; i++) sink += new StackTrace(true).FrameCount; }, 1.3));

            // A publish to one subscriber against a queue round trip and a delegate call.
            ConsolePlusEventHandler subscriber = (s, r) => sink++;
            ConsolePlusEvent record = new ConsolePlusEvent();
            Queue<ConsolePlusEvent> queue = new Queue<ConsolePlusEvent>(1024);
            cases.Add(new BenchCase("LoggingListener.PublishLoggingEvent x1, 10^6", () =>
                                    {
                                        LoggingListener.SubscribeToLoggingEvents(subscriber);
                                        for (int i = 0; i < Publishes; i++) LoggingListener.PublishLoggingEvent(null, record);
                                        LoggingListener.UnsubscribeFromLoggingEvents(subscriber);
                                        LoggingListener.ClearHistory();
                                    },
                                    "Queue enqueue+dequeue+delegate, 10^6", () =>
                                    {
                                        for (int i = 0; i < Publishes; i++)
                                        {
                                            if (queue.Count > 1023) queue.Dequeue();
                                            queue.Enqueue(record);
                                            subscriber(null, record);
                                        }
                                        queue.Clear();
                                    }, 2.0));
            return cases.ToArray();
        }
    }
}
