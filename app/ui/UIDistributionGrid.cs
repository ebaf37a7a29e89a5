using System;
using System.Collections.Generic;
using TolvarEngine;
using VuzerAroved;
using Debug = TolvarEngine.Debug;

namespace AppUI
{
    // A grid that spreads its children evenly between the edges of its own widget: the first
    // against the start edge, the last against the end edge, the others equally spaced between
    // their centres, and all aligned across the axis by the grid's pivot.
    public class UIDistributionGrid : UIGrid
    {
        UIWidget ownWidget;
        Vector2 range;
        List<Transform> children = new List<Transform>();

        bool Horizontal { get { return arrangement == Arrangement.Horizontal; } }

        UIWidget OwnWidget
        {
            get
            {
                if (ownWidget == null)
                    ownWidget = GetComponent<UIWidget>();
                return ownWidget;
            }
        }

        protected override void ResetPosition(List<Transform> list)
        {
            repositionPending = false;
            children = list;
            if (list.Count == 0 || OwnWidget == null)
                return;
            int halfWidth = OwnWidget.width / 2;
            int halfHeight = OwnWidget.height / 2;
            range = Horizontal ? new Vector2(-halfWidth, halfWidth) : new Vector2(halfHeight, -halfHeight);
            UpdateChildPosition(0);
            UpdateChildPosition(list.Count - 1);
            for (int i = 1; i < list.Count - 1; i++)
                UpdateChildPosition(i);
        }

        public void UpdateChildPosition(int index)
        {
            Transform child = children[index];
            UIWidget widget = child.GetComponent<UIWidget>();
            if (widget == null)
            {
                Debug.LogWarning(string.Format(AppUiTexts.GridChildWithoutWidget, child.name), child);
                return;
            }
            int last = children.Count - 1;
            float half = Horizontal ? widget.width / 2 : widget.height / 2;
            float position;
            if (index == 0)
            {
                position = Horizontal ? range.x + half : range.x - half;
                range.x = position;
            }
            else if (index == last)
            {
                position = Horizontal ? range.y - half : range.y + half;
                range.y = position;
            }
            else
            {
                position = Mathf.Lerp(range.x, range.y, (float)index / last);
            }
            float z = child.position.z;
            Vector3 target = Horizontal ? new Vector3(position, GetPivotVerticalPosition(widget), z) : new Vector3(GetPivotHorizontalPosition(widget), position, z);
            if (animateMoves && Application.isPlaying)
            {
                SpringPosition spring = SpringPosition.Begin(child.gameObject, target, 15f);
                spring.ignoreTimeScale = true;
                spring.updateScrollView = true;
            }
            else
            {
                child.localPosition = target;
            }
        }

        int PivotIndex
        {
            get
            {
                int value = (int)pivot;
                if (value < 0 || value > 8)
                    throw new ArgumentOutOfRangeException("pivot", value, AppUiTexts.GridPivotOutOfRange);
                return value;
            }
        }

        public float GetPivotVerticalPosition(UIWidget child)
        {
            int row = PivotIndex / 3;
            if (row == 1)
                return 0f;
            float edge = OwnWidget.height / 2 - child.height / 2;
            return row == 0 ? edge : -edge;
        }

        public float GetPivotHorizontalPosition(UIWidget child)
        {
            int column = PivotIndex % 3;
            if (column == 1)
                return 0f;
            float edge = OwnWidget.width / 2 - child.width / 2;
            return column == 2 ? edge : -edge;
        }
    }
}
