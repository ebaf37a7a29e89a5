using System;
using System.IO;
using VuzerAroved;
using Debug = TolvarEngine.Debug;

// Whole files by name in the persistent data folder. A save is written to a temporary file,
// flushed to disk and renamed over the old one, so a crash or a full disk never leaves a
// partial file that Load would return as whole.
public static partial class WidgetTools
{
    // Only the platforms with codes 3 and 5 have no writable files.
    public static bool fileAccess
    {
        get
        {
            int platform = (int)Application.platform;
            return platform != 3 && platform != 5;
        }
    }

    static string DataPath(string fileName)
    {
        return Application.persistentDataPath + WidgetCoreTexts.PathSeparator + fileName;
    }

    // No bytes deletes the file. A failed write logs the failure's own message and leaves the
    // old file untouched.
    public static bool Save(string fileName, byte[] bytes)
    {
        if (!fileAccess)
            return false;
        string path = DataPath(fileName);
        if (bytes == null)
        {
            if (File.Exists(path))
                File.Delete(path);
            return true;
        }
        string partial = path + WidgetCoreTexts.PartialSaveSuffix;
        try
        {
            WriteWhole(partial, bytes);
            ReplaceWith(partial, path);
            return true;
        }
        catch (Exception ex)
        {
            DeleteQuietly(partial);
            Debug.LogError(ex.Message);
            return false;
        }
    }

    static void WriteWhole(string path, byte[] bytes)
    {
        using (FileStream file = new FileStream(path, FileMode.Create, FileAccess.Write))
        {
            file.Write(bytes, 0, bytes.Length);
            file.Flush(true);
        }
    }

    // A rename within one folder replaces the target in one step.
    static void ReplaceWith(string partial, string path)
    {
        if (File.Exists(path))
            File.Replace(partial, path, null);
        else
            File.Move(partial, path);
    }

    static void DeleteQuietly(string path)
    {
        try
        {
            if (File.Exists(path))
                File.Delete(path);
        }
        catch (IOException)
        {
        }
        catch (UnauthorizedAccessException)
        {
        }
    }

    public static byte[] Load(string fileName)
    {
        if (!fileAccess)
            return null;
        string path = DataPath(fileName);
        if (!File.Exists(path))
            return null;
        return File.ReadAllBytes(path);
    }
}
