using VuzerAroved;
using Texts = WidgetLocalizationTexts;

// What the label shows: the value, the mask of a password or the empty text, scrolled to keep
// the caret of a single-line field in view, with the caret and the selection drawn over it.
public partial class UIInput
{
    const char PasswordMask = '*';
    const int WhiteTextureSize = 2;

    public void UpdateLabel()
    {
        if (label == null)
            return;
        if (needsInit)
            Init();
        bool selected = isSelected;
        string fullText = value;
        bool isEmpty = string.IsNullOrEmpty(fullText) && string.IsNullOrEmpty(Input.compositionString);
        label.color = isEmpty && !selected ? emptyColor : editingTextColor;
        string processed;
        if (isEmpty)
        {
            processed = selected ? "" : emptyText;
            RestoreLabelPivot();
        }
        else
        {
            processed = DisplayText(fullText, selected);
        }
        label.text = processed;
        if (selected && (keyboard == null || inputShouldBeHidden))
            DrawOverlay();
        else
            Cleanup();
    }

    string DisplayText(string fullText, bool selected)
    {
        string processed = inputType == InputType.Password ? new string(MaskCharacter(), fullText.Length) : fullText;
        int caretPos = selected ? Mathf.Min(processed.Length, cursorPosition) : 0;
        if (selected)
            processed = processed.Insert(caretPos, Input.compositionString);
        if (selected && label.overflowMethod == UILabel.Overflow.Clamp && label.maxLineCount == 1)
            return Scrolled(processed, caretPos);
        drawStart = 0;
        RestoreLabelPivot();
        return processed;
    }

    // The asterisk, or a letter for a bitmap font without one.
    char MaskCharacter()
    {
        UIFont bitmap = label.bitmapFont;
        if (bitmap != null && bitmap.bmFont != null && bitmap.bmFont.GetGlyph(PasswordMask) == null)
            return Texts.PasswordMaskFallback;
        return PasswordMask;
    }

    // Keeps the caret in view: moving left past the first shown character shows it first;
    // typing at the end keeps the end in view against the label's right side.
    string Scrolled(string processed, int caretPos)
    {
        int offset = label.CalculateOffsetToFit(processed);
        if (offset == 0)
        {
            drawStart = 0;
            RestoreLabelPivot();
            return processed;
        }
        if (caretPos < drawStart)
        {
            drawStart = caretPos;
            SetPivotToLeft();
        }
        else if (offset < drawStart)
        {
            drawStart = offset;
            SetPivotToLeft();
        }
        else
        {
            offset = label.CalculateOffsetToFit(processed.Substring(0, caretPos));
            if (offset > drawStart)
            {
                drawStart = offset;
                SetPivotToRight();
            }
        }
        return drawStart != 0 ? processed.Substring(drawStart) : processed;
    }

    protected void SetPivotToLeft()
    {
        Vector2 po = WidgetMath.GetPivotOffset(labelPivot);
        po.x = 0f;
        label.pivot = WidgetMath.GetPivot(po);
    }

    protected void SetPivotToRight()
    {
        Vector2 po = WidgetMath.GetPivotOffset(labelPivot);
        po.x = 1f;
        label.pivot = WidgetMath.GetPivot(po);
    }

    protected void RestoreLabelPivot()
    {
        if (label != null && label.pivot != labelPivot)
            label.pivot = labelPivot;
    }

    void DrawOverlay()
    {
        int start = mSelectionStart - drawStart;
        int end = mSelectionEnd - drawStart;
        if (whiteTexture == null)
            whiteTexture = MakeWhiteTexture();
        bool highlight = start != end;
        if (highlight)
            selectionHighlight = OverlayWidget(selectionHighlight, Texts.SelectionHighlightName);
        caretTexture = OverlayWidget(caretTexture, Texts.CaretName);
        label.PrintOverlay(start, end, caretTexture.geometry, highlight ? selectionHighlight.geometry : null, caretColor, selectionColor);
        if (selectionHighlight != null)
            selectionHighlight.enabled = highlight && selectionHighlight.geometry.hasVertices;
        nextBlinkTime = RealTime.time + BlinkSeconds;
        lastAlpha = label.finalAlpha;
    }

    static Texture2D MakeWhiteTexture()
    {
        Texture2D tex = new Texture2D(WhiteTextureSize, WhiteTextureSize, TextureFormat.ARGB32, false);
        for (int y = 0; y < WhiteTextureSize; ++y)
            for (int x = 0; x < WhiteTextureSize; ++x)
                tex.SetPixel(x, y, Color.white);
        tex.Apply();
        return tex;
    }

    // A texture widget under the label's object, drawing the geometry the label prints into it.
    UITexture OverlayWidget(UITexture widget, string widgetName)
    {
        if (widget == null)
        {
            widget = WidgetTools.AddWidget<UITexture>(label.cachedGameObject);
            widget.name = widgetName;
            widget.mainTexture = whiteTexture;
            widget.geometryEnabled = false;
            widget.pivot = label.pivot;
            widget.SetAnchor(label.cachedTransform);
        }
        else
        {
            widget.pivot = label.pivot;
            widget.mainTexture = whiteTexture;
            widget.MarkAsChanged();
            widget.enabled = true;
        }
        return widget;
    }

    protected virtual void Cleanup()
    {
        if (selectionHighlight != null)
            selectionHighlight.enabled = false;
        if (caretTexture != null)
            caretTexture.enabled = false;
        if (whiteTexture != null)
        {
            WidgetTools.Destroy(whiteTexture);
            whiteTexture = null;
        }
    }
}
