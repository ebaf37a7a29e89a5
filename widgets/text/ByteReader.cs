using System;
using System.Collections.Generic;
using System.IO;
using System.Text;
using TolvarTools;
using VuzerAroved;

// Reads UTF-8 text a line at a time: plain lines, key=value files and the comma-separated
// records of the translation table. Invalid UTF-8 decodes to U+FFFD; no byte-order mark is
// recognised. Main thread only: ReadCSV fills one list shared by every reader.
public class ByteReader
{
    const byte LineFeed = 10;
    const byte CarriageReturn = 13;
    const byte FirstPrintable = 32;
    const char Quote = '"';
    const char Comma = ',';
    static readonly char[] KeyValueSeparator = { '=' };
    static readonly string EscapedQuote = "\"\"";
    static readonly string SingleQuote = "\"";

    byte[] mBuffer;
    int mOffset = 0;

    // The record ReadCSV returns; a caller copies what it keeps before the next call.
    static BetterList<string> mTemp = new BetterList<string>();

    public ByteReader(byte[] bytes)
    {
        mBuffer = bytes;
    }

    public ByteReader(TextAsset asset)
    {
        mBuffer = asset.bytes;
    }

    // Null when the file cannot be opened. A file past the 32-bit range raises an overflow.
    public static ByteReader Open(string path)
    {
        FileStream fs;
        try
        {
            fs = System.IO.File.OpenRead(path);
        }
        catch (IOException)
        {
            return null;
        }
        catch (UnauthorizedAccessException)
        {
            return null;
        }
        catch (ArgumentException)
        {
            return null;
        }
        try
        {
            fs.Seek(0, SeekOrigin.End);
            byte[] buffer = new byte[checked((int)fs.Position)];
            fs.Seek(0, SeekOrigin.Begin);
            int read = 0;
            while (read < buffer.Length)
            {
                int got = fs.Read(buffer, read, buffer.Length - read);
                if (got <= 0)
                    break;
                read += got;
            }
            return new ByteReader(buffer);
        }
        finally
        {
            StreamUtils.CloseStream(fs);
        }
    }

    public bool canRead
    {
        get { return mBuffer != null && mOffset < mBuffer.Length; }
    }

    public static string ReadLine(byte[] buffer, int start, int count)
    {
        return Encoding.UTF8.GetString(buffer, start, count);
    }

    public string ReadLine()
    {
        return ReadLine(true);
    }

    // Each carriage return and each line feed ends a line of its own; with skipping, control
    // bytes before the line (so blank lines) are passed over. Null when nothing is left.
    public string ReadLine(bool skipEmptyLines)
    {
        if (mBuffer == null)
            return null;
        int max = mBuffer.Length;
        if (skipEmptyLines)
            while (mOffset < max && mBuffer[mOffset] < FirstPrintable)
                ++mOffset;
        if (mOffset >= max)
        {
            mOffset = max;
            return null;
        }
        int end = mOffset;
        while (end < max && mBuffer[end] != LineFeed && mBuffer[end] != CarriageReturn)
            ++end;
        string line = ReadLine(mBuffer, mOffset, end - mOffset);
        mOffset = end + 1;
        return line;
    }

    // key=value lines; comment lines and lines without both a key and a text are skipped; the
    // last line of a key wins. A text may hold further equals signs.
    public Dictionary<string, string> ReadDictionary()
    {
        Dictionary<string, string> dict = new Dictionary<string, string>();
        while (canRead)
        {
            string line = ReadLine();
            if (line == null)
                break;
            if (line.StartsWith(WidgetLocalizationTexts.CommentPrefix, StringComparison.Ordinal))
                continue;
            string[] split = line.Split(KeyValueSeparator, 2, StringSplitOptions.RemoveEmptyEntries);
            if (split.Length != 2)
                continue;
            string key = split[0].Trim();
            string val = split[1].Trim().Replace(WidgetLocalizationTexts.LineBreakEscape, WidgetLocalizationTexts.LineBreak);
            dict[key] = val;
        }
        return dict;
    }

    static string Unescaped(string line)
    {
        return line.Replace(WidgetLocalizationTexts.LineBreakEscape, WidgetLocalizationTexts.LineBreak);
    }

    // One record of the table's dialect: commas separate fields, a quoted field may hold
    // commas, doubled quotes and line breaks. Null when no record is left, and for a quoted
    // field still open at the end of the text (that record is lost).
    public BetterList<string> ReadCSV()
    {
        mTemp.Clear();
        if (!canRead)
            return null;
        string line = ReadLine();
        if (line == null)
            return null;
        line = Unescaped(line);
        int fieldStart = 0;
        bool insideQuotes = false;
        for (;;)
        {
            if (ScanFields(line, ref fieldStart, ref insideQuotes))
                return mTemp;
            if (fieldStart >= line.Length)
                return mTemp;
            if (!insideQuotes)
            {
                mTemp.Add(line.Substring(fieldStart));
                return mTemp;
            }
            if (!canRead)
                return null;
            line += WidgetLocalizationTexts.LineBreak + Unescaped(ReadLine(false) ?? string.Empty);
        }
    }

    // Scans from the field start to the end of the line, appending the fields it closes. True
    // when a closing quote at the very end of the line ends the record.
    static bool ScanFields(string line, ref int fieldStart, ref bool insideQuotes)
    {
        for (int i = fieldStart, imax = line.Length; i < imax; ++i)
        {
            char ch = line[i];
            if (ch == Comma)
            {
                if (!insideQuotes)
                {
                    mTemp.Add(line.Substring(fieldStart, i - fieldStart));
                    fieldStart = i + 1;
                }
            }
            else if (ch == Quote)
            {
                if (!insideQuotes)
                {
                    fieldStart = i + 1;
                    insideQuotes = true;
                }
                else if (i + 1 >= imax)
                {
                    mTemp.Add(QuotedText(line, fieldStart, i));
                    return true;
                }
                else if (line[i + 1] == Quote)
                {
                    ++i;
                }
                else
                {
                    mTemp.Add(QuotedText(line, fieldStart, i));
                    insideQuotes = false;
                    if (line[i + 1] == Comma)
                    {
                        ++i;
                        fieldStart = i + 1;
                    }
                }
            }
        }
        return false;
    }

    static string QuotedText(string line, int start, int end)
    {
        return line.Substring(start, end - start).Replace(EscapedQuote, SingleQuote);
    }
}
