using System;
using System.Collections.Generic;
using VuzerAroved;

namespace TolvarEngine.MultiSprites
{
    // Where the current resolution's variant of a folder lives: the folder followed by the
    // variant's suffix. A folder that already names a variant is cut back to its base first.
    // One instance per cache, each with its own suffix. Main thread only.
    public class ResolutionRedirect
    {
        readonly string m_SuffixFormat;
        readonly string m_Marker;
        readonly int m_TrailingComponents;

        // suffixFormat holds {0} for the resolution name and ends with marker; it spans
        // trailingComponents path components.
        public ResolutionRedirect(string suffixFormat, string marker, int trailingComponents)
        {
            m_SuffixFormat = suffixFormat;
            m_Marker = marker;
            m_TrailingComponents = trailingComponents;
        }

        public static string CurrentResolutionName
        {
            get
            {
                ResolutionData current = ResolutionNimbaltConfig.CurrentResolutionData;
                return current == null ? string.Empty : current.Name;
            }
        }

        public string Suffix(string resolutionName)
        {
            return string.Format(m_SuffixFormat, resolutionName);
        }

        public bool EndsWithExistingResolution(string folder)
        {
            if (folder == null || !folder.EndsWith(m_Marker, StringComparison.Ordinal))
                return false;
            foreach (ResolutionData data in ResolutionNimbaltConfig.ResolutionData)
            {
                if (data != null && folder.EndsWith(Suffix(data.Name), StringComparison.Ordinal))
                    return true;
            }
            return false;
        }

        public string GetPathWithCurrentResolution(string folder)
        {
            folder = folder ?? string.Empty;
            string suffix = Suffix(CurrentResolutionName);
            if (folder.EndsWith(suffix, StringComparison.Ordinal))
                return folder;
            if (EndsWithExistingResolution(folder))
            {
                for (int i = 0; i < m_TrailingComponents; i++)
                {
                    int cut = folder.LastIndexOf('/');
                    folder = cut < 0 ? string.Empty : folder.Substring(0, cut);
                }
            }
            return folder + suffix;
        }

        // Outside the editor a redirected reference is made once per key.
        public RData Redirect(Dictionary<string, RData> cache, string key, string folder, string name, Type type)
        {
            RData found;
            if (!Application.isEditor && cache.TryGetValue(key, out found))
                return found;
            RData made = new RData(GetPathWithCurrentResolution(folder), name, type);
            if (!Application.isEditor)
                cache[key] = made;
            return made;
        }
    }
}
