using System;
using System.Text;
using VuzerAroved;
using VuzerAroved.Serialization;

namespace VuzerAroved.EventSystems
{
    // Touches only, for older content; without touch support the left mouse button stands in
    // for one finger.
    [Obsolete("TouchInputModule is no longer required as Touch input is now handled in StandaloneInputModule.")]
    [AddComponentMenu("Event/Touch Input Module")]
    public class TouchInputModule : PointerInputModule
    {
        Vector2 m_LastMousePosition;
        Vector2 m_MousePosition;

        [SerializeField] [FormerlySerializedAs("m_AllowActivationOnStandalone")] bool m_ForceModuleActive;

        protected TouchInputModule()
        {
        }

        [Obsolete("allowActivationOnStandalone has been deprecated. Use forceModuleActive instead (DerudUpgradable) -> forceModuleActive")]
        public bool allowActivationOnStandalone
        {
            get { return m_ForceModuleActive; }
            set { m_ForceModuleActive = value; }
        }

        public bool forceModuleActive
        {
            get { return m_ForceModuleActive; }
            set { m_ForceModuleActive = value; }
        }

        public override void UpdateModule()
        {
            m_LastMousePosition = m_MousePosition;
            m_MousePosition = Input.mousePosition;
        }

        public override bool IsModuleSupported()
        {
            return forceModuleActive || Input.touchSupported;
        }

        public override bool ShouldActivateModule()
        {
            if (!base.ShouldActivateModule())
                return false;
            if (m_ForceModuleActive)
                return true;
            if (UseFakeInput())
                return Input.GetMouseButtonDown(0) || (m_MousePosition - m_LastMousePosition).sqrMagnitude > 0.0f;
            return AnyTouchDown();
        }

        bool UseFakeInput()
        {
            return !Input.touchSupported;
        }

        public override void Process()
        {
            if (UseFakeInput())
                FakeTouches();
            else
                ProcessTouchEvents();
        }

        void FakeTouches()
        {
            MouseButtonEventData pointerData = GetMousePointerEventData(0).GetButtonState(PointerEventData.InputButton.Left).eventData;
            if (pointerData.PressedThisFrame())
                pointerData.buttonData.delta = Vector2.zero;
            ProcessTouchPress(pointerData.buttonData, pointerData.PressedThisFrame(), pointerData.ReleasedThisFrame());
            if (Input.GetMouseButton(0))
            {
                ProcessMove(pointerData.buttonData);
                ProcessDrag(pointerData.buttonData);
            }
        }

        public override void DeactivateModule()
        {
            base.DeactivateModule();
            ClearSelection();
        }

        public override string ToString()
        {
            StringBuilder text = new StringBuilder();
            text.AppendLine(UseFakeInput() ? "Input: Faked" : "Input: Touch");
            text.Append(base.ToString());
            return text.ToString();
        }
    }
}
