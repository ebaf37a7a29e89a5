using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Text;

namespace LoggingFramework
{
    public interface ILayout
    {
        void Format(TextWriter writer, LoggingEvent loggingEvent);
        string ContentType { get; }
        string Header { get; }
        string Footer { get; }
        bool IgnoresException { get; }
    }

    public abstract class LayoutSkeleton : ILayout, IOptionHandler
    {
        string header;
        string footer;
        bool ignoresException = true;

        public abstract void ActivateOptions();
        public abstract void Format(TextWriter writer, LoggingEvent loggingEvent);

        public string Format(LoggingEvent loggingEvent)
        {
            StringWriter writer = new StringWriter(CultureInfo.InvariantCulture);
            Format(writer, loggingEvent);
            return writer.ToString();
        }

        public virtual string ContentType { get { return "text/plain"; } }
        public virtual string Header { get { return header; } set { header = value; } }
        public virtual string Footer { get { return footer; } set { footer = value; } }
        public virtual bool IgnoresException { get { return ignoresException; } set { ignoresException = value; } }
    }

    // "LEVEL - message" and a line break.
    public class SimpleLayout : LayoutSkeleton
    {
        public override void ActivateOptions() { }

        public override void Format(TextWriter writer, LoggingEvent loggingEvent)
        {
            writer.Write(loggingEvent.Level.DisplayName);
            writer.Write(" - ");
            writer.Write(loggingEvent.RenderedMessage);
            writer.Write(LoggingTexts.NewLine);
        }
    }

    // A conversion pattern: literal text and conversions "%[-][min][.max]name[{option}]".
    // Names: date/d {format}, timestamp/r (ms since start), thread/t, level/p, logger/c
    // {segments}, message/m, newline/n, exception, location/l, class/C/type, method/M, file/F,
    // line/L, property/P/X {key}, appdomain/a, username/w, identity/u; "%%" is a percent sign.
    // A pattern that does not write the exception (%exception) leaves it to the appender.
    // Parsed in ActivateOptions; Format may then run on any thread.
    public class PatternLayout : LayoutSkeleton
    {
        public const string DefaultConversionPattern = LoggingTexts.DefaultConversionPattern;

        delegate void Converter(TextWriter writer, LoggingEvent e, string option);

        sealed class Step
        {
            public string Literal;
            public Converter Convert;
            public string Option;
            public int Min;
            public int Max = int.MaxValue;
            public bool LeftAlign;
        }

        static readonly Dictionary<string, Converter> converters = new Dictionary<string, Converter>(StringComparer.Ordinal);

        string pattern;
        Step[] steps = new Step[0];

        static PatternLayout()
        {
            Converter date = (w, e, o) => w.Write(e.TimeStamp.ToString(string.IsNullOrEmpty(o) ? LoggingTexts.DateFormat : o, CultureInfo.InvariantCulture));
            Converter timestamp = (w, e, o) => w.Write(((long)(e.TimeStamp - LoggingEvent.StartTime).TotalMilliseconds).ToString(NumberFormatInfo.InvariantInfo));
            Converter thread = (w, e, o) => w.Write(e.ThreadName);
            Converter level = (w, e, o) => w.Write(e.Level.DisplayName);
            Converter logger = (w, e, o) => w.Write(Segments(e.LoggerName, o));
            Converter message = (w, e, o) => e.Repository.RendererMap.FindAndRender(e.MessageObject, w);
            Converter newline = (w, e, o) => w.Write(LoggingTexts.NewLine);
            Converter exception = (w, e, o) => { string text = e.GetExceptionString(); if (text.Length > 0) { w.Write(text); w.Write(LoggingTexts.NewLine); } };
            Converter location = (w, e, o) => w.Write(e.LocationInformation.FullInfo);
            Converter className = (w, e, o) => w.Write(Segments(e.LocationInformation.ClassName, o));
            Converter method = (w, e, o) => w.Write(e.LocationInformation.MethodName);
            Converter file = (w, e, o) => w.Write(e.LocationInformation.FileName);
            Converter line = (w, e, o) => w.Write(e.LocationInformation.LineNumber);
            Converter property = (w, e, o) => { object value = o == null ? null : e.Properties[o]; w.Write(value == null ? LoggingTexts.NullText : System.Convert.ToString(value, CultureInfo.InvariantCulture)); };
            Converter domain = (w, e, o) => w.Write(e.Domain);
            Converter user = (w, e, o) => w.Write(e.UserName);
            Converter identity = (w, e, o) => w.Write(e.Identity);
            Add(date, "date", "d");
            Add(timestamp, "timestamp", "r");
            Add(thread, "thread", "t");
            Add(level, "level", "p");
            Add(logger, "logger", "c");
            Add(message, "message", "m");
            Add(newline, "newline", "n");
            Add(exception, "exception");
            Add(location, "location", "l");
            Add(className, "class", "C", "type");
            Add(method, "method", "M");
            Add(file, "file", "F");
            Add(line, "line", "L");
            Add(property, "property", "P", "X");
            Add(domain, "appdomain", "a");
            Add(user, "username", "w");
            Add(identity, "identity", "u");
        }

        static void Add(Converter converter, params string[] names)
        {
            foreach (string name in names)
                converters[name] = converter;
        }

        // The last n dot-separated segments when the option is a positive count.
        static string Segments(string name, string option)
        {
            int count;
            if (name == null || string.IsNullOrEmpty(option) || !int.TryParse(option, NumberStyles.Integer, CultureInfo.InvariantCulture, out count) || count <= 0)
                return name;
            int end = name.Length;
            for (int i = 0; i < count; i++)
            {
                int dot = name.LastIndexOf('.', end - 1 < 0 ? 0 : end - 1);
                if (dot < 0)
                    return name;
                end = dot;
            }
            return name.Substring(end + 1);
        }

        public PatternLayout() : this(DefaultConversionPattern) { }

        public PatternLayout(string pattern)
        {
            IgnoresException = true;
            ConversionPattern = pattern;
            ActivateOptions();
        }

        public string ConversionPattern { get { return pattern; } set { pattern = value; } }

        public override void ActivateOptions()
        {
            if (pattern == null)
            {
                LogLog.Error(typeof(PatternLayout), LoggingTexts.NoConversionPattern);
                steps = new Step[0];
                return;
            }
            steps = Parse(pattern);
            bool writesException = false;
            foreach (Step step in steps)
            {
                if (step.Convert != null && step.Convert == converters["exception"])
                    writesException = true;
            }
            IgnoresException = !writesException;
        }

        static Step[] Parse(string text)
        {
            List<Step> result = new List<Step>();
            StringBuilder literal = new StringBuilder();
            int i = 0;
            while (i < text.Length)
            {
                char c = text[i];
                if (c != '%' || i + 1 >= text.Length)
                {
                    literal.Append(c);
                    i++;
                    continue;
                }
                if (text[i + 1] == '%')
                {
                    literal.Append('%');
                    i += 2;
                    continue;
                }
                int start = i;
                i++;
                Step step = new Step();
                if (i < text.Length && text[i] == '-')
                {
                    step.LeftAlign = true;
                    i++;
                }
                step.Min = ReadNumber(text, ref i, 0);
                if (i < text.Length && text[i] == '.')
                {
                    i++;
                    step.Max = ReadNumber(text, ref i, int.MaxValue);
                }
                int nameStart = i;
                while (i < text.Length && char.IsLetter(text[i]))
                    i++;
                string name = text.Substring(nameStart, i - nameStart);
                // The longest known name that prefixes the letters: "%messagefoo" is %message + "foo".
                string known = null;
                for (int length = name.Length; length > 0 && known == null; length--)
                {
                    if (converters.ContainsKey(name.Substring(0, length)))
                        known = name.Substring(0, length);
                }
                if (known == null)
                {
                    LogLog.Error(typeof(PatternLayout), string.Format(LoggingTexts.UnknownConversion, name));
                    literal.Append(text, start, i - start);
                    continue;
                }
                i = nameStart + known.Length;
                if (i < text.Length && text[i] == '{')
                {
                    int close = text.IndexOf('}', i);
                    if (close > i)
                    {
                        step.Option = text.Substring(i + 1, close - i - 1);
                        i = close + 1;
                    }
                }
                step.Convert = converters[known];
                if (literal.Length > 0)
                {
                    result.Add(new Step { Literal = literal.ToString() });
                    literal.Length = 0;
                }
                result.Add(step);
            }
            if (literal.Length > 0)
                result.Add(new Step { Literal = literal.ToString() });
            return result.ToArray();
        }

        static int ReadNumber(string text, ref int i, int fallback)
        {
            int start = i;
            while (i < text.Length && char.IsDigit(text[i]))
                i++;
            if (i == start)
                return fallback;
            return int.Parse(text.Substring(start, i - start), CultureInfo.InvariantCulture);
        }

        public override void Format(TextWriter writer, LoggingEvent loggingEvent)
        {
            if (writer == null)
                throw new ArgumentNullException("writer");
            if (loggingEvent == null)
                throw new ArgumentNullException("loggingEvent");
            foreach (Step step in steps)
            {
                if (step.Literal != null)
                {
                    writer.Write(step.Literal);
                    continue;
                }
                if (step.Min == 0 && step.Max == int.MaxValue)
                {
                    step.Convert(writer, loggingEvent, step.Option);
                    continue;
                }
                StringWriter part = new StringWriter(CultureInfo.InvariantCulture);
                step.Convert(part, loggingEvent, step.Option);
                string value = part.ToString();
                if (value.Length > step.Max)
                    value = value.Substring(value.Length - step.Max);
                if (value.Length < step.Min)
                    value = step.LeftAlign ? value.PadRight(step.Min) : value.PadLeft(step.Min);
                writer.Write(value);
            }
        }
    }
}
