namespace TolvarEngine
{
    // Every fixed text of the virtual lists. Tests compare against these members.
    public static class VirtualScrollListTexts
    {
        public const string LoggerSuffix = "";
        // {0}: the list's game object, {1}: the missing interface, {2}: the list type.
        public const string MissingConfig = "{0}: no {1} found beside the {2}; the list is switched off.";
        public const string MissingController = "{0}: no {1} found on the list object of the {2}; the list is switched off.";
        public const string MissingViewport = "{0}: no {1} found on the list object of the {2}; the list is switched off.";
        public const string MissingItemContainer = "{0}: no {1} found on the list object of the {2}; the list is switched off.";
        public const string MissingScroller = "{0}: no {1} found on the list object of the {2}; the list is switched off.";
        // {0}: the list type.
        public const string NoListController = "{0}: the list has no list controller.";
        public const string NoCanvas = "VirtualScrollListConfig: the canvas transform is unset or has no Canvas.";
        public const string NoCanvasScaler = "VirtualScrollListConfig: the canvas transform is unset or has no CanvasScaler.";
        public const string ContentName = "Content";
        public const string PoolRootName = "Pool";
        public const string ObsoleteListMessage = "VirtualScrollListHorizontal and VirtualScrollListVertical are retired: use DefaultVirtualScrollListController with a DefaultPositioningBehaviour.";
        public const string ObsoleteScrollBehaviourMessage = "DefaultScrollBehaviour is retired: use VerticalScrollBehaviour or HorizontalScrollBehaviour.";
        // {0}: the prefab reference.
        public const string PrefabNotGameObject = "Virtual list: the prefab {0} did not load as a GameObject.";
        // {0}: the interface, {1}: the prefab reference.
        public const string PrefabWithoutItem = "Virtual list: the prefab {1} has no {0}.";
        // {0}: the instance name, {1}: the interface.
        public const string InstanceWithoutItem = "Virtual list: the instance {0} has no {1}.";
        // {0}: the fill direction value, {1}: the list object.
        public const string BadFillDirection = "Virtual list {1}: fill direction {0} is none of 0..3; nothing is laid out.";

        public const string DeprecatedScrollBehaviour = "Use GetListComponent<T> to retrieve a IScrollBehaviour component instead";
        public const string DeprecatedPositioning = "Use GetListComponent<T> to retrieve a IPositioningBehaviour component instead";
        public const string DeprecatedGetBehaviour = "Use GetListComponent<T> instead";
        public const string DeprecatedScrollbar = "Use GetListComponent<T> to retrieve a IVirtualScrollbar component instead";
        public const string DeprecatedMouseWheel = "Use GetListComponent<T> to retrieve a IMouseWheelController component instead";
        public const string DeprecatedVirtualSize = "Use GetListComponent<T> to retrieve a IVirtualScrollListItemContainer component instead";
        public const string DeprecatedListMarker = "Use DefaultVirtualScrollListController instead with a DefaultPositioningBehaviour script";
        public const string DeprecatedAbstractList = "Use DefaultVirtualScrollListController instead with a DefaultPositioningBehaviour script too";
        public const string DeprecatedDefaultScrollBehaviour = "Use VerticalScrollBehaviour or HorizontalScrollBehaviour instead";

        public const string MomentumTooltip = "The momentum velocity the list accumulates while dragging it.";
        public const string DecelerationTooltip = "The deceleration when the drag ends";
        public const string LockXTooltip = "If checked, the process will not be run on the X coordinate";
        public const string LockYTooltip = "If checked, the process will not be run on the Y coordinate";
        public const string ToleranceTooltip = "[0-1] The ratio of the viewport size that is allowed to scroll over";
        public const string ScrollBackTooltip = "The velocity at which the scroll back will be applied when the mouse is released";
    }
}
