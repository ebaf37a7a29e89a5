using System;

namespace LoggingFramework
{
    public enum FilterDecision
    {
        Deny = -1,
        Neutral = 0,
        Accept = 1,
    }

    // One link of an appender's filter chain: the first Accept or Deny decides; Neutral passes
    // the event to the next link, and an event that passes every link is kept.
    public interface IFilter : IOptionHandler
    {
        FilterDecision Decide(LoggingEvent loggingEvent);
        IFilter Next { get; set; }
    }

    public abstract class FilterSkeleton : IFilter
    {
        IFilter next;
        public virtual void ActivateOptions() { }
        public abstract FilterDecision Decide(LoggingEvent loggingEvent);
        public IFilter Next { get { return next; } set { next = value; } }
    }

    public sealed class DenyAllFilter : FilterSkeleton
    {
        public override FilterDecision Decide(LoggingEvent loggingEvent) { return FilterDecision.Deny; }
    }

    public class LevelMatchFilter : FilterSkeleton
    {
        bool acceptOnMatch = true;
        Level levelToMatch;

        public bool AcceptOnMatch { get { return acceptOnMatch; } set { acceptOnMatch = value; } }
        public Level LevelToMatch { get { return levelToMatch; } set { levelToMatch = value; } }

        public override FilterDecision Decide(LoggingEvent loggingEvent)
        {
            if (loggingEvent == null)
                throw new ArgumentNullException("loggingEvent");
            if ((object)levelToMatch != null && levelToMatch == loggingEvent.Level)
                return acceptOnMatch ? FilterDecision.Accept : FilterDecision.Deny;
            return FilterDecision.Neutral;
        }
    }

    public class LevelRangeFilter : FilterSkeleton
    {
        bool acceptOnMatch = true;
        Level levelMin;
        Level levelMax;

        public bool AcceptOnMatch { get { return acceptOnMatch; } set { acceptOnMatch = value; } }
        public Level LevelMin { get { return levelMin; } set { levelMin = value; } }
        public Level LevelMax { get { return levelMax; } set { levelMax = value; } }

        public override FilterDecision Decide(LoggingEvent loggingEvent)
        {
            if (loggingEvent == null)
                throw new ArgumentNullException("loggingEvent");
            if ((object)levelMin != null && loggingEvent.Level < levelMin)
                return FilterDecision.Deny;
            if ((object)levelMax != null && loggingEvent.Level > levelMax)
                return FilterDecision.Deny;
            return acceptOnMatch ? FilterDecision.Accept : FilterDecision.Neutral;
        }
    }

    public class StringMatchFilter : FilterSkeleton
    {
        bool acceptOnMatch = true;
        string stringToMatch;

        public bool AcceptOnMatch { get { return acceptOnMatch; } set { acceptOnMatch = value; } }
        public string StringToMatch { get { return stringToMatch; } set { stringToMatch = value; } }

        public override FilterDecision Decide(LoggingEvent loggingEvent)
        {
            if (loggingEvent == null)
                throw new ArgumentNullException("loggingEvent");
            string text = loggingEvent.RenderedMessage;
            if (text == null || stringToMatch == null || text.IndexOf(stringToMatch, StringComparison.Ordinal) < 0)
                return FilterDecision.Neutral;
            return acceptOnMatch ? FilterDecision.Accept : FilterDecision.Deny;
        }
    }
}
