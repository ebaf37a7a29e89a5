using System;
using System.Linq;
using System.Reflection;
using NUnit.Framework;
using TolvarEngine;

namespace TolvarEngineVirtualScrollListTests
{
    // Derived controllers and behaviours are compiled against these bases: their replaceable
    // operations keep their slots, so each base declares them in the fixed order. An overload
    // is told apart by its parameter types.
    [TestFixture]
    public class SlotOrderTests
    {
        public static readonly object[] Cases =
        {
            new object[] { typeof(AbstractVirtualScrollListController<>), new[]
            {
                "LoadEntryRData(T)", "MetaStateChanged(IVirtualScrollItemMetaData)", "Unpool(T)", "ShowItem(T)",
                "HideItem(T)", "PoolObject(T)", "LoadEntryRData(RData)", "LoadEntryRData(List`1)",
            } },
            new object[] { typeof(AbstractVirtualScrollerController), new[]
            {
                "ItemContainerOnBoundChanged()", "ItemContainerOnPositionChanged()", "ScrollTo_Internal(Vector3)",
                "RefreshAnchors()", "MouseWheelControllerOnScroll(Vector2)",
            } },
            new object[] { typeof(AbstractDragBehaviour), new[]
            {
                "get_Enabled()", "set_Enabled(Boolean)", "get_IsDragging()", "set_IsDragging(Boolean)",
                "RendererInstanciated(GameObject)", "OnDragBegin(PointerEventData)", "OnDrag(PointerEventData)",
                "OnEndDrag(PointerEventData)", "OnPointerDown(PointerEventData)", "OnPointerUp(PointerEventData)",
                "OnPointerEnter(PointerEventData)", "OnPointerExit(PointerEventData)",
            } },
        };

        static string Signature(MethodInfo method)
        {
            return method.Name + "(" + string.Join(",", method.GetParameters().Select(p => p.ParameterType.Name).ToArray()) + ")";
        }

        [TestCaseSource("Cases")]
        public void ReplaceableOperationsAreDeclaredInSlotOrder(Type type, string[] expected)
        {
            string[] order = type.GetMethods(BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Instance | BindingFlags.DeclaredOnly)
                .Where(m => m.IsVirtual && !m.IsFinal).Select(Signature).Where(expected.Contains).ToArray();
            Assert.AreEqual(expected, order);
        }
    }
}
