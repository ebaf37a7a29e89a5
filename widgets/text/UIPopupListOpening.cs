using VuzerAroved;

// Building the list on a click: the background, the highlight and one label per item, sized
// around the widest item, placed above or below the control and animated in.
public partial class UIPopupList
{
    // The open list's item labels sit in front of the background and the highlight.
    const float ItemDepthOffset = -1f;

    // A click on an open popup closes it, as does one that cannot open.
    void OnClick()
    {
        if (enabled && WidgetTools.GetActive(gameObject) && child == null && atlas != null && isValid && items.Count > 0)
            Open();
        else
            Close();
    }

    void Open()
    {
        labelList.Clear();
        if (panel == null)
        {
            panel = UIPanel.Find(transform);
            if (panel == null)
                return;
        }
        handleEvents = true;
        Transform t = transform;
        Bounds bounds = WidgetMath.CalculateRelativeWidgetBounds(t.parent, t);
        MakeListObject(t, bounds);
        Vector4 border = MakeBackground();
        if (!MakeHighlight())
            return;
        float bx = border.x, by = border.y;
        float fontHeight = activeFontSize;
        float dynScale = activeFontScale;
        float labelHeight = fontHeight * dynScale;
        float x = 0f, y = -padding.y;
        int itemFontSize = (int)((mBitmapFont != null ? mBitmapFont.defaultSize : fontSize) * pixelScale);
        for (int i = 0; i < items.Count; ++i)
        {
            UILabel lbl = MakeItem(i, itemFontSize, new Vector3(bx + padding.x, y, ItemDepthOffset), dynScale);
            y -= labelHeight;
            x = Mathf.Max(x, lbl.printedSize.x);
            y -= padding.y;
        }
        x = Mathf.Max(x, bounds.size.x * dynScale - (bx + padding.x) * 2f);
        SizeItemColliders(x, fontHeight, labelHeight, dynScale);
        int lblWidth = Mathf.RoundToInt(x);
        x += (bx + padding.x) * 2f;
        y -= by;
        background.width = Mathf.RoundToInt(x);
        background.height = Mathf.RoundToInt(by - y);
        for (int i = 0; i < labelList.Count; ++i)
        {
            labelList[i].overflowMethod = UILabel.Overflow.Shrink;
            labelList[i].width = lblWidth;
        }
        SizeHighlight(x, bx, labelHeight);
        bool placeAbove = OpensAbove();
        if (isAnimated)
            AnimateIn(placeAbove, y + labelHeight);
        if (placeAbove)
            child.transform.localPosition = new Vector3(bounds.min.x, bounds.max.y - y - by, bounds.min.z);
    }

    void MakeListObject(Transform t, Bounds bounds)
    {
        child = new GameObject(WidgetPopupTexts.ListObjectName);
        child.layer = gameObject.layer;
        Transform ct = child.transform;
        ct.parent = t.parent;
        ct.localPosition = bounds.min;
        ct.localRotation = Quaternion.identity;
        ct.localScale = Vector3.one;
    }

    // The background's left and bottom borders frame the items.
    Vector4 MakeBackground()
    {
        background = WidgetTools.AddSprite(child, atlas, backgroundSprite);
        background.pivot = UIWidget.Pivot.TopLeft;
        background.depth = WidgetTools.CalculateNextDepth(panel.gameObject);
        background.color = backgroundColor;
        Vector4 border = background.border;
        backgroundBorder = border.y;
        background.cachedTransform.localPosition = new Vector3(0f, border.y, 0f);
        return border;
    }

    bool MakeHighlight()
    {
        highlight = WidgetTools.AddSprite(child, atlas, highlightSprite);
        highlight.pivot = UIWidget.Pivot.TopLeft;
        highlight.color = highlightColor;
        return highlight.GetAtlasSprite() != null;
    }

    UILabel MakeItem(int index, int itemFontSize, Vector3 at, float dynScale)
    {
        string s = items[index];
        UILabel lbl = WidgetTools.AddWidget<UILabel>(child);
        lbl.name = index.ToString();
        lbl.pivot = UIWidget.Pivot.TopLeft;
        lbl.bitmapFont = mBitmapFont;
        lbl.trueTypeFont = trueTypeFont;
        lbl.fontSize = itemFontSize;
        lbl.fontStyle = fontStyle;
        lbl.text = isLocalized ? Localization.Get(s) : s;
        lbl.color = textColor;
        lbl.cachedTransform.localPosition = at;
        lbl.overflowMethod = UILabel.Overflow.FitBoth;
        lbl.alignment = alignment;
        lbl.MakePixelPerfect();
        if (dynScale != 1f)
            lbl.cachedTransform.localScale = Vector3.one * dynScale;
        UIEventListener listener = UIEventListener.Get(lbl.gameObject);
        listener.onHover = OnItemHover;
        listener.onPress = OnItemPress;
        listener.onClick = OnItemClick;
        listener.parameter = s;
        if (mSelectedItem == s || (index == 0 && string.IsNullOrEmpty(mSelectedItem)))
            Highlight(lbl, true);
        labelList.Add(lbl);
        return lbl;
    }

    void SizeItemColliders(float x, float fontHeight, float labelHeight, float dynScale)
    {
        Vector3 center = new Vector3(x / dynScale * 0.5f, -fontHeight * 0.5f, 0f);
        Vector3 size = new Vector3(x / dynScale, (labelHeight + padding.y) / dynScale, 1f);
        for (int i = 0; i < labelList.Count; ++i)
        {
            UILabel lbl = labelList[i];
            WidgetTools.AddWidgetCollider(lbl.gameObject);
            lbl.autoResizeCollider = false;
            BoxCollider bc = lbl.GetComponent<BoxCollider>();
            if (bc != null)
            {
                center.z = bc.center.z;
                bc.center = center;
                bc.size = size;
            }
            else
            {
                BoxCollider2D b2d = lbl.GetComponent<BoxCollider2D>();
                b2d.offset = center;
                b2d.size = size;
            }
        }
    }

    void SizeHighlight(float x, float bx, float labelHeight)
    {
        UISpriteData hlsp = highlight.GetAtlasSprite();
        float scaleFactor = 2f * atlas.pixelSize * pixelScale;
        highlight.width = Mathf.RoundToInt(x - (bx + padding.x) * 2f + hlsp.borderLeft * scaleFactor);
        highlight.height = Mathf.RoundToInt(labelHeight + hlsp.borderTop * scaleFactor);
    }

    bool OpensAbove()
    {
        if (position == Position.Above)
            return true;
        if (position != Position.Auto)
            return false;
        UICamera cam = UICamera.FindCameraForLayer(gameObject.layer);
        if (cam == null)
            return false;
        return cam.cachedCamera.WorldToViewportPoint(transform.position).y < 0.5f;
    }

    void AnimateIn(bool placeAbove, float bottom)
    {
        Animate(highlight, placeAbove, bottom);
        for (int i = 0; i < labelList.Count; ++i)
            Animate(labelList[i], placeAbove, bottom);
        AnimateColor(background);
        AnimateScale(background, placeAbove, bottom);
    }

    void AnimateColor(UIWidget widget)
    {
        Color c = widget.color;
        widget.color = new Color(c.r, c.g, c.b, 0f);
        TweenColor.Begin(widget.gameObject, AnimationSeconds, c).method = UITweener.Method.EaseOut;
    }

    void AnimatePosition(UIWidget widget, bool placeAbove, float bottom)
    {
        Vector3 target = widget.cachedTransform.localPosition;
        Vector3 start = placeAbove ? new Vector3(target.x, bottom, target.z) : new Vector3(target.x, 0f, target.z);
        widget.cachedTransform.localPosition = start;
        TweenPosition.Begin(widget.gameObject, AnimationSeconds, target).method = UITweener.Method.EaseOut;
    }

    void AnimateScale(UIWidget widget, bool placeAbove, float bottom)
    {
        GameObject go = widget.gameObject;
        Transform t = widget.cachedTransform;
        float minHeight = activeFontSize * activeFontScale + backgroundBorder * 2f;
        t.localScale = new Vector3(1f, minHeight / widget.height, 1f);
        TweenScale.Begin(go, AnimationSeconds, Vector3.one).method = UITweener.Method.EaseOut;
        if (placeAbove)
        {
            Vector3 pos = t.localPosition;
            t.localPosition = new Vector3(pos.x, pos.y - widget.height + minHeight, pos.z);
            TweenPosition.Begin(go, AnimationSeconds, pos).method = UITweener.Method.EaseOut;
        }
    }

    void Animate(UIWidget widget, bool placeAbove, float bottom)
    {
        AnimateColor(widget);
        AnimatePosition(widget, placeAbove, bottom);
    }
}
