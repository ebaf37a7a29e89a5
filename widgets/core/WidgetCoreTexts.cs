// The fixed texts of the toolkit's core: log messages, names of engine assets it looks up.
public static class WidgetCoreTexts
{
    // Put before the digits of bits 23, 15 and 7 by WidgetMath.IntToBinary.
    public const string BinarySeparator = " ";
}
