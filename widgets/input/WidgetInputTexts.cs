// The fixed texts of the toolkit's input: event-delegate messages and names.
public static class WidgetInputTexts
{
    public const string MissingListWarning = "A callback was added to a missing list of event delegates";
    public const string MethodNotFoundError = "Could not find the method \"{0}\" on {1}";
    public const string MethodReturnsValueError = "{0}.{1} returns a value: event delegates call methods that return nothing";
    public const string ArgumentErrorLeadIn = "Could not call ";
    public const string ArgumentErrorMethodSeparator = ".";
    public const string ExpectedLabel = "\n  Expected: ";
    public const string ReceivedLabel = "\n  Received: ";
    public const string ArgumentListSeparator = ", ";
    public const string NoArguments = "no arguments";
    public const string ArgumentErrorEnding = "\n";
    public const string EmptyMethodMarker = "/[delegate]";
    public const string MethodSeparator = "/";
    public const string RawDelegateName = "[delegate]";
    // Every delegate hashes alike, so hashing containers fall back to Equals.
    public const string HashSeed = "EventDelegate";
    // Property references and envelopes.
    public const string PropertyHashSeed = "PropertyReference";
    public const string EmptyPropertyMarker = ".[property]";
    public const string PropertySeparator = ".";
    public const string NoneText = "null";
    public const string ConversionErrorLeadIn = "Unable to convert ";
    public const string ConversionErrorMiddle = " to ";
    public const string EnvelopeIsItsOwnRoot = "The target root of an envelope must not be its own object: use a sibling";
    public const string EnvelopeInsideItsRoot = "The target root of an envelope must not be one of its parents: use a sibling";
}
