using System.Collections;
using VuzerAroved;

// Picking an item of the open list with the pointer or the arrow keys, the highlight that
// follows the choice, and closing the list.
public partial class UIPopupList
{
    void OnItemHover(GameObject go, bool isOver)
    {
        if (isOver)
            Highlight(go.GetComponent<UILabel>(), false);
    }

    void OnItemPress(GameObject go, bool isPressed)
    {
        if (isPressed)
            Select(go.GetComponent<UILabel>(), true);
    }

    void OnItemClick(GameObject go)
    {
        Close();
    }

    void Select(UILabel lbl, bool instant)
    {
        Highlight(lbl, instant);
        UIEventListener listener = lbl.gameObject.GetComponent<UIEventListener>();
        value = listener.parameter as string;
        UIPlaySound[] sounds = GetComponents<UIPlaySound>();
        for (int i = 0; i < sounds.Length; ++i)
        {
            UIPlaySound snd = sounds[i];
            if (snd.trigger == UIPlaySound.Trigger.OnClick)
                WidgetTools.PlaySound(snd.audioClip, snd.volume, 1f);
        }
    }

    void Highlight(UILabel lbl, bool instant)
    {
        if (highlight == null)
            return;
        highlightedLabel = lbl;
        if (highlight.GetAtlasSprite() == null)
            return;
        Vector3 pos = GetHighlightPosition();
        if (instant || !isAnimated)
        {
            highlight.cachedTransform.localPosition = pos;
            return;
        }
        TweenPosition.Begin(highlight.gameObject, HighlightSeconds, pos).method = UITweener.Method.EaseOut;
        if (!mTweening)
        {
            mTweening = true;
            StartCoroutine(UpdateTweenPosition());
        }
    }

    Vector3 GetHighlightPosition()
    {
        if (highlightedLabel == null || highlight == null)
            return Vector3.zero;
        UISpriteData sp = highlight.GetAtlasSprite();
        if (sp == null)
            return Vector3.zero;
        float scaleFactor = atlas.pixelSize * pixelScale;
        return highlightedLabel.cachedTransform.localPosition +
               new Vector3(-sp.borderLeft * scaleFactor, sp.borderTop * scaleFactor, 1f);
    }

    // The highlight's tween aims at a label that may itself still be animating in.
    IEnumerator UpdateTweenPosition()
    {
        if (highlight != null && highlightedLabel != null)
        {
            TweenPosition tp = highlight.GetComponent<TweenPosition>();
            while (tp != null && tp.enabled)
            {
                tp.to = GetHighlightPosition();
                yield return null;
            }
        }
        mTweening = false;
    }

    void OnKey(KeyCode key)
    {
        if (!enabled || !WidgetTools.GetActive(gameObject) || !handleEvents)
            return;
        int index = labelList.IndexOf(highlightedLabel);
        if (index == -1)
            index = 0;
        if (key == KeyCode.UpArrow)
        {
            if (index > 0)
                Select(labelList[index - 1], false);
        }
        else if (key == KeyCode.DownArrow)
        {
            if (index + 1 < labelList.Count)
                Select(labelList[index + 1], false);
        }
        else if (key == KeyCode.Escape)
        {
            Close();
        }
    }

    // Losing the event camera's selection closes the list.
    void OnSelect(bool isSelected)
    {
        if (!isSelected)
            Close();
    }

    public void Close()
    {
        if (child == null)
            return;
        labelList.Clear();
        handleEvents = false;
        if (isAnimated)
            FadeOutAndDestroy();
        else
            WidgetTools.Destroy(child);
        background = null;
        highlight = null;
        child = null;
    }

    void FadeOutAndDestroy()
    {
        UIWidget[] widgets = child.GetComponentsInChildren<UIWidget>();
        for (int i = 0; i < widgets.Length; ++i)
        {
            Color c = widgets[i].color;
            c.a = 0f;
            TweenColor.Begin(widgets[i].gameObject, AnimationSeconds, c).method = UITweener.Method.EaseOut;
        }
        Collider[] cols = child.GetComponentsInChildren<Collider>();
        for (int i = 0; i < cols.Length; ++i)
            cols[i].enabled = false;
        Collider2D[] cols2d = child.GetComponentsInChildren<Collider2D>();
        for (int i = 0; i < cols2d.Length; ++i)
            cols2d[i].enabled = false;
        Object.Destroy(child, AnimationSeconds);
    }
}
