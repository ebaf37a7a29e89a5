using System.Collections.Generic;
using VuzerAroved;

namespace AppUI
{
    // A button that switches between several looks (zoom, onion skin, focus, guide lines,
    // recording): each state shows its own object and tints it with its own colours.
    public class MultiStateButton : UIButton
    {
        public List<VisualState> states = new List<VisualState>();
        int currentLook = -1;

        public int CurrentState { get { return currentLook; } }

        protected virtual void Awake()
        {
            foreach (VisualState state in states)
            {
                if (state != null && state.stateObject != null)
                    state.stateObject.SetActive(false);
            }
            ChangeState(0);
        }

        // The new normal colour is stored as it is, without a colour tween toward it.
        public void ChangeState(int index)
        {
            if (index < 0 || index == currentLook || index >= states.Count)
                return;
            if (currentLook >= 0 && states[currentLook].stateObject != null)
                states[currentLook].stateObject.SetActive(false);
            currentLook = index;
            VisualState look = states[index];
            tweenTarget = look.stateObject;
            OnInit();
            normalColor = look.normalColor;
            hover = look.hoverColor;
            pressed = look.pressedColor;
            disabled = look.disabledColor;
            if (look.stateObject != null)
                look.stateObject.SetActive(true);
        }
    }
}
