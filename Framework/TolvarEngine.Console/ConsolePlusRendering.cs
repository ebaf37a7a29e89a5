using System.Globalization;
using System.Text;

namespace TolvarEngine
{
    // Display text of a console record, piece by piece; each appends to the builder.
    public static class ConsolePlusRendering
    {
        public static void RenderTimeStamp_ms(StringBuilder builder, ConsolePlusEvent record)
        {
            builder.Append(record.TimeStamp_ms.ToString(NumberFormatInfo.InvariantInfo)).Append(ConsoleTexts.MillisecondsUnit);
        }

        public static void RenderThreadName(StringBuilder builder, ConsolePlusEvent record)
        {
            builder.Append(ConsoleTexts.ThreadOpen).Append(record.ThreadName).Append(ConsoleTexts.ThreadClose);
        }

        public static void RenderLevel(StringBuilder builder, ConsolePlusEvent record)
        {
            builder.Append(record.LevelDisplayName).Append(ConsoleTexts.FieldSeparator);
        }

        public static void RenderLoggerName(StringBuilder builder, ConsolePlusEvent record)
        {
            builder.Append(record.LoggerName).Append(ConsoleTexts.FieldSeparator);
        }

        public static void RenderLocationInfo(StringBuilder builder, ConsolePlusEvent record, bool classAndMethod, bool fileAndLine)
        {
            if (!classAndMethod && !fileAndLine)
                return;
            builder.Append(ConsoleTexts.LocationOpen);
            if (classAndMethod)
            {
                RenderClassAndMethodNames(builder, record);
                if (!fileAndLine)
                {
                    builder.Append(ConsoleTexts.Close);
                    return;
                }
                builder.Append(ConsoleTexts.FieldSeparator);
            }
            builder.Append(ConsoleTexts.FileOpen);
            RenderFileNameAndLineNumber(builder, record);
            builder.Append(ConsoleTexts.FileClose).Append(ConsoleTexts.Close);
        }

        public static void RenderClassAndMethodNames(StringBuilder builder, ConsolePlusEvent record)
        {
            LocationInfo location = record.LocationInformation;
            builder.Append(location.ClassName).Append(ConsoleTexts.MemberSeparator).Append(location.MethodName).Append(ConsoleTexts.CallSuffix);
        }

        public static void RenderFileNameAndLineNumber(StringBuilder builder, ConsolePlusEvent record)
        {
            LocationInfo location = record.LocationInformation;
            builder.Append(location.FileName).Append(ConsoleTexts.LineSeparator).Append(location.LineNumber);
        }

        public static void RenderMessage(StringBuilder builder, ConsolePlusEvent record)
        {
            builder.Append(ConsoleTexts.LineBreak).Append(record.RenderedMessage);
        }

        public static void RenderLaidOutMessage(StringBuilder builder, ConsolePlusEvent record)
        {
            builder.Append(record.LaidOutMessage);
        }

        public static void RenderStackFrames(StringBuilder builder, ConsolePlusEvent record, bool classAndMethod, bool fileAndLine)
        {
            if (builder == null || record == null)
                throw new System.NullReferenceException();
            LocationInfo location = record.LocationInformation;
            if (location == null || location.StackFrames == null)
                return;
            foreach (StackFrameItem frame in location.StackFrames)
            {
                builder.Append(ConsoleTexts.LineBreak).Append(ConsoleTexts.FrameIndent);
                RenderStackFrameItem(builder, frame, classAndMethod, fileAndLine);
            }
        }

        public static void RenderStackFrameItem(StringBuilder builder, StackFrameItem frame, bool classAndMethod, bool fileAndLine)
        {
            if (classAndMethod)
                RenderClassAndMethodNames(builder, frame);
            if (!fileAndLine)
                return;
            if (classAndMethod)
                builder.Append(ConsoleTexts.FieldSeparator);
            builder.Append(ConsoleTexts.FileOpen);
            RenderFileNameAndLineNumber(builder, frame);
            builder.Append(ConsoleTexts.FileClose);
        }

        public static void RenderClassAndMethodNames(StringBuilder builder, StackFrameItem frame)
        {
            builder.Append(frame.ClassName).Append(ConsoleTexts.MemberSeparator).Append(frame.MethodName);
        }

        public static void RenderFileNameAndLineNumber(StringBuilder builder, StackFrameItem frame)
        {
            builder.Append(frame.FileName).Append(ConsoleTexts.LineSeparator).Append(frame.LineNumber);
        }

        public static void RenderDomain(StringBuilder builder, ConsolePlusEvent record)
        {
            builder.Append(ConsoleTexts.DomainPrefix).Append(record.Domain).Append(ConsoleTexts.FieldSeparator);
        }

        public static void RenderUserName(StringBuilder builder, ConsolePlusEvent record)
        {
            builder.Append(ConsoleTexts.UserNamePrefix).Append(record.UserName).Append(ConsoleTexts.FieldSeparator);
        }

        public static void RenderIdentity(StringBuilder builder, ConsolePlusEvent record)
        {
            builder.Append(ConsoleTexts.IdentityPrefix).Append(record.Identity).Append(ConsoleTexts.FieldSeparator);
        }
    }
}
