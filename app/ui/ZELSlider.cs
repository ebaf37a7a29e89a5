using System.Collections.Generic;
using TolvarEngine;
using VuzerAroved;

namespace AppUI
{
    // A stepped slider with a separator mark on each inner step (none at the two ends) that can
    // be greyed and made untouchable. The enabled colours are read at start, so IsEnabled is set
    // after it. Separators are made once, only the missing ones, and placed on every redraw.
    public class ZELSlider : UISlider
    {
        [HideInInspector] public RData mSeparatorPrefab;
        [HideInInspector] public Transform mSeparatorContainer;
        [HideInInspector] public Color mDisabledColor = Color.grey;
        [HideInInspector] public UIWidget mThumbSprite;
        [HideInInspector] public Collider mBackgroundCollider;
        [HideInInspector] public Collider mThumbCollider;
        [HideInInspector] public List<Transform> mSeparatorList = new List<Transform>();

        Color backgroundColor = Color.white;
        Color foregroundColor = Color.white;
        Color thumbColor = Color.white;
        bool isEnabled;

        public int SeparatorCount { get { return stepCount - 2; } }

        protected override void OnStart()
        {
            base.OnStart();
            if (!RData.IsNullOrEmpty(mSeparatorPrefab) && mSeparatorList.Count < SeparatorCount)
                InstantiateSeparator(SeparatorCount - mSeparatorList.Count);
            if (backgroundWidget != null)
                backgroundColor = backgroundWidget.color;
            if (foregroundWidget != null)
                foregroundColor = foregroundWidget.color;
            if (mThumbSprite != null)
                thumbColor = mThumbSprite.color;
        }

        public void InstantiateSeparator(int count)
        {
            GameObject prefab = mSeparatorPrefab.target as GameObject;
            if (prefab == null)
                return;
            for (int i = 0; i < count; i++)
            {
                GameObject separator = (GameObject)Instantiate(prefab);
                separator.transform.parent = mSeparatorContainer;
                separator.transform.localScale = Vector3.one;
                mSeparatorList.Add(separator.transform);
            }
        }

        public override void ForceUpdate()
        {
            base.ForceUpdate();
            for (int i = 1; i <= mSeparatorList.Count; i++)
                UpdateSeparator(i);
        }

        // The mark at step `index` on the line through the middle of the bar's inner area.
        public void UpdateSeparator(int index)
        {
            UIWidget reference = foregroundWidget != null ? foregroundWidget : backgroundWidget;
            if (reference == null || index < 1 || index > mSeparatorList.Count)
                return;
            Vector3[] c = (Vector3[])reference.localCorners.Clone();
            Vector4 border = reference.border;
            c[0].x += border.x; c[1].x += border.x;
            c[2].x -= border.z; c[3].x -= border.z;
            c[0].y += border.y; c[3].y += border.y;
            c[1].y -= border.w; c[2].y -= border.w;
            for (int i = 0; i < 4; i++)
                c[i] = reference.cachedTransform.TransformPoint(c[i]);
            float t = Mathf.Clamp01((float)index / (stepCount - 1));
            Vector3 from = isHorizontal ? (c[0] + c[1]) * 0.5f : (c[0] + c[3]) * 0.5f;
            Vector3 to = isHorizontal ? (c[2] + c[3]) * 0.5f : (c[1] + c[2]) * 0.5f;
            PositionSeparator(mSeparatorList[index - 1], Vector3.Lerp(from, to, t));
        }

        // Whole pixels, halves to the even neighbour; a mark already there is not touched.
        public void PositionSeparator(Transform separator, Vector3 worldPosition)
        {
            Vector3 local = transform.InverseTransformPoint(worldPosition);
            Vector3 target = new Vector3((float)System.Math.Round(local.x), (float)System.Math.Round(local.y), 0f);
            if (Vector3.Distance(separator.localPosition, target) > 0.001f)
                separator.localPosition = target;
        }

        public bool IsEnabled
        {
            get { return isEnabled; }
            set
            {
                isEnabled = value;
                if (mBackgroundCollider != null)
                    mBackgroundCollider.enabled = value;
                if (backgroundWidget != null)
                    backgroundWidget.color = value ? backgroundColor : mDisabledColor;
                if (foregroundWidget != null)
                    foregroundWidget.color = value ? foregroundColor : mDisabledColor;
                if (mThumbCollider != null)
                    mThumbCollider.enabled = value;
                if (mThumbSprite != null)
                    mThumbSprite.color = value ? thumbColor : mDisabledColor;
            }
        }
    }
}
