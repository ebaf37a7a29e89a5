using System;
using System.IO;
using System.Text;
using TolvarTools;

namespace TolvarEngine
{
    // Operations on NimbaltPath values; each returns a new value and leaves its argument as it
    // was. The file tests are case-sensitive on this machine.
    public static class NimbaltPathExtension
    {
        static string absolutePath = string.Empty;
        static string projectRelativePath = string.Empty;

        public static string AssetRelativePath { get { return TolvarCoreTexts.FrameworkFolder; } }

        public static string ProjectRelativePath
        {
            get
            {
                if (projectRelativePath.Length == 0)
                    projectRelativePath = NimbaltPath.Combine(TolvarCoreTexts.ProjectFolder, AssetRelativePath);
                return projectRelativePath;
            }
        }

        public static string AbsolutePath
        {
            get
            {
                if (absolutePath.Length == 0)
                    absolutePath = NimbaltPath.Combine(ApplicationInfo.dataPath, AssetRelativePath);
                return absolutePath;
            }
        }

        public static NimbaltPath Create(this NimbaltPath p, string text) { return new NimbaltPath(NimbaltPath.Combine(p.CurrentPath, text)); }
        public static NimbaltPath Combine(this NimbaltPath p, string text) { return new NimbaltPath(p.Prefix, p.BasePath, NimbaltPath.Combine(p.Suffix, text)); }
        public static NimbaltPath Copy(this NimbaltPath p) { return new NimbaltPath(p.Prefix, p.BasePath, p.Suffix); }
        public static NimbaltPath Absolute(this NimbaltPath p) { return new NimbaltPath(AbsolutePath, p.BasePath, p.Suffix); }
        public static NimbaltPath ProjectRelative(this NimbaltPath p) { return new NimbaltPath(ProjectRelativePath, p.BasePath, p.Suffix); }
        public static NimbaltPath AssetsRelative(this NimbaltPath p) { return new NimbaltPath(AssetRelativePath, p.BasePath, p.Suffix); }
        public static NimbaltPath Format(this NimbaltPath p, params object[] arguments) { return new NimbaltPath(p.Prefix, string.Format(p.BasePath, arguments), string.Empty); }
        public static NimbaltPath Up(this NimbaltPath p) { return p.Up(1); }

        // count parent steps appended to the suffix as they are, without a separator before them.
        public static NimbaltPath Up(this NimbaltPath p, int count)
        {
            if (count <= 0)
                return p.Copy();
            StringBuilder steps = new StringBuilder(p.Suffix ?? string.Empty);
            for (int i = 0; i < count; i++)
            {
                if (i > 0)
                    steps.Append(TolvarCoreTexts.ParentSeparator);
                steps.Append(TolvarCoreTexts.ParentFolder);
            }
            return new NimbaltPath(p.Prefix, p.BasePath, steps.ToString());
        }

        public static NimbaltPath Folder(this NimbaltPath p) { return p.IsFolder() ? p.Copy() : p.RemoveFileName(); }

        public static NimbaltPath RemoveFileName(this NimbaltPath p)
        {
            if (!p.IsFolder() && p.HasExtension())
                return new NimbaltPath(p.Prefix, p.BasePathAndSuffix().Replace(p.FullName(), string.Empty), string.Empty);
            return p.Copy();
        }

        public static NimbaltPath RemoveExtension(this NimbaltPath p)
        {
            if (!p.IsFolder() && p.HasExtension())
                return new NimbaltPath(p.Prefix, p.BasePathAndSuffix().Replace(p.ExtensionWithDot(), string.Empty), string.Empty);
            return p.Copy();
        }

        public static NimbaltPath ResourcesRelative(this NimbaltPath p)
        {
            string s = p.ProjectRelative().UseSlash();
            int i = s.IndexOf(TolvarCoreTexts.ResourcesMarker, StringComparison.Ordinal);
            if (i < 0)
                return NimbaltPath.EmptyPath;
            return new NimbaltPath(s.Substring(i + TolvarCoreTexts.ResourcesMarker.Length));
        }

        public static bool IsResources(this NimbaltPath p)
        {
            return p.ProjectRelative().UseSlash().Contains(TolvarCoreTexts.ResourcesMarker);
        }

        public static bool IsFolder(this NimbaltPath p) { return p.IsSet && IsFolder(p.CurrentPath); }
        public static bool IsFile(this NimbaltPath p) { return p.IsSet && IsFile(p.CurrentPath); }
        public static bool Exists(this NimbaltPath p) { return Exists(p.CurrentPath); }
        public static bool HasExtension(this NimbaltPath p) { return p.IsSet && p.IsFile() && Path.HasExtension(p.CurrentPath); }
        public static string BasePathAndSuffix(this NimbaltPath p) { return NimbaltPath.Combine(p.BasePath, p.Suffix); }
        public static string ExtensionWithDot(this NimbaltPath p) { return p.HasExtension() ? Path.GetExtension(p.CurrentPath) : string.Empty; }

        public static string Extension(this NimbaltPath p)
        {
            string withDot = p.ExtensionWithDot();
            if (withDot.Length > 0 && withDot[0] == TolvarCoreTexts.ExtensionDot)
                return withDot.Substring(1);
            return string.Empty;
        }

        public static string FullName(this NimbaltPath p) { return p.IsFile() ? Path.GetFileName(p.CurrentPath) : string.Empty; }
        public static string FileName(this NimbaltPath p) { return p.IsFile() ? Path.GetFileNameWithoutExtension(p.CurrentPath) : string.Empty; }
        public static string UseSlash(this NimbaltPath p) { return (p.CurrentPath ?? string.Empty).Replace('\\', '/'); }
        public static string UseBackslash(this NimbaltPath p) { return (p.CurrentPath ?? string.Empty).Replace('/', '\\'); }
        public static string Replace(this NimbaltPath p, char oldChar, char newChar) { return (p.CurrentPath ?? string.Empty).Replace(oldChar, newChar); }
        public static string Replace(this NimbaltPath p, string oldText, string newText) { return (p.CurrentPath ?? string.Empty).Replace(oldText, newText); }
        public static string[] Split(this NimbaltPath p, char separator) { return (p.CurrentPath ?? string.Empty).Split(separator); }

        public static string[] GetFilesAtPath(this NimbaltPath p)
        {
            return p.IsFolder() ? TolvarTools.Directory.GetFiles(p.Absolute().CurrentPath) : new string[0];
        }

        // ---- String tests on a path text ----------------------------------------------------

        // False for every path when running as a web player.
        public static bool Exists(string path)
        {
            if (ApplicationInfo.isWebPlayer || string.IsNullOrEmpty(path))
                return false;
            return TolvarTools.Directory.Exists(path) || TolvarTools.File.Exists(path);
        }

        public static bool IsFolder(string path)
        {
            if (Exists(path))
                return (System.IO.File.GetAttributes(PathUtils.GetFullPath(path)) & FileAttributes.Directory) != 0;
            return !Path.HasExtension(path);
        }

        public static bool IsFile(string path)
        {
            if (Exists(path))
                return !IsFolder(path);
            return Path.HasExtension(path);
        }
    }
}
