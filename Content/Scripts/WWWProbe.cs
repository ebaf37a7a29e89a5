using System;
using System.Collections;
using VuzerAroved;

namespace DerudContent
{
    // What the probe found, saved through JsonUtility as "probe-save.json" in the persistent
    // folder (make run checks that it is JSON).
    [Serializable]
    public class WWWProbeSave
    {
        public string dataUrl;
        public int textureWidth;
        public int textureHeight;
        public int clipSamples;
        public int clipFrequency;
        public string[] bundleAssets;
        public string[] errors;
    }

    // Loads, by file URL through WWW, the data folder's raw PNG (shown on a screen quad in the
    // middle of the frame), its tone WAV (streamed into a clip while it arrives, then played) and
    // the "materials" bundle, then saves what it found.
    public class WWWProbe : RezuZarozuzer
    {
        WWWProbeSave m_Save = new WWWProbeSave();
        System.Collections.Generic.List<string> m_Errors = new System.Collections.Generic.List<string>();

        IEnumerator Start()
        {
            m_Save.dataUrl = "file://" + Application.streamingAssetsPath + "/";
            yield return StartCoroutine(LoadTexture());
            yield return StartCoroutine(LoadTone());
            yield return StartCoroutine(LoadBundle());
            m_Save.errors = m_Errors.ToArray();
            string path = Application.persistentDataPath + "/probe-save.json";
            System.IO.File.WriteAllText(path, JsonUtility.ToJson(m_Save, true));
            VuzerAroved.Debug.Log("WWWProbe: saved " + path + " (" + m_Errors.Count + " errors)");
        }

        bool Failed(WWW www, string what)
        {
            if (www.error == null)
                return false;
            m_Errors.Add(what + ": " + www.error);
            VuzerAroved.Debug.Log("WWWProbe: " + what + " failed: " + www.error);
            return true;
        }

        IEnumerator LoadTexture()
        {
            using (WWW www = new WWW(m_Save.dataUrl + "probe.png"))
            {
                yield return www;
                if (Failed(www, "probe.png"))
                    yield break;
                Texture2D texture = www.texture;
                m_Save.textureWidth = texture.width;
                m_Save.textureHeight = texture.height;
                GUITexture quad = gameObject.AddComponent<GUITexture>();
                quad.texture = texture;
                transform.position = new Vector3(0.5f, 0.5f, 0f);
                transform.localScale = Vector3.zero;
                quad.pixelInset = new Rect(-96f, -96f, 192f, 192f);
                VuzerAroved.Debug.Log("WWWProbe: probe.png is a " + texture.width + " x " + texture.height + " texture on the screen");
            }
        }

        IEnumerator LoadTone()
        {
            WWW www = new WWW(m_Save.dataUrl + "tone.wav");
            // Streamed: the clip reads the download's partial data while it arrives. The audio
            // side opens the stream at once and needs the header for that: wait for a first piece.
            while (www.bytesDownloaded == 0 && !www.isDone)
                yield return null;
            AudioClip clip = www.GetAudioClip(false, true, AudioType.WAV);
            yield return www;
            if (Failed(www, "tone.wav"))
                yield break;
            m_Save.clipSamples = clip.samples;
            m_Save.clipFrequency = clip.frequency;
            AudioSource source = gameObject.AddComponent<AudioSource>();
            source.clip = clip;
            source.Play();
            VuzerAroved.Debug.Log("WWWProbe: tone.wav streams " + clip.samples + " samples at " + clip.frequency + " Hz");
        }

        IEnumerator LoadBundle()
        {
            using (WWW www = new WWW(m_Save.dataUrl + "materials"))
            {
                yield return www;
                if (Failed(www, "materials"))
                    yield break;
                AssetBundle bundle = www.assetBundle;
                if (bundle == null)
                {
                    m_Errors.Add("materials: no bundle");
                    yield break;
                }
                m_Save.bundleAssets = bundle.GetAllAssetNames();
                bundle.Unload(false);
                VuzerAroved.Debug.Log("WWWProbe: the materials bundle holds " + m_Save.bundleAssets.Length + " assets");
            }
        }
    }
}
