using VuzerAroved;

namespace VuzerAroved.UI
{
    // Fixed-size cells in rows and columns, filled from a corner along one axis.
    [AddComponentMenu("Layout/Grid Layout Group", 152)]
    public class GridLayoutGroup : LayoutGroup
    {
        public enum Corner
        {
            UpperLeft = 0,
            UpperRight = 1,
            LowerLeft = 2,
            LowerRight = 3
        }

        public enum Axis
        {
            Horizontal = 0,
            Vertical = 1
        }

        public enum Constraint
        {
            Flexible = 0,
            FixedColumnCount = 1,
            FixedRowCount = 2
        }

        [SerializeField] protected Corner m_StartCorner = Corner.UpperLeft;
        [SerializeField] protected Axis m_StartAxis = Axis.Horizontal;
        [SerializeField] protected Vector2 m_CellSize = new Vector2(100, 100);
        [SerializeField] protected Vector2 m_Spacing = Vector2.zero;
        [SerializeField] protected Constraint m_Constraint = Constraint.Flexible;
        [SerializeField] protected int m_ConstraintCount = 2;

        protected GridLayoutGroup()
        {
        }

        public Corner startCorner
        {
            get { return m_StartCorner; }
            set { SetProperty(ref m_StartCorner, value); }
        }

        public Axis startAxis
        {
            get { return m_StartAxis; }
            set { SetProperty(ref m_StartAxis, value); }
        }

        public Vector2 cellSize
        {
            get { return m_CellSize; }
            set { SetProperty(ref m_CellSize, value); }
        }

        public Vector2 spacing
        {
            get { return m_Spacing; }
            set { SetProperty(ref m_Spacing, value); }
        }

        public Constraint constraint
        {
            get { return m_Constraint; }
            set { SetProperty(ref m_Constraint, value); }
        }

        // A count below one would divide by zero or lay out nothing.
        public int constraintCount
        {
            get { return m_ConstraintCount; }
            set { SetProperty(ref m_ConstraintCount, Mathf.Max(1, value)); }
        }

        // How many cells of `cell` plus `gap` fit along `length` less `padding`; a step of zero or
        // less fits them all (one line), so nothing ever divides by it.
        static int CellsThatFit(float length, float padding, float cell, float gap)
        {
            if (cell + gap <= 0)
                return int.MaxValue;
            return Mathf.Max(1, Mathf.FloorToInt((length - padding + gap + 0.001f) / (cell + gap)));
        }

        // Counted in doubles: a cell count of the largest int must not overflow.
        static int LinesFor(int cells, int perLine)
        {
            return Mathf.CeilToInt((float)(cells / (double)perLine - 0.001));
        }

        int ConstraintCount()
        {
            return Mathf.Max(1, m_ConstraintCount);
        }

        public override void CalculateLayoutInputHorizontal()
        {
            base.CalculateLayoutInputHorizontal();
            int minColumns;
            int preferredColumns;
            if (m_Constraint == Constraint.FixedColumnCount)
            {
                minColumns = preferredColumns = ConstraintCount();
            }
            else if (m_Constraint == Constraint.FixedRowCount)
            {
                minColumns = preferredColumns = Mathf.CeilToInt(rectChildren.Count / (float)ConstraintCount() - 0.001f);
            }
            else
            {
                minColumns = 1;
                preferredColumns = Mathf.CeilToInt(Mathf.Sqrt(rectChildren.Count));
            }
            SetLayoutInputForAxis(
                padding.horizontal + (cellSize.x + spacing.x) * minColumns - spacing.x,
                padding.horizontal + (cellSize.x + spacing.x) * preferredColumns - spacing.x,
                -1, 0);
        }

        public override void CalculateLayoutInputVertical()
        {
            int minRows;
            if (m_Constraint == Constraint.FixedColumnCount)
            {
                minRows = Mathf.CeilToInt(rectChildren.Count / (float)ConstraintCount() - 0.001f);
            }
            else if (m_Constraint == Constraint.FixedRowCount)
            {
                minRows = ConstraintCount();
            }
            else
            {
                float width = rectTransform.rect.size.x;
                int cellCountX = CellsThatFit(width, padding.horizontal, cellSize.x, spacing.x);
                minRows = Mathf.CeilToInt((float)(rectChildren.Count / (double)cellCountX));
            }
            float minSpace = padding.vertical + (cellSize.y + spacing.y) * minRows - spacing.y;
            SetLayoutInputForAxis(minSpace, minSpace, -1, 1);
        }

        public override void SetLayoutHorizontal()
        {
            SetCellsAlongAxis(0);
        }

        public override void SetLayoutVertical()
        {
            SetCellsAlongAxis(1);
        }

        void SetCellsAlongAxis(int axis)
        {
            // Sizes first, all on the horizontal step; positions of both axes on the vertical one,
            // once the group's own width is known.
            if (axis == 0)
            {
                for (int i = 0; i < rectChildren.Count; i++)
                {
                    RectTransform rect = rectChildren[i];
                    m_Tracker.Add(this, rect,
                        DrivenTransformProperties.Anchors | DrivenTransformProperties.AnchoredPosition | DrivenTransformProperties.SizeDelta);
                    rect.anchorMin = Vector2.up;
                    rect.anchorMax = Vector2.up;
                    rect.sizeDelta = cellSize;
                }
                return;
            }

            float width = rectTransform.rect.size.x;
            float height = rectTransform.rect.size.y;
            int count = rectChildren.Count;
            int cellCountX;
            int cellCountY;
            if (m_Constraint == Constraint.FixedColumnCount)
            {
                cellCountX = ConstraintCount();
                cellCountY = LinesFor(count, cellCountX);
            }
            else if (m_Constraint == Constraint.FixedRowCount)
            {
                cellCountY = ConstraintCount();
                cellCountX = LinesFor(count, cellCountY);
            }
            else
            {
                cellCountX = CellsThatFit(width, padding.horizontal, cellSize.x, spacing.x);
                cellCountY = CellsThatFit(height, padding.vertical, cellSize.y, spacing.y);
            }

            int cornerX = (int)startCorner % 2;
            int cornerY = (int)startCorner / 2;

            int cellsPerMainAxis;
            int actualCellCountX;
            int actualCellCountY;
            if (startAxis == Axis.Horizontal)
            {
                cellsPerMainAxis = cellCountX;
                actualCellCountX = Mathf.Clamp(cellCountX, 1, count);
                actualCellCountY = Mathf.Clamp(cellCountY, 1, Mathf.CeilToInt((float)(count / (double)cellsPerMainAxis)));
            }
            else
            {
                cellsPerMainAxis = cellCountY;
                actualCellCountY = Mathf.Clamp(cellCountY, 1, count);
                actualCellCountX = Mathf.Clamp(cellCountX, 1, Mathf.CeilToInt((float)(count / (double)cellsPerMainAxis)));
            }

            Vector2 requiredSpace = new Vector2(
                actualCellCountX * cellSize.x + (actualCellCountX - 1) * spacing.x,
                actualCellCountY * cellSize.y + (actualCellCountY - 1) * spacing.y);
            Vector2 startOffset = new Vector2(GetStartOffset(0, requiredSpace.x), GetStartOffset(1, requiredSpace.y));

            for (int i = 0; i < count; i++)
            {
                int positionX;
                int positionY;
                if (startAxis == Axis.Horizontal)
                {
                    positionX = i % cellsPerMainAxis;
                    positionY = i / cellsPerMainAxis;
                }
                else
                {
                    positionX = i / cellsPerMainAxis;
                    positionY = i % cellsPerMainAxis;
                }
                if (cornerX == 1)
                    positionX = actualCellCountX - 1 - positionX;
                if (cornerY == 1)
                    positionY = actualCellCountY - 1 - positionY;
                SetChildAlongAxis(rectChildren[i], 0, startOffset.x + (cellSize[0] + spacing[0]) * positionX, cellSize[0]);
                SetChildAlongAxis(rectChildren[i], 1, startOffset.y + (cellSize[1] + spacing[1]) * positionY, cellSize[1]);
            }
        }
    }
}
