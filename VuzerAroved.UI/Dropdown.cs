using System;
using System.Collections;
using System.Collections.Generic;
using VuzerAroved;
using VuzerAroved.Events;
using VuzerAroved.EventSystems;
using VuzerAroved.UI.CoroutineTween;

namespace VuzerAroved.UI
{
    // Shows one of its options in a caption; a click or submit opens a pop-up list copied from
    // the template, drawn above everything through its own canvas, with a transparent blocker
    // under it that closes the list on any click outside.
    [AddComponentMenu("UI/Dropdown", 35)]
    [RequireComponent(typeof(RectTransform))]
    public class Dropdown : Selectable, IPointerClickHandler, ISubmitHandler, ICancelHandler
    {
        // Above every ordinary canvas; the blocker sorts just under it.
        const int kListSortingOrder = 30000;
        const float kFadeSeconds = 0.15f;

        [Serializable]
        public class OptionData
        {
            [SerializeField] string m_Text;
            [SerializeField] Sprite m_Image;

            public OptionData()
            {
            }

            public OptionData(string text)
            {
                this.text = text;
            }

            public OptionData(Sprite image)
            {
                this.image = image;
            }

            public OptionData(string text, Sprite image)
            {
                this.text = text;
                this.image = image;
            }

            public string text { get { return m_Text; } set { m_Text = value; } }

            public Sprite image { get { return m_Image; } set { m_Image = value; } }
        }

        [Serializable]
        public class OptionDataList
        {
            [SerializeField] List<OptionData> m_Options;

            public OptionDataList()
            {
                options = new List<OptionData>();
            }

            public List<OptionData> options { get { return m_Options; } set { m_Options = value; } }
        }

        [Serializable]
        public class DropdownEvent : DerudEvent<int>
        {
        }

        [SerializeField] RectTransform m_Template;
        [SerializeField] Text m_CaptionText;
        [SerializeField] Image m_CaptionImage;
        [Space] [SerializeField] Text m_ItemText;
        [SerializeField] Image m_ItemImage;
        [Space] [SerializeField] int m_Value;
        [Space] [SerializeField] OptionDataList m_Options = new OptionDataList();
        [Space] [SerializeField] DropdownEvent m_OnValueChanged = new DropdownEvent();

        GameObject m_Dropdown;
        GameObject m_Blocker;
        List<DropdownItem> m_Items = new List<DropdownItem>();
        TweenRunner<FloatTween> m_AlphaTweenRunner;
        bool validTemplate;

        static OptionData s_NoOptionData = new OptionData();

        protected Dropdown()
        {
        }

        public RectTransform template { get { return m_Template; } set { m_Template = value; RefreshShownValue(); } }

        public Text captionText { get { return m_CaptionText; } set { m_CaptionText = value; RefreshShownValue(); } }

        public Image captionImage { get { return m_CaptionImage; } set { m_CaptionImage = value; RefreshShownValue(); } }

        public Text itemText { get { return m_ItemText; } set { m_ItemText = value; RefreshShownValue(); } }

        public Image itemImage { get { return m_ItemImage; } set { m_ItemImage = value; RefreshShownValue(); } }

        public List<OptionData> options
        {
            get { return m_Options.options; }
            set { m_Options.options = value; RefreshShownValue(); }
        }

        public DropdownEvent onValueChanged { get { return m_OnValueChanged; } set { m_OnValueChanged = value; } }

        public int value
        {
            get { return m_Value; }
            set
            {
                if (Application.isPlaying && (value == m_Value || options.Count == 0))
                    return;
                m_Value = Mathf.Clamp(value, 0, options.Count - 1);
                RefreshShownValue();
                if (m_OnValueChanged != null)
                    m_OnValueChanged.Invoke(m_Value);
            }
        }

        protected override void Awake()
        {
            base.Awake();
            m_AlphaTweenRunner = new TweenRunner<FloatTween>();
            m_AlphaTweenRunner.Init(this);
            if (m_CaptionImage != null)
                m_CaptionImage.enabled = m_CaptionImage.sprite != null;
            if (m_Template != null)
                m_Template.gameObject.SetActive(false);
        }

        public void RefreshShownValue()
        {
            OptionData data = s_NoOptionData;
            if (options.Count > 0)
                data = options[Mathf.Clamp(m_Value, 0, options.Count - 1)];
            if (m_CaptionText != null)
                m_CaptionText.text = data != null && data.text != null ? data.text : "";
            if (m_CaptionImage != null)
            {
                m_CaptionImage.sprite = data != null ? data.image : null;
                m_CaptionImage.enabled = m_CaptionImage.sprite != null;
            }
        }

        public void AddOptions(List<OptionData> options)
        {
            this.options.AddRange(options);
            RefreshShownValue();
        }

        public void AddOptions(List<string> options)
        {
            for (int i = 0; i < options.Count; i++)
                this.options.Add(new OptionData(options[i]));
            RefreshShownValue();
        }

        public void AddOptions(List<Sprite> options)
        {
            for (int i = 0; i < options.Count; i++)
                this.options.Add(new OptionData(options[i]));
            RefreshShownValue();
        }

        public void ClearOptions()
        {
            options.Clear();
            RefreshShownValue();
        }

        // Each fault of the template has a message of its own; an invalid template is put away
        // inactive again and the list does not open.
        void SetupTemplate()
        {
            validTemplate = false;
            if (!m_Template)
            {
                Debug.LogError(ControlTexts.NoTemplate, this);
                return;
            }
            GameObject templateGo = m_Template.gameObject;
            templateGo.SetActive(true);
            Toggle itemToggle = m_Template.GetComponentInChildren<Toggle>();
            validTemplate = true;
            if (!itemToggle || itemToggle.transform == template)
            {
                validTemplate = false;
                Debug.LogError(ControlTexts.NoItemToggle, template);
            }
            else if (!(itemToggle.transform.parent is RectTransform))
            {
                validTemplate = false;
                Debug.LogError(ControlTexts.ItemParentNotRect, template);
            }
            else if (itemText != null && !itemText.transform.IsChildOf(itemToggle.transform))
            {
                validTemplate = false;
                Debug.LogError(ControlTexts.ItemTextOutside, template);
            }
            else if (itemImage != null && !itemImage.transform.IsChildOf(itemToggle.transform))
            {
                validTemplate = false;
                Debug.LogError(ControlTexts.ItemImageOutside, template);
            }
            if (!validTemplate)
            {
                templateGo.SetActive(false);
                return;
            }

            DropdownItem item = itemToggle.gameObject.AddComponent<DropdownItem>();
            item.text = m_ItemText;
            item.image = m_ItemImage;
            item.toggle = itemToggle;
            item.rectTransform = (RectTransform)itemToggle.transform;

            Canvas popupCanvas = GetOrAddComponent<Canvas>(templateGo);
            popupCanvas.overrideSorting = true;
            popupCanvas.sortingOrder = kListSortingOrder;
            GetOrAddComponent<GraphicRaycaster>(templateGo);
            GetOrAddComponent<CanvasGroup>(templateGo);
            templateGo.SetActive(false);
            validTemplate = true;
        }

        static T GetOrAddComponent<T>(GameObject go) where T : Component
        {
            T comp = go.GetComponent<T>();
            if (!comp)
                comp = go.AddComponent<T>();
            return comp;
        }

        public virtual void OnPointerClick(PointerEventData eventData)
        {
            Show();
        }

        public virtual void OnSubmit(BaseEventData eventData)
        {
            Show();
        }

        public virtual void OnCancel(BaseEventData eventData)
        {
            Hide();
        }

        public void Show()
        {
            if (!IsActive() || !IsInteractable() || m_Dropdown != null)
                return;
            if (!validTemplate)
            {
                SetupTemplate();
                if (!validTemplate)
                    return;
            }

            List<Canvas> list = ListPool<Canvas>.Get();
            gameObject.GetComponentsInParent(false, list);
            if (list.Count == 0)
            {
                ListPool<Canvas>.Release(list);
                return;
            }
            Canvas rootCanvas = list[0];
            ListPool<Canvas>.Release(list);

            m_Template.gameObject.SetActive(true);
            m_Dropdown = CreateDropdownList(m_Template.gameObject);
            m_Dropdown.name = ControlTexts.DropdownList;
            m_Dropdown.SetActive(true);
            RectTransform dropdownRectTransform = m_Dropdown.transform as RectTransform;
            dropdownRectTransform.SetParent(m_Template.transform.parent, false);

            DropdownItem itemTemplate = m_Dropdown.GetComponentInChildren<DropdownItem>();
            GameObject content = itemTemplate.rectTransform.parent.gameObject;
            RectTransform contentRectTransform = content.transform as RectTransform;
            itemTemplate.rectTransform.gameObject.SetActive(true);

            Rect dropdownContentRect = contentRectTransform.rect;
            Rect itemTemplateRect = itemTemplate.rectTransform.rect;
            Vector3 itemLocal = itemTemplate.rectTransform.localPosition;
            Vector2 offsetMin = itemTemplateRect.min - dropdownContentRect.min + new Vector2(itemLocal.x, itemLocal.y);
            Vector2 offsetMax = itemTemplateRect.max - dropdownContentRect.max + new Vector2(itemLocal.x, itemLocal.y);
            Vector2 itemSize = itemTemplateRect.size;

            AddItems(itemTemplate);

            Vector2 sizeDelta = contentRectTransform.sizeDelta;
            sizeDelta.y = itemSize.y * m_Items.Count + offsetMin.y - offsetMax.y;
            contentRectTransform.sizeDelta = sizeDelta;

            float extraSpace = dropdownRectTransform.rect.height - contentRectTransform.rect.height;
            if (extraSpace > 0)
                dropdownRectTransform.sizeDelta = new Vector2(dropdownRectTransform.sizeDelta.x, dropdownRectTransform.sizeDelta.y - extraSpace);

            FlipOutsideRootCanvas(dropdownRectTransform, rootCanvas);
            PlaceItems(offsetMin, itemSize);

            AlphaFadeList(kFadeSeconds, 0f, 1f);

            m_Template.gameObject.SetActive(false);
            itemTemplate.gameObject.SetActive(false);

            m_Blocker = CreateBlocker(rootCanvas);
        }

        // One item for each option, the chosen one on and selected, chained for explicit navigation.
        void AddItems(DropdownItem itemTemplate)
        {
            m_Items.Clear();
            Toggle prev = null;
            for (int i = 0; i < options.Count; ++i)
            {
                OptionData data = options[i];
                DropdownItem item = AddItem(data, value == i, itemTemplate, m_Items);
                if (item == null)
                    continue;
                item.toggle.isOn = value == i;
                Toggle itemToggle = item.toggle;
                item.toggle.onValueChanged.AddListener(x => OnSelectItem(itemToggle));
                if (item.toggle.isOn)
                    item.toggle.Select();
                if (prev != null)
                {
                    Navigation prevNav = prev.navigation;
                    Navigation toggleNav = item.toggle.navigation;
                    prevNav.mode = Navigation.Mode.Explicit;
                    toggleNav.mode = Navigation.Mode.Explicit;
                    prevNav.selectOnDown = item.toggle;
                    prevNav.selectOnRight = item.toggle;
                    toggleNav.selectOnLeft = prev;
                    toggleNav.selectOnUp = prev;
                    prev.navigation = prevNav;
                    item.toggle.navigation = toggleNav;
                }
                prev = item.toggle;
            }
        }

        // A list that would leave the root canvas opens the other way on that axis.
        static void FlipOutsideRootCanvas(RectTransform dropdownRectTransform, Canvas rootCanvas)
        {
            Vector3[] corners = new Vector3[4];
            dropdownRectTransform.GetWorldCorners(corners);
            RectTransform rootCanvasRectTransform = rootCanvas.transform as RectTransform;
            Rect rootCanvasRect = rootCanvasRectTransform.rect;
            for (int axis = 0; axis < 2; axis++)
            {
                bool outside = false;
                for (int i = 0; i < 4; i++)
                {
                    Vector3 corner = rootCanvasRectTransform.InverseTransformPoint(corners[i]);
                    if (corner[axis] < rootCanvasRect.min[axis] || corner[axis] > rootCanvasRect.max[axis])
                    {
                        outside = true;
                        break;
                    }
                }
                if (outside)
                    RectTransformUtility.FlipLayoutOnAxis(dropdownRectTransform, axis, false, false);
            }
        }

        // The items stacked from the content's top, each the template item's height.
        void PlaceItems(Vector2 offsetMin, Vector2 itemSize)
        {
            for (int i = 0; i < m_Items.Count; i++)
            {
                RectTransform itemRect = m_Items[i].rectTransform;
                itemRect.anchorMin = new Vector2(itemRect.anchorMin.x, 0);
                itemRect.anchorMax = new Vector2(itemRect.anchorMax.x, 0);
                itemRect.anchoredPosition = new Vector2(itemRect.anchoredPosition.x,
                    offsetMin.y + itemSize.y * (m_Items.Count - 1 - i) + itemSize.y * itemRect.pivot.y);
                itemRect.sizeDelta = new Vector2(itemRect.sizeDelta.x, itemSize.y);
            }
        }

        protected virtual GameObject CreateBlocker(Canvas rootCanvas)
        {
            GameObject blocker = new GameObject(ControlTexts.Blocker);
            RectTransform blockerRect = blocker.AddComponent<RectTransform>();
            blockerRect.SetParent(rootCanvas.transform, false);
            blockerRect.anchorMin = Vector3.zero;
            blockerRect.anchorMax = Vector3.one;
            blockerRect.sizeDelta = Vector2.zero;

            Canvas blockerCanvas = blocker.AddComponent<Canvas>();
            blockerCanvas.overrideSorting = true;
            Canvas dropdownCanvas = m_Dropdown.GetComponent<Canvas>();
            blockerCanvas.sortingLayerID = dropdownCanvas.sortingLayerID;
            blockerCanvas.sortingOrder = dropdownCanvas.sortingOrder - 1;

            blocker.AddComponent<GraphicRaycaster>();
            // Transparent, yet hit by raycasts.
            Image blockerImage = blocker.AddComponent<Image>();
            blockerImage.color = Color.clear;
            Button blockerButton = blocker.AddComponent<Button>();
            blockerButton.onClick.AddListener(Hide);
            return blocker;
        }

        protected virtual void DestroyBlocker(GameObject blocker)
        {
            Destroy(blocker);
        }

        protected virtual GameObject CreateDropdownList(GameObject template)
        {
            return (GameObject)Instantiate(template);
        }

        protected virtual void DestroyDropdownList(GameObject dropdownList)
        {
            Destroy(dropdownList);
        }

        protected virtual DropdownItem CreateItem(DropdownItem itemTemplate)
        {
            return (DropdownItem)Instantiate(itemTemplate);
        }

        protected virtual void DestroyItem(DropdownItem item)
        {
        }

        DropdownItem AddItem(OptionData data, bool selected, DropdownItem itemTemplate, List<DropdownItem> items)
        {
            DropdownItem item = CreateItem(itemTemplate);
            item.rectTransform.SetParent(itemTemplate.rectTransform.parent, false);
            item.gameObject.SetActive(true);
            item.gameObject.name = ControlTexts.ItemPrefix + items.Count + (data.text != null ? ControlTexts.ItemSeparator + data.text : "");
            if (item.toggle != null)
                item.toggle.isOn = false;
            if (item.text)
                item.text.text = data.text;
            if (item.image)
            {
                item.image.sprite = data.image;
                item.image.enabled = item.image.sprite != null;
            }
            items.Add(item);
            return item;
        }

        void AlphaFadeList(float duration, float alpha)
        {
            CanvasGroup group = m_Dropdown.GetComponent<CanvasGroup>();
            AlphaFadeList(duration, group.alpha, alpha);
        }

        void AlphaFadeList(float duration, float start, float end)
        {
            if (end.Equals(start))
                return;
            FloatTween tween = new FloatTween { duration = duration, startValue = start, targetValue = end };
            tween.AddOnChangedCallback(SetAlpha);
            tween.ignoreTimeScale = true;
            m_AlphaTweenRunner.StartTween(tween);
        }

        void SetAlpha(float alpha)
        {
            if (!m_Dropdown)
                return;
            CanvasGroup group = m_Dropdown.GetComponent<CanvasGroup>();
            group.alpha = alpha;
        }

        public void Hide()
        {
            if (m_Dropdown != null)
            {
                AlphaFadeList(kFadeSeconds, 0f);
                // An inactive dropdown runs no coroutines: its list would be left open for good.
                if (gameObject.activeInHierarchy)
                    StartCoroutine(DelayedDestroyDropdownList(kFadeSeconds));
                else
                    DestroyShownList();
            }
            if (m_Blocker != null)
                DestroyBlocker(m_Blocker);
            m_Blocker = null;
            Select();
        }

        IEnumerator DelayedDestroyDropdownList(float delay)
        {
            float end = Time.realtimeSinceStartup + delay;
            while (Time.realtimeSinceStartup < end)
                yield return null;
            DestroyShownList();
        }

        void DestroyShownList()
        {
            for (int i = 0; i < m_Items.Count; i++)
            {
                if (m_Items[i] != null)
                    DestroyItem(m_Items[i]);
            }
            m_Items.Clear();
            if (m_Dropdown != null)
                DestroyDropdownList(m_Dropdown);
            m_Dropdown = null;
        }

        // The first child of the content is the inactive item template, so item i is child i + 1.
        void OnSelectItem(Toggle toggle)
        {
            if (!toggle.isOn)
                toggle.isOn = true;
            int selectedIndex = -1;
            Transform tr = toggle.transform;
            Transform parent = tr.parent;
            for (int i = 0; i < parent.childCount; i++)
            {
                if (parent.GetChild(i) == tr)
                {
                    selectedIndex = i - 1;
                    break;
                }
            }
            if (selectedIndex < 0)
                return;
            value = selectedIndex;
            Hide();
        }
    }
}
