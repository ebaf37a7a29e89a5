using System.Text;
using VuzerAroved;

// Colour packing and hexadecimal text. The texts are zero-padded upper case: the colour markup
// parser accepts a colour only when re-encoding it gives the same digits.
public static partial class WidgetMath
{
    const float ByteToUnit = 1f / 255f;

    // Any character that is not a hexadecimal digit reads as 15.
    public static int HexToDecimal(char ch)
    {
        if (ch >= '0' && ch <= '9')
            return ch - '0';
        if (ch >= 'A' && ch <= 'F')
            return ch - 'A' + 10;
        if (ch >= 'a' && ch <= 'f')
            return ch - 'a' + 10;
        return 15;
    }

    public static char DecimalToHexChar(int num)
    {
        if (num > 15)
            return 'F';
        if (num > 9)
            return (char)('A' + num - 10);
        return (char)('0' + num);
    }

    public static string DecimalToHex8(int num)
    {
        return (num & 0xFF).ToString("X2");
    }

    public static string DecimalToHex24(int num)
    {
        return (num & 0xFFFFFF).ToString("X6");
    }

    public static string DecimalToHex32(int num)
    {
        return num.ToString("X8");
    }

    // Channels are not clamped: values outside 0..1 spill into the neighbouring bytes.
    public static int ColorToInt(Color c)
    {
        int result = Mathf.RoundToInt(c.r * 255f) << 24;
        result |= Mathf.RoundToInt(c.g * 255f) << 16;
        result |= Mathf.RoundToInt(c.b * 255f) << 8;
        result |= Mathf.RoundToInt(c.a * 255f);
        return result;
    }

    public static Color IntToColor(int value)
    {
        Color c = Color.black;
        c.r = ((value >> 24) & 0xFF) * ByteToUnit;
        c.g = ((value >> 16) & 0xFF) * ByteToUnit;
        c.b = ((value >> 8) & 0xFF) * ByteToUnit;
        c.a = (value & 0xFF) * ByteToUnit;
        return c;
    }

    public static Color HexToColor(int value)
    {
        return IntToColor(value);
    }

    // Bits from the highest requested one down to bit 0, the separator before bits 23, 15, 7.
    public static string IntToBinary(int value, int bits)
    {
        StringBuilder text = new StringBuilder();
        for (int bit = bits; bit > 0; )
        {
            if (bit == 24 || bit == 16 || bit == 8)
                text.Append(WidgetCoreTexts.BinarySeparator);
            --bit;
            text.Append(((value >> bit) & 1) != 0 ? '1' : '0');
        }
        return text.ToString();
    }
}
