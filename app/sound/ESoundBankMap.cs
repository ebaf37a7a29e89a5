using System;
using System.Security.Cryptography;
using System.Text;
using TolvarEngine;

namespace AppSound
{
    // Which bank asset and category belongs to each bank key. The asset is found by a fixed
    // reference whose GUID is the MD5 of its path, as the content builder names it; it is
    // loaded on first use and kept. Main thread only.
    public class ESoundBankMap : EnumMapper<ESound, RDataAndSoundCategory>
    {
        public const string AssetFolder = "Sound";
        public const string AssetName = "ESoundBankMap";

        static ESoundBankMap value;

        public static string AssetGuid
        {
            get
            {
                using (MD5 md5 = MD5.Create())
                {
                    byte[] hash = md5.ComputeHash(Encoding.UTF8.GetBytes(AssetFolder + "/" + AssetName));
                    return BitConverter.ToString(hash).Replace("-", string.Empty).ToLowerInvariant();
                }
            }
        }

        public static ESoundBankMap Value
        {
            get
            {
                if (value == null)
                {
                    RData reference = new RData(AssetFolder, AssetName, typeof(ESoundBankMap));
                    reference.RDataGUID = AssetGuid;
                    value = reference.target as ESoundBankMap;
                }
                return value;
            }
        }

        public static RDataAndSoundCategory GetValue(ESound key) { return Value[key]; }

        // The builder's way in: the stored lists follow the enumeration, then the map is rebuilt
        // from them as after a load.
        public void Set(ESound key, RDataAndSoundCategory entry)
        {
            UpdateFromEnum();
            m_SerializedU[m_SerializedT.IndexOf(key)] = entry;
            OnAfterDeserialize();
        }
    }
}
