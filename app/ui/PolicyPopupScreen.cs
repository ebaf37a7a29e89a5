using System.Collections;
using System.Collections.Generic;
using TolvarEngine;
using VuzerAroved;

namespace AppUI
{
    // The legal texts in one scrolling popup: the four documents in the user's language, one
    // label per entry, one label a frame, stacked in a single column through all documents. The
    // popup may close while it is still building: the routines stop with the screen.
    public class PolicyPopupScreen : PopupScreen
    {
        public UIScrollView scrollView;
        public RData labelPrefab;
        public Font regularFont;
        public Font boldFont;
        public readonly List<TextEntry> textEntries = new List<TextEntry>();

        public bool ContentDone { get; private set; }

        protected override void Start()
        {
            base.Start();
            StartCoroutine(GenerateContent());
        }

        protected override void OnDestroy()
        {
            StopAllCoroutines();
            base.OnDestroy();
        }

        public IEnumerator GenerateContent()
        {
            foreach (System.Func<string, TextAsset> document in PolicyDocuments.All)
                yield return StartCoroutine(GenerateLabels(PolicyDocuments.RetrieveEntries(document(Localization.language))));
            ContentDone = true;
        }

        public IEnumerator GenerateLabels(List<TextEntry> entries)
        {
            GameObject prefab = labelPrefab == null ? null : labelPrefab.target as GameObject;
            if (prefab == null || scrollView == null)
                yield break;
            Transform column = scrollView.transform;
            foreach (TextEntry entry in entries)
            {
                GameObject copy = (GameObject)Instantiate(prefab);
                copy.transform.parent = column;
                copy.transform.localScale = Vector3.one;
                UILabel label = copy.GetComponent<UILabel>();
                if (label == null)
                {
                    // Nothing would place or size it: it would lie at the column's top for ever.
                    Destroy(copy);
                    continue;
                }
                label.overflowMethod = UILabel.Overflow.FitHeight;
                label.text = entry.Content;
                label.MakePixelPerfect();
                label.leftAnchor.Set(column, 0f, 0f);
                label.rightAnchor.Set(column, 1f, 0f);
                label.ResetAnchors();
                label.fontSize = entry.FontSize;
                label.trueTypeFont = entry.IsBold ? boldFont : regularFont;
                label.alignment = entry.Alignment;
                entry.Label = label;
                TextEntry previous = textEntries.Count > 0 ? textEntries[textEntries.Count - 1] : null;
                textEntries.Add(entry);
                yield return null;
                UpdateLabelHeightAnchors(entry, previous);
                if (textEntries.Count == 1)
                {
                    yield return new WaitForSeconds(0.001f);
                    scrollView.ResetPosition();
                }
            }
        }

        // A body entry right after a title keeps only the title's bottom spacing.
        public static float Gap(TextEntry entry, TextEntry previous)
        {
            if (entry.EntryType == EEntryType.Paragraph && previous.IsTitle)
                return previous.BottomSpacing;
            return entry.TopSpacing + previous.BottomSpacing;
        }

        public void UpdateLabelHeightAnchors(TextEntry entry, TextEntry previous)
        {
            UILabel label = entry.Label;
            label.updateAnchors = UIRect.AnchorUpdate.WhenEnabled;
            if (previous != null && previous.Label != null)
            {
                float offset = -Gap(entry, previous);
                label.topAnchor.Set(previous.Label.transform, 0f, offset);
                label.bottomAnchor.Set(previous.Label.transform, 0f, offset - label.height);
            }
            else
            {
                Vector3 position = label.transform.position;
                label.transform.position = new Vector3(position.x, 0f, position.z);
            }
            label.ResetAnchors();
        }
    }
}
