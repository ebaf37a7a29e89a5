using System;
using System.Collections.Generic;
using System.Threading;

namespace TolvarEngine
{
    // The bytes a direct download has counted, for a progress bar. Update may be subscribed to
    // and left from any thread; the download itself writes on the main thread.
    public class BundleDownloadProgress
    {
        Action m_Update;

        public event Action Update
        {
            add
            {
                Action current, next;
                do
                {
                    current = m_Update;
                    next = (Action)Delegate.Combine(current, value);
                } while (Interlocked.CompareExchange(ref m_Update, next, current) != current);
            }
            remove
            {
                Action current, next;
                do
                {
                    current = m_Update;
                    next = (Action)Delegate.Remove(current, value);
                } while (Interlocked.CompareExchange(ref m_Update, next, current) != current);
            }
        }

        public int TotalDownload { get; set; }
        public int CurrentProgress { get; set; }

        // Adds every entry's files to the total: the main file and, when there is one, the scene
        // bundle (the download fetches both).
        public void Init(ICollection<BundleInfos> entries)
        {
            if (entries == null || entries.Count == 0)
            {
                TotalDownload = 0;
            }
            else
            {
                foreach (BundleInfos entry in entries)
                    TotalDownload += entry.m_Size + (entry.m_HasSceneBundle ? entry.m_SceneBundleSize : 0);
            }
            CurrentProgress = 0;
        }

        public void SetProgression(int value)
        {
            CurrentProgress = value;
            Action handlers = m_Update;
            if (handlers != null)
                handlers();
        }

        public float Ratio { get { return TotalDownload == 0 ? 1f : (float)CurrentProgress / TotalDownload; } }
    }
}
