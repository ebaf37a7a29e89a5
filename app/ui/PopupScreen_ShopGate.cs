using System.Collections;
using System.Collections.Generic;
using TolvarEngine;
using VuzerAroved;

namespace AppUI
{
    // The swipe gate before every link out of the app: a popup that asks for a swipe with a drawn
    // number of fingers in a drawn direction. The confirm-tagged command runs one second after a
    // passed swipe and gets no button; the cancel-tagged command keeps its button and also runs
    // one second after a failed attempt. One outcome per gate screen. Main thread only.
    public class PopupScreen_ShopGate : PopupScreen
    {
        public Animator animator;
        public float maxSwipeDuration = 1.0f;
        public float minSwipeDistance = 0.3f;
        public int requiredFingerCount = 2;
        public ESwipeDirection requiredDirection = ESwipeDirection.Left;
        public const float OutcomeDelay = 1.0f;

        protected PopupCommand successCommand;
        protected PopupCommand cancelCommand;
        readonly SwipeGesture gesture = new SwipeGesture();
        bool isDone;

        public bool IsDone { get { return isDone; } }
        public SwipeGesture Gesture { get { return gesture; } }

        public override void InitInfos(object infos)
        {
            base.InitInfos(infos);
            requiredFingerCount = Random.Range(1, 4);
            requiredDirection = (ESwipeDirection)Random.Range(1, 5);
            if (descriptionLabel != null)
                descriptionLabel.text = Instructions(data.Description, requiredDirection, requiredFingerCount);
        }

        public static string Instructions(string text, ESwipeDirection direction, int fingers)
        {
            return (text ?? string.Empty)
                .Replace(AppUiTexts.DirectionPlaceholder, Localization.Get(AppUiTexts.DirectionKeyPrefix + direction))
                .Replace(AppUiTexts.FingerCountPlaceholder, fingers.ToString(System.Globalization.CultureInfo.InvariantCulture));
        }

        // The buttons get a filtered copy: the popup's own list keeps its confirm command, so a
        // gate shown again (after a higher popup pushed it back) still has something to confirm.
        public override void InitializeButtons()
        {
            List<PopupCommand> all = data.CommandList ?? new List<PopupCommand>();
            successCommand = all.Find(command => command.tag == AppUiTexts.ConfirmTag);
            cancelCommand = all.Find(command => command.tag == AppUiTexts.CancelTag);
            ShowButtons(all.FindAll(command => !ReferenceEquals(command, successCommand)));
        }

        protected override void Update()
        {
            base.Update();
            if (isDone)
                return;
            gesture.maxSwipeDuration = maxSwipeDuration;
            gesture.minSwipeDistance = minSwipeDistance;
            gesture.requiredFingerCount = requiredFingerCount;
            gesture.requiredDirection = requiredDirection;
            ESwipeOutcome outcome = gesture.Step(Input.touches, Time.time, Screen.height);
            if (outcome == ESwipeOutcome.Success)
                Decide(AppUiTexts.GateSuccessTrigger, successCommand);
            else if (outcome == ESwipeOutcome.Failure)
                Decide(AppUiTexts.GateFailureTrigger, cancelCommand);
        }

        void Decide(string trigger, PopupCommand command)
        {
            if (animator != null)
                animator.SetTrigger(trigger);
            StartCoroutine(WaitAndInvoke(OutcomeDelay, command));
        }

        public IEnumerator WaitAndInvoke(float delay, PopupCommand command)
        {
            isDone = true;
            yield return new WaitForSeconds(delay);
            if (command != null && command.action != null)
                command.action();
        }
    }
}
