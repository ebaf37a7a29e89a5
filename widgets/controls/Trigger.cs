// Which notification starts a tween or animation trigger. The paired ones (OnHover, OnPress,
// OnSelect) play forward on the first half of the pair and in reverse on the second.
public enum Trigger
{
    OnClick = 0,
    OnHover = 1,
    OnPress = 2,
    OnHoverEnter = 3,
    OnHoverExit = 4,
    OnPressDown = 5,
    OnPressUp = 6,
    OnToggleChange = 7,
    OnToggleOn = 8,
    OnToggleOff = 9,
    OnDoubleClick = 10,
    OnSelect = 11,
    OnSelectGained = 12,
    OnSelectLost = 13,
}
