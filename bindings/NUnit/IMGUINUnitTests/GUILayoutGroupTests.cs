using System;
using System.Reflection;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;

namespace DerudTests.IMGUIApi
{
    // The layout arithmetic of entries and groups: measuring with collapsed margins, padding and
    // stretch shares, and placing with interpolation, surplus shares and rounding.
    [TestFixture]
    public class GUILayoutGroupTests
    {
        static GUILayoutOption Option(int type, object value)
        {
            Type kind = typeof(GUILayoutOption).GetNestedType("Type", BindingFlags.NonPublic);
            return (GUILayoutOption)Activator.CreateInstance(typeof(GUILayoutOption), BindingFlags.Instance | BindingFlags.NonPublic,
                                                             null, new object[] { Enum.ToObject(kind, type), value }, null);
        }

        static GUIStyle SpaceStyle()
        {
            return (GUIStyle)typeof(GUILayoutUtility).GetProperty("spaceStyle", BindingFlags.Static | BindingFlags.NonPublic).GetValue(null, null);
        }

        static GUIStyle Margins(int left, int right, int top, int bottom)
        {
            GUIStyle style = new GUIStyle();
            style.margin = new RectOffset(left, right, top, bottom);
            return style;
        }

        static GUILayoutEntry Entry(float width, GUIStyle style)
        {
            return new GUILayoutEntry(width, width, 10, 10, style);
        }

        static GUILayoutGroup Row(GUIStyle style, params GUILayoutEntry[] children)
        {
            GUILayoutGroup group = new GUILayoutGroup();
            group.isVertical = false;
            if (style != null)
                group.style = style;
            foreach (GUILayoutEntry child in children)
                group.Add(child);
            return group;
        }

        [Test]
        public void ARowCollapsesNeighbouringMarginsAndHandsItsOuterOnesOut()
        {
            GUIStyle four = Margins(4, 4, 4, 4);
            GUILayoutGroup plain = Row(null, Entry(50, four), Entry(70, four));
            plain.CalcWidth();
            NAssert.AreEqual(124, plain.childMinWidth);
            NAssert.AreEqual(124, plain.minWidth);
            NAssert.AreEqual(4, plain.margin.left);
            NAssert.AreEqual(4, plain.margin.right);

            GUIStyle padded = new GUIStyle();
            padded.padding = new RectOffset(10, 10, 10, 10);
            GUILayoutGroup inPadding = Row(padded, Entry(50, four), Entry(70, four));
            inPadding.CalcWidth();
            NAssert.AreEqual(144, inPadding.minWidth, "the outer margins are absorbed by the padding");

            GUILayoutGroup meeting = Row(null, Entry(10, Margins(0, 8, 0, 0)), Entry(10, Margins(3, 0, 0, 0)));
            meeting.CalcWidth();
            NAssert.AreEqual(28, meeting.childMinWidth, "a gap of 8, not 11");
        }

        [Test]
        public void AGroupGivenAHeightKeepsItsChildrensSideMarginsInside()
        {
            GUIStyle four = Margins(4, 4, 4, 4);
            GUILayoutGroup group = Row(null, Entry(50, four), Entry(70, four));
            group.ApplyOptions(new[] { Option(1, 30f) });
            group.CalcWidth();
            NAssert.AreEqual(0, group.margin.left);
            NAssert.AreEqual(132, group.minWidth);
        }

        [Test]
        public void AColumnPlacesItsChildrenByTheirOwnMarginsOrThePadding()
        {
            GUILayoutGroup column = new GUILayoutGroup();
            column.Add(Entry(20, Margins(2, 0, 0, 0)));
            column.Add(Entry(20, Margins(6, 0, 0, 0)));
            column.CalcWidth();
            NAssert.AreEqual(2, column.margin.left, "the smallest left margin");
            column.SetHorizontal(10, 100);
            NAssert.AreEqual(10, column.entries[0].rect.x);
            NAssert.AreEqual(14, column.entries[1].rect.x);

            GUIStyle padded = new GUIStyle();
            padded.padding = new RectOffset(5, 0, 0, 0);
            GUILayoutGroup inPadding = new GUILayoutGroup();
            inPadding.style = padded;
            inPadding.Add(Entry(20, Margins(2, 0, 0, 0)));
            inPadding.Add(Entry(20, Margins(6, 0, 0, 0)));
            inPadding.CalcWidth();
            inPadding.SetHorizontal(10, 100);
            NAssert.AreEqual(15, inPadding.entries[0].rect.x);
            NAssert.AreEqual(16, inPadding.entries[1].rect.x);
        }

        [Test]
        public void AFlexibleSpaceTakesTheSurplusByItsShares()
        {
            GUILayoutEntry space = new GUILayoutEntry(0, 0, 0, 0, SpaceStyle(), new[] { Option(6, 10000) });
            GUILayoutEntry fixedOne = new GUILayoutEntry(100, 100, 20, 20, GUIStyle.none, new[] { Option(0, 100f) });
            GUILayoutGroup row = Row(null, fixedOne, space);
            row.CalcWidth();
            row.SetHorizontal(0, 300);
            NAssert.AreEqual(new Rect(0, 0, 100, 0), fixedOne.rect);
            NAssert.AreEqual(100, space.rect.x);
            NAssert.AreEqual(200, space.rect.width);

            GUILayoutEntry share = new GUILayoutEntry(0, 0, 0, 0, SpaceStyle(), new[] { Option(6, 10000) });
            GUILayoutEntry button = new GUILayoutEntry(0, 0, 20, 20, GUIStyle.none);
            NAssert.AreEqual(1, button.stretchWidth);
            GUILayoutGroup shared = Row(null, button, share);
            shared.CalcWidth();
            shared.SetHorizontal(0, 10001);
            NAssert.AreEqual(1, button.rect.width, "one share of 10001");
            NAssert.AreEqual(10000, share.rect.width);
        }

        [Test]
        public void PositionsAlongTheRowRoundHalvesToEven()
        {
            GUILayoutEntry a = new GUILayoutEntry(2.5f, 2.5f, 1, 1, GUIStyle.none, new[] { Option(0, 2.5f) });
            GUILayoutEntry b = new GUILayoutEntry(1, 1, 1, 1, GUIStyle.none, new[] { Option(0, 1f) });
            GUILayoutEntry c = new GUILayoutEntry(1, 1, 1, 1, GUIStyle.none, new[] { Option(0, 1f) });
            GUILayoutGroup row = Row(null, a, b, c);
            row.CalcWidth();
            row.SetHorizontal(0, 4.5f);
            NAssert.AreEqual(2, b.rect.x, "2.5");
            NAssert.AreEqual(4, c.rect.x, "3.5");
            NAssert.AreEqual(2, a.rect.width, "2.5 wide");
        }

        [Test]
        public void WidthOptionsFixTheLimitsInTheirOrder()
        {
            GUIStyle stretching = new GUIStyle();
            GUILayoutEntry fixedWidth = new GUILayoutEntry(0, 0, 0, 0, stretching, new[] { Option(0, 80f) });
            NAssert.AreEqual(80, fixedWidth.minWidth);
            NAssert.AreEqual(80, fixedWidth.maxWidth);
            NAssert.AreEqual(0, fixedWidth.stretchWidth);

            GUILayoutEntry minFirst = new GUILayoutEntry(0, 0, 0, 0, GUIStyle.none, new[] { Option(2, 200f), Option(3, 100f) });
            NAssert.AreEqual(100, minFirst.minWidth);
            NAssert.AreEqual(100, minFirst.maxWidth);
            GUILayoutEntry maxFirst = new GUILayoutEntry(0, 0, 0, 0, GUIStyle.none, new[] { Option(3, 100f), Option(2, 200f) });
            NAssert.AreEqual(200, maxFirst.minWidth);
            NAssert.AreEqual(200, maxFirst.maxWidth);
        }

        [Test]
        public void AnEmptyGroupMeasuresItsPaddingOnly()
        {
            GUIStyle padded = new GUIStyle();
            padded.padding = new RectOffset(5, 5, 3, 3);
            padded.fixedWidth = 50;
            GUILayoutGroup empty = new GUILayoutGroup();
            empty.style = padded;
            empty.CalcWidth();
            empty.CalcHeight();
            NAssert.AreEqual(10, empty.minWidth);
            NAssert.AreEqual(10, empty.maxWidth);
            NAssert.AreEqual(6, empty.minHeight);
            empty.SetHorizontal(1, 20);
            empty.SetVertical(2, 30);
            NAssert.AreEqual(new Rect(1, 2, 20, 30), empty.rect);
        }

        [Test]
        public void ColumnsStackDownwardsWithCollapsedMargins()
        {
            GUIStyle four = Margins(0, 0, 4, 4);
            GUILayoutEntry top = new GUILayoutEntry(10, 10, 20, 20, four);
            GUILayoutEntry bottom = new GUILayoutEntry(10, 10, 30, 30, four);
            GUILayoutGroup column = new GUILayoutGroup();
            column.Add(top);
            column.Add(bottom);
            column.CalcWidth();
            column.CalcHeight();
            NAssert.AreEqual(54, column.minHeight, "20 + 4 + 30");
            column.SetHorizontal(0, 100);
            column.SetVertical(0, 54);
            NAssert.AreEqual(0, top.rect.y);
            NAssert.AreEqual(24, bottom.rect.y);
        }

        [Test]
        public void HandingOutMoreEntriesThanWereBuiltIsAnError()
        {
            GUILayoutGroup group = Row(null, Entry(10, GUIStyle.none));
            NAssert.IsNotNull(group.GetNext());
            NAssert.Throws<ArgumentException>(() => group.GetNext());

            GUILayoutGroup fresh = Row(null, Entry(10, GUIStyle.none));
            Engine.BeginLogCapture();
            Rect last;
            int logged;
            try
            {
                last = fresh.GetLast();
                logged = Engine.LogEntryCount();
            }
            finally
            {
                Engine.EndLogCapture();
            }
            NAssert.AreEqual(new Rect(0, 0, 1, 1), last);
            NAssert.AreEqual(1, logged);
        }
    }
}
