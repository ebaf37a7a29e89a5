using System;
using System.Collections;
using System.Collections.Generic;
using VuzerAroved;
using VuzerAroved.EventSystems;

namespace VuzerAroved.UI
{
    // The presentation half of the input field: which slice of the content the label shows,
    // the caret or selection mesh on a renderer of its own, the blink, and pointer positions
    // turned into character indices.
    public partial class InputField
    {
        const string kCaretSuffix = " Input Caret";

        RectTransform m_CaretRect;
        UIVertex[] m_CaretQuad;
        TextGenerator m_InputTextGenerator;
        CanvasRenderer m_CaretRenderer;
        bool m_UpdatingLabel;
        Mesh m_Mesh;
        bool m_Dragging;
        bool m_DragOutside;
        bool m_CaretShown;
        Coroutine m_BlinkRoutine;
        float m_BlinkStart;
        protected int m_VisibleStart;
        protected int m_VisibleEnd;
        Coroutine m_DragRoutine;

        protected Mesh mesh
        {
            get
            {
                if (m_Mesh == null)
                    m_Mesh = new Mesh();
                return m_Mesh;
            }
        }

        protected TextGenerator cachedInputTextGenerator
        {
            get { return m_InputTextGenerator ?? (m_InputTextGenerator = new TextGenerator()); }
        }

        public void ForceLabelUpdate()
        {
            UpdateLabel();
        }

        // ---- label ----

        protected void UpdateLabel()
        {
            if (m_TextComponent == null || m_TextComponent.font == null || m_UpdatingLabel)
                return;
            m_UpdatingLabel = true;

            string fullText;
            string composition = Input.compositionString;
            if (!string.IsNullOrEmpty(composition))
            {
                string current = text;
                int at = Mathf.Clamp(m_AnchorIndex, 0, current.Length);
                fullText = current.Substring(0, at) + composition + current.Substring(at);
            }
            else
            {
                fullText = text;
            }

            string processed = inputType == InputType.Password ? new string(asteriskChar, fullText.Length) : fullText;
            bool isEmpty = string.IsNullOrEmpty(fullText);
            if (m_Placeholder != null)
                m_Placeholder.enabled = isEmpty && !isFocused;

            if (!m_EditingActive)
            {
                m_VisibleStart = 0;
                m_VisibleEnd = m_Text.Length;
            }

            if (!isEmpty)
            {
                Vector2 extents = m_TextComponent.rectTransform.rect.size;
                TextGenerationSettings settings = m_TextComponent.GetGenerationSettings(extents);
                settings.generateOutOfBounds = true;
                cachedInputTextGenerator.Populate(processed, settings);
                SetDrawRangeToContainCaretPosition(caretSelectPositionInternal);
                int end = Math.Min(m_VisibleEnd, processed.Length);
                int start = Mathf.Clamp(m_VisibleStart, 0, end);
                processed = processed.Substring(start, end - start);
                SetCaretVisible();
            }
            m_TextComponent.text = processed;
            MarkGeometryAsDirty();
            m_UpdatingLabel = false;
        }

        protected bool IsSelectionVisible()
        {
            if (m_VisibleStart > caretPositionInternal || m_VisibleStart > caretSelectPositionInternal)
                return false;
            if (m_VisibleEnd < caretPositionInternal || m_VisibleEnd < caretSelectPositionInternal)
                return false;
            return true;
        }

        // The visible range moves just enough to keep the caret's character shown.
        protected virtual void SetDrawRangeToContainCaretPosition(int caretPos)
        {
            TextGenerator generator = cachedInputTextGenerator;
            if (generator.lineCount <= 0)
                return;
            Vector2 extents = generator.rectExtents.size;
            IList<UILineInfo> lines = generator.lines;
            if (multiLine)
            {
                int caretLine = DetermineCharacterLine(caretPos, generator);
                float height = extents.y;
                if (caretPos > m_VisibleEnd)
                {
                    m_VisibleEnd = GetLineEndPosition(generator, caretLine);
                    float bottom = lines[caretLine].topY - lines[caretLine].height;
                    int startLine = caretLine;
                    while (startLine > 0 && lines[startLine - 1].topY - bottom <= height)
                        startLine--;
                    m_VisibleStart = GetLineStartPosition(generator, startLine);
                }
                else
                {
                    if (caretPos < m_VisibleStart)
                        m_VisibleStart = GetLineStartPosition(generator, caretLine);
                    int startLine = DetermineCharacterLine(m_VisibleStart, generator);
                    int endLine = startLine;
                    float top = lines[startLine].topY;
                    float bottom = lines[endLine].topY - lines[endLine].height;
                    while (endLine < generator.lineCount - 1)
                    {
                        bottom = lines[endLine + 1].topY - lines[endLine + 1].height;
                        if (top - bottom > height)
                            break;
                        endLine++;
                    }
                    m_VisibleEnd = GetLineEndPosition(generator, endLine);
                    while (startLine > 0 && lines[startLine - 1].topY - bottom <= height)
                        startLine--;
                    m_VisibleStart = GetLineStartPosition(generator, startLine);
                }
            }
            else
            {
                IList<UICharInfo> characters = generator.characters;
                int visible = generator.characterCountVisible;
                if (m_VisibleEnd > visible)
                    m_VisibleEnd = visible;
                float width = 0;
                if (caretPos > m_VisibleEnd || (caretPos == m_VisibleEnd && m_VisibleStart > 0))
                {
                    m_VisibleEnd = caretPos;
                    m_VisibleStart = caretPos;
                    for (int i = caretPos - 1; i >= 0; --i)
                    {
                        if (width + characters[i].charWidth > extents.x)
                            break;
                        width += characters[i].charWidth;
                        m_VisibleStart = i;
                    }
                }
                else
                {
                    if (caretPos < m_VisibleStart)
                        m_VisibleStart = caretPos;
                    m_VisibleEnd = m_VisibleStart;
                }
                while (m_VisibleEnd < visible)
                {
                    width += characters[m_VisibleEnd].charWidth;
                    if (width > extents.x)
                        break;
                    m_VisibleEnd++;
                }
            }
        }

        // ---- geometry ----

        protected void MarkGeometryAsDirty()
        {
            CanvasUpdateRegistry.RegisterCanvasElementForGraphicRebuild(this);
        }

        void UpdateGeometry()
        {
            // The keyboard's own text line shows caret and selection unless the field hides it;
            // without an on-screen keyboard the field draws them.
            if (editsThroughKeyboard && !shouldHideMobileInput)
                return;
            if (m_CaretRenderer == null && m_TextComponent != null)
            {
                GameObject caret = new GameObject(transform.name + kCaretSuffix, typeof(RectTransform));
                caret.hideFlags = (HideFlags)52;
                caret.transform.SetParent(m_TextComponent.transform.parent);
                caret.transform.SetAsFirstSibling();
                caret.layer = gameObject.layer;
                m_CaretRect = caret.GetComponent<RectTransform>();
                m_CaretRenderer = caret.AddComponent<CanvasRenderer>();
                m_CaretRenderer.SetMaterial(Graphic.defaultGraphicMaterial, Texture2D.whiteTexture);
                caret.AddComponent<LayoutElement>().ignoreLayout = true;
                AssignPositioningIfNeeded();
            }
            if (m_CaretRenderer == null)
                return;
            OnFillVBO(mesh);
            m_CaretRenderer.SetMesh(mesh);
        }

        void AssignPositioningIfNeeded()
        {
            if (m_TextComponent == null || m_CaretRect == null)
                return;
            RectTransform source = m_TextComponent.rectTransform;
            if (m_CaretRect.localPosition != source.localPosition || m_CaretRect.localRotation != source.localRotation
                || m_CaretRect.localScale != source.localScale || m_CaretRect.anchorMin != source.anchorMin
                || m_CaretRect.anchorMax != source.anchorMax || m_CaretRect.anchoredPosition != source.anchoredPosition
                || m_CaretRect.sizeDelta != source.sizeDelta || m_CaretRect.pivot != source.pivot)
            {
                m_CaretRect.localPosition = source.localPosition;
                m_CaretRect.localRotation = source.localRotation;
                m_CaretRect.localScale = source.localScale;
                m_CaretRect.anchorMin = source.anchorMin;
                m_CaretRect.anchorMax = source.anchorMax;
                m_CaretRect.anchoredPosition = source.anchoredPosition;
                m_CaretRect.sizeDelta = source.sizeDelta;
                m_CaretRect.pivot = source.pivot;
            }
        }

        void OnFillVBO(Mesh vbo)
        {
            using (VertexHelper helper = new VertexHelper())
            {
                if (!isFocused)
                {
                    helper.FillMesh(vbo);
                    return;
                }
                Rect inputRect = m_TextComponent.rectTransform.rect;
                Vector2 pivot = Text.GetTextAnchorPivot(m_TextComponent.alignment);
                Vector2 reference = new Vector2(Mathf.Lerp(inputRect.xMin, inputRect.xMax, pivot.x),
                                                Mathf.Lerp(inputRect.yMin, inputRect.yMax, pivot.y));
                Vector2 offset = m_TextComponent.PixelAdjustPoint(reference) - reference
                                 + new Vector2(inputRect.width * pivot.x, inputRect.height * pivot.y);
                offset.x -= Mathf.Floor(0.5f + offset.x);
                offset.y -= Mathf.Floor(0.5f + offset.y);
                if (!hasSelection)
                    GenerateCaret(helper, offset);
                else
                    GenerateHightlight(helper, offset);
                helper.FillMesh(vbo);
            }
        }

        void CreateCursorVerts()
        {
            m_CaretQuad = new UIVertex[4];
            for (int i = 0; i < m_CaretQuad.Length; i++)
            {
                m_CaretQuad[i] = UIVertex.simpleVert;
                m_CaretQuad[i].uv0 = Vector2.zero;
            }
        }

        void GenerateCaret(VertexHelper vbo, Vector2 roundingOffset)
        {
            if (!m_CaretShown)
                return;
            if (m_CaretQuad == null)
                CreateCursorVerts();

            float width = m_CaretWidth;
            int index = Math.Max(0, caretPositionInternal - m_VisibleStart);
            TextGenerator gen = m_TextComponent.cachedTextGenerator;
            if (gen == null || gen.lineCount == 0)
                return;
            float unitsPerPixel = 1f / m_TextComponent.pixelsPerUnit;
            float x = 0;
            if (index < gen.characters.Count)
                x = gen.characters[index].cursorPos.x;
            x *= unitsPerPixel;
            float xMax = m_TextComponent.rectTransform.rect.xMax;
            if (x > xMax)
                x = xMax;

            int line = DetermineCharacterLine(index, gen);
            float top = gen.lines[line].topY * unitsPerPixel;
            float height = gen.lines[line].height * unitsPerPixel;
            Color32 color = caretColor;
            for (int i = 0; i < m_CaretQuad.Length; i++)
                m_CaretQuad[i].color = color;
            m_CaretQuad[0].position = new Vector3(x, top - height, 0);
            m_CaretQuad[1].position = new Vector3(x + width, top - height, 0);
            m_CaretQuad[2].position = new Vector3(x + width, top, 0);
            m_CaretQuad[3].position = new Vector3(x, top, 0);
            if (roundingOffset != Vector2.zero)
            {
                for (int i = 0; i < m_CaretQuad.Length; i++)
                {
                    UIVertex v = m_CaretQuad[i];
                    v.position.x += roundingOffset.x;
                    v.position.y += roundingOffset.y;
                    m_CaretQuad[i] = v;
                }
            }
            vbo.AddUIVertexQuad(m_CaretQuad);
            Input.compositionCursorPos = new Vector2(x, Screen.height - top);
        }

        void GenerateHightlight(VertexHelper vbo, Vector2 roundingOffset)
        {
            int anchor = Math.Max(0, caretPositionInternal - m_VisibleStart);
            int focus = Math.Max(0, caretSelectPositionInternal - m_VisibleStart);
            int startChar = Math.Min(anchor, focus);
            int endChar = Math.Max(anchor, focus) - 1;
            TextGenerator gen = m_TextComponent.cachedTextGenerator;
            if (gen.lineCount <= 0)
                return;
            IList<UICharInfo> characters = gen.characters;
            IList<UILineInfo> lines = gen.lines;
            float unitsPerPixel = 1f / m_TextComponent.pixelsPerUnit;
            Rect rect = m_TextComponent.rectTransform.rect;

            int currentLine = DetermineCharacterLine(startChar, gen);
            int lineEnd = GetLineEndPosition(gen, currentLine);
            UIVertex vert = UIVertex.simpleVert;
            vert.uv0 = Vector2.zero;
            vert.color = selectionColor;

            int current = startChar;
            while (current <= endChar && current < gen.characterCount)
            {
                if (current == endChar || current == lineEnd)
                {
                    UICharInfo startInfo = characters[startChar];
                    UICharInfo endInfo = characters[current];
                    UILineInfo lineInfo = lines[Mathf.Clamp(currentLine, 0, lines.Count - 1)];
                    Vector2 topLeft = new Vector2(startInfo.cursorPos.x * unitsPerPixel, lineInfo.topY * unitsPerPixel);
                    Vector2 bottomRight = new Vector2((endInfo.cursorPos.x + endInfo.charWidth) * unitsPerPixel,
                                                      topLeft.y - lineInfo.height * unitsPerPixel);
                    if (bottomRight.x > rect.xMax || bottomRight.x < rect.xMin)
                        bottomRight.x = rect.xMax;

                    int start = vbo.currentVertCount;
                    vert.position = new Vector3(topLeft.x, bottomRight.y, 0) + (Vector3)roundingOffset;
                    vbo.AddVert(vert);
                    vert.position = new Vector3(bottomRight.x, bottomRight.y, 0) + (Vector3)roundingOffset;
                    vbo.AddVert(vert);
                    vert.position = new Vector3(bottomRight.x, topLeft.y, 0) + (Vector3)roundingOffset;
                    vbo.AddVert(vert);
                    vert.position = new Vector3(topLeft.x, topLeft.y, 0) + (Vector3)roundingOffset;
                    vbo.AddVert(vert);
                    vbo.AddTriangle(start, start + 1, start + 2);
                    vbo.AddTriangle(start + 2, start + 3, start + 0);

                    startChar = current + 1;
                    currentLine++;
                    lineEnd = GetLineEndPosition(gen, currentLine);
                }
                current++;
            }
        }

        // ---- caret blink ----

        void SetCaretVisible()
        {
            if (!m_EditingActive)
                return;
            m_CaretShown = true;
            m_BlinkStart = Time.unscaledTime;
            SetCaretActive();
        }

        void SetCaretActive()
        {
            if (!m_EditingActive)
                return;
            if (m_CaretBlinkRate > 0.0f)
            {
                if (m_BlinkRoutine == null)
                    m_BlinkRoutine = StartCoroutine(CaretBlink());
            }
            else
            {
                m_CaretShown = true;
            }
        }

        IEnumerator CaretBlink()
        {
            m_CaretShown = true;
            yield return null;
            while (isFocused && m_CaretBlinkRate > 0)
            {
                float blinkPeriod = 1f / m_CaretBlinkRate;
                bool blinkState = (Time.unscaledTime - m_BlinkStart) % blinkPeriod < blinkPeriod / 2;
                if (m_CaretShown != blinkState)
                {
                    m_CaretShown = blinkState;
                    if (!hasSelection)
                        MarkGeometryAsDirty();
                }
                yield return null;
            }
            m_BlinkRoutine = null;
        }

        // ---- pointer ----

        Vector2 LocalPointInText(PointerEventData eventData)
        {
            Vector2 local;
            RectTransformUtility.ScreenPointToLocalPointInRectangle(m_TextComponent.rectTransform, eventData.position,
                                                                    eventData.pressEventCamera, out local);
            return local;
        }

        bool MayDrag(PointerEventData eventData)
        {
            return IsActive() && IsInteractable() && eventData.button == PointerEventData.InputButton.Left
                   && m_TextComponent != null && m_TouchKeyboard == null;
        }

        public virtual void OnBeginDrag(PointerEventData eventData)
        {
            if (!MayDrag(eventData))
                return;
            m_Dragging = true;
        }

        public virtual void OnDrag(PointerEventData eventData)
        {
            if (!MayDrag(eventData))
                return;
            Vector2 localMousePos = LocalPointInText(eventData);
            caretSelectPositionInternal = GetCharacterIndexFromPosition(localMousePos) + m_VisibleStart;
            MarkGeometryAsDirty();
            m_DragOutside = !RectTransformUtility.RectangleContainsScreenPoint(m_TextComponent.rectTransform, eventData.position,
                                                                               eventData.pressEventCamera);
            if (m_DragOutside && m_DragRoutine == null)
                m_DragRoutine = StartCoroutine(MouseDragOutsideRect(eventData));
            eventData.Use();
        }

        IEnumerator MouseDragOutsideRect(PointerEventData eventData)
        {
            while (m_Dragging && m_DragOutside)
            {
                Vector2 localMousePos = LocalPointInText(eventData);
                Rect rect = m_TextComponent.rectTransform.rect;
                if (multiLine)
                {
                    if (localMousePos.y > rect.yMax)
                        MoveUp(true, true);
                    else if (localMousePos.y < rect.yMin)
                        MoveDown(true, true);
                }
                else
                {
                    if (localMousePos.x < rect.xMin)
                        MoveLeft(true, false);
                    else if (localMousePos.x > rect.xMax)
                        MoveRight(true, false);
                }
                UpdateLabel();
                float delay = multiLine ? 0.1f : 0.05f;
                yield return new WaitForSeconds(delay);
            }
            m_DragRoutine = null;
        }

        public virtual void OnEndDrag(PointerEventData eventData)
        {
            if (!MayDrag(eventData))
                return;
            m_Dragging = false;
        }

        public override void OnPointerDown(PointerEventData eventData)
        {
            if (!MayDrag(eventData))
                return;
            if (EventSystem.current != null)
                EventSystem.current.SetSelectedGameObject(gameObject, eventData);
            bool hadFocusBefore = m_EditingActive;
            base.OnPointerDown(eventData);
            if (editsThroughKeyboard && (m_TouchKeyboard == null || !m_TouchKeyboard.active))
            {
                OnSelect(eventData);
                return;
            }
            if (hadFocusBefore)
            {
                Vector2 localMousePos = LocalPointInText(eventData);
                caretSelectPositionInternal = caretPositionInternal = GetCharacterIndexFromPosition(localMousePos) + m_VisibleStart;
            }
            UpdateLabel();
            eventData.Use();
        }

        protected int GetCharacterIndexFromPosition(Vector2 pos)
        {
            TextGenerator gen = m_TextComponent.cachedTextGenerator;
            if (gen.lineCount == 0)
                return 0;
            int line = GetUnclampedCharacterLineFromPosition(pos, gen);
            if (line < 0)
                return 0;
            if (line >= gen.lineCount)
                return gen.characterCountVisible;
            IList<UICharInfo> characters = gen.characters;
            int startCharIndex = gen.lines[line].startCharIdx;
            int endCharIndex = GetLineEndPosition(gen, line);
            float unitsPerPixel = 1f / m_TextComponent.pixelsPerUnit;
            for (int i = startCharIndex; i < endCharIndex && i < gen.characterCountVisible; i++)
            {
                UICharInfo charInfo = characters[i];
                float left = charInfo.cursorPos.x * unitsPerPixel;
                float right = left + charInfo.charWidth * unitsPerPixel;
                if (pos.x - left < right - pos.x)
                    return i;
            }
            return endCharIndex;
        }

        int GetUnclampedCharacterLineFromPosition(Vector2 pos, TextGenerator generator)
        {
            if (!multiLine)
                return 0;
            float y = pos.y * m_TextComponent.pixelsPerUnit;
            float lastBottomY = 0.0f;
            IList<UILineInfo> lines = generator.lines;
            for (int i = 0; i < generator.lineCount; ++i)
            {
                float topY = lines[i].topY;
                float bottomY = topY - lines[i].height;
                if (y > topY)
                {
                    float leading = topY - lastBottomY;
                    if (y > topY - 0.5f * leading)
                        return i - 1;
                    return i;
                }
                if (y > bottomY)
                    return i;
                lastBottomY = bottomY;
            }
            return generator.lineCount;
        }

        [Obsolete("This function is no longer used. Please use RectTransformUtility.ScreenPointToLocalPointInRectangle() instead.")]
        public Vector2 ScreenToLocal(Vector2 screen)
        {
            Canvas theCanvas = m_TextComponent.canvas;
            if (theCanvas == null)
                return screen;
            Vector3 pos = Vector3.zero;
            if (theCanvas.renderMode == RenderMode.ScreenSpaceOverlay)
            {
                pos = m_TextComponent.transform.InverseTransformPoint(screen);
            }
            else if (theCanvas.worldCamera != null)
            {
                Ray mouseRay = theCanvas.worldCamera.ScreenPointToRay(screen);
                Plane plane = new Plane(m_TextComponent.transform.forward, m_TextComponent.transform.position);
                float dist;
                plane.Raycast(mouseRay, out dist);
                pos = m_TextComponent.transform.InverseTransformPoint(mouseRay.GetPoint(dist));
            }
            return new Vector2(pos.x, pos.y);
        }
    }
}
