using System;
using System.Collections.Generic;
using LoggingFramework;

namespace TolvarEngine
{
    // Level values as configuration records store them; -1 means no level given.
    public enum LevelValues
    {
        Undefined = -1,
        All = int.MinValue,
        Debug = 30000,
        Info = 40000,
        Warn = 60000,
        Error = 70000,
        Fatal = 110000,
        Off = int.MaxValue,
    }

    // Position of a level in the on-screen console's five-entry tables.
    public enum LevelIndices
    {
        Debug = 0,
        Info = 1,
        Warn = 2,
        Error = 3,
        Fatal = 4,
    }

    // Optional boolean of configuration records.
    public enum TriStateBool
    {
        Undefined = -1,
        False = 0,
        True = 1,
    }

    // Overwrite resets the repository before a configuration is applied; Undefined is Merge.
    public enum ConfigUpdateMode
    {
        Undefined = -1,
        Merge = 0,
        Overwrite = 1,
    }

    // The two maps are built once and only read after; any thread.
    public static class LevelExtensions
    {
        static readonly Dictionary<LevelValues, Level> valueToLevel;
        static readonly Dictionary<Level, LevelIndices> levelToIndex;

        static LevelExtensions()
        {
            valueToLevel = new Dictionary<LevelValues, Level>();
            valueToLevel.Add(LevelValues.Undefined, null);
            valueToLevel.Add(LevelValues.All, Level.All);
            valueToLevel.Add(LevelValues.Debug, Level.Debug);
            valueToLevel.Add(LevelValues.Info, Level.Info);
            valueToLevel.Add(LevelValues.Warn, Level.Warn);
            valueToLevel.Add(LevelValues.Error, Level.Error);
            valueToLevel.Add(LevelValues.Fatal, Level.Fatal);
            valueToLevel.Add(LevelValues.Off, Level.Off);
            // Level keys compare by value: any level of one of these values finds its index.
            levelToIndex = new Dictionary<Level, LevelIndices>();
            levelToIndex.Add(Level.Debug, LevelIndices.Debug);
            levelToIndex.Add(Level.Info, LevelIndices.Info);
            levelToIndex.Add(Level.Warn, LevelIndices.Warn);
            levelToIndex.Add(Level.Error, LevelIndices.Error);
            levelToIndex.Add(Level.Fatal, LevelIndices.Fatal);
        }

        // A value outside the eight members raises the missing-key error.
        public static Level ToLevel(this LevelValues value) { return valueToLevel[value]; }

        public static LevelValues ToLevelValue(this Level level) { return (LevelValues)level.Value; }

        public static bool IsDefined(this LevelValues value) { return value != LevelValues.Undefined; }

        // A level whose value is not one of the five raises the missing-key error.
        public static LevelIndices ToLevelIndex(this Level level) { return levelToIndex[level]; }
    }

    public static class TriStateBoolExtension
    {
        public static bool IsDefined(this TriStateBool value) { return value != TriStateBool.Undefined; }

        public static bool ToBool(this TriStateBool value)
        {
            if (value == TriStateBool.Undefined)
                throw new InvalidCastException(LoggingFacadeTexts.UndefinedToBool);
            return value == TriStateBool.True;
        }
    }

    public static class ConfigUpdateModeExtension
    {
        public static bool IsDefined(this ConfigUpdateMode value) { return value != ConfigUpdateMode.Undefined; }
    }

    public static class LoggingEventExtensions
    {
        public static bool CanFixProperties(this LoggingEvent loggingEvent)
        {
            PropertiesDictionary properties = loggingEvent.Properties;
            if (properties.Count == 0)
                return false;
            foreach (string key in properties.GetKeys())
            {
                if (!(properties[key] is IFixingRequired))
                    return false;
            }
            return true;
        }
    }

    public static class LogUtils
    {
        public static string GetStackFrameLocation() { return string.Empty; }
    }

    // A message that carries the engine object it is about, so the console appenders can hand
    // it to the engine console as the entry's context.
    public class LogMessageWithContext
    {
        public LogMessageWithContext() { }

        public LogMessageWithContext(object message, VuzerAroved.Object context)
        {
            Message = message;
            Context = context;
        }

        public object Message { get; set; }
        public VuzerAroved.Object Context { get; set; }

        public override string ToString() { return Message == null ? string.Empty : Message.ToString(); }
    }
}
