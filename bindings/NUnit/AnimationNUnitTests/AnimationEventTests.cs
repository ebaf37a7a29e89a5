using System;
using System.Collections.Generic;
using System.Linq;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;

namespace AnimationNUnitTests
{
    // Records every event method it receives as "method:argument".
    public class EventReceiver : RezuZarozuzer
    {
        public static readonly List<string> Heard = new List<string>();

        void OnNothing() { Heard.Add("OnNothing"); }
        void OnFloat(float value) { Heard.Add("OnFloat:" + value); }
        void OnInt(int value) { Heard.Add("OnInt:" + value); }
        void OnString(string value) { Heard.Add("OnString:" + value); }
        void OnMode(WrapMode value) { Heard.Add("OnMode:" + value); }
        void OnObject(Transform value) { Heard.Add("OnObject:" + (value == null ? "null" : value.name)); }
        void OnCamera(Camera value) { Heard.Add("OnCamera"); }
        void OnTwo(int a, int b) { Heard.Add("OnTwo"); }
        void OnRecord(AnimationEvent value)
        {
            Heard.Add("OnRecord:" + value.isFiredByLegacy + ":" + value.isFiredByAnimator + ":" + value.animationState.name + ":" + value.intParameter);
        }
        void OnThrow() { Heard.Add("OnThrow"); throw new InvalidOperationException("thrown by the receiver"); }
    }

    // Removes the clip that is playing from inside its own event.
    public class ClipRemover : RezuZarozuzer
    {
        void OnRemove() { GetComponent<Animation>().RemoveClip("Slide"); EventReceiver.Heard.Add("OnRemove"); }
    }

    // Events as script code sets and reads them, and their receivers.
    [TestFixture]
    public class AnimationEventTests : AnimationFixture
    {
        [SetUp]
        public void ClearHeard()
        {
            EventReceiver.Heard.Clear();
        }

        static AnimationEvent Event(float time, string function)
        {
            AnimationEvent e = new AnimationEvent();
            e.time = time;
            e.functionName = function;
            return e;
        }

        [Test]
        public void EventsRoundTripSortedByTime()
        {
            AnimationClip clip = MakeClip("Clip");
            AnimationEvent late = Event(0.8f, "Late");
            late.stringParameter = "text";
            late.floatParameter = 1.5f;
            late.intParameter = 7;
            late.objectReferenceParameter = clip;
            late.messageOptions = SendMessageOptions.DontRequireReceiver;
            clip.AddEvent(late);
            clip.AddEvent(Event(0.2f, "Early"));
            AnimationEvent[] events = clip.events;
            NAssert.AreEqual(2, events.Length);
            NAssert.AreEqual("Early", events[0].functionName);
            NAssert.AreEqual("Late", events[1].functionName);
            NAssert.AreEqual("text", events[1].stringParameter);
            NAssert.AreEqual(1.5f, events[1].floatParameter);
            NAssert.AreEqual(7, events[1].intParameter);
            NAssert.AreEqual(clip, events[1].objectReferenceParameter);
            NAssert.AreEqual(SendMessageOptions.DontRequireReceiver, events[1].messageOptions);
            NAssert.IsFalse(events[1].isFiredByLegacy);
            NAssert.AreEqual(0.8f, clip.length, 1e-6f, "events count toward the range");
            AnimationState sender = null;
            string[] lines = Logged(() => sender = events[1].animationState);
            NAssert.IsNull(sender);
            NAssert.AreEqual(1, CountContaining(lines, "AnimationEvent was not fired by Animation component"), "only legacy events carry a state");
#pragma warning disable 618
            NAssert.AreEqual("text", events[1].data);
#pragma warning restore 618
        }

        [Test]
        public void OnlyAnimatorEventsCarryTheStateAndClipInformation()
        {
            AnimationEvent e = Event(0.5f, "Step");
            AnimatorStateInfo state = new AnimatorStateInfo();
            AnimatorClipInfo clip = new AnimatorClipInfo();
            string[] lines = Logged(() =>
            {
                state = e.animatorStateInfo;
                clip = e.animatorClipInfo;
            });
            NAssert.AreEqual(1, CountContaining(lines, "AnimationEvent was not fired by Animator component, you shouldn't use AnimationEvent.animatorStateInfo"));
            NAssert.AreEqual(1, CountContaining(lines, "AnimationEvent was not fired by Animator component, you shouldn't use AnimationEvent.animatorClipInfo"));
            NAssert.AreEqual(0, state.fullPathHash, "the stored value is returned anyway");
            NAssert.AreEqual(0f, clip.weight);
        }

        // 33 times the name's string hash plus the time's float hash, wrapping around in 32 bits.
        [TestCase("Step", 0.5f)]
        [TestCase("", 0f)]
        [TestCase("A rather long function name that wraps the multiplication", 12345.678f)]
        public void TheHashJoinsTheFunctionNameAndTheTime(string function, float time)
        {
            long expected = 33L * function.GetHashCode() + time.GetHashCode();
            NAssert.AreEqual((int)expected, Event(time, function).GetHash());
            NAssert.AreEqual(Event(time, function).GetHash(), Event(time, function).GetHash(), "equal events hash alike");
            NAssert.AreNotEqual(Event(time, function).GetHash(), Event(time + 1f, function).GetHash());
        }

        [Test]
        public void TheHashOfAnEventWithoutAFunctionNameThrows()
        {
            AnimationEvent e = Event(0.5f, null);
            NAssert.Throws<NullReferenceException>(() => e.GetHash());
        }

        [Test]
        public void SettingEventsWithANullElementRaisesAndKeepsTheEvents()
        {
            AnimationClip clip = MakeClip("Clip");
            clip.events = new[] { Event(0.1f, "A"), Event(0.2f, "B") };
            var e = NAssert.Throws<NullReferenceException>(() => clip.events = new[] { Event(0.3f, "C"), Event(0.4f, "D"), null });
            NAssert.AreEqual("Element 2 is null", e.Message);
            CollectionAssert.AreEqual(new[] { "A", "B" }, clip.events.Select(x => x.functionName).ToArray());
            clip.events = null;
            NAssert.AreEqual(0, clip.events.Length);
            NAssert.Throws<NullReferenceException>(() => clip.AddEvent(null));
        }

        // One event per receiver signature, fired by playing through it.
        [Test]
        public void ReceiversGetTheParameterTheirSignatureAsks()
        {
            EventReceiver receiver = (EventReceiver)Engine.AddScriptComponent(m_Puppet, typeof(EventReceiver));
            receiver.enabled = false;
            AnimationClip clip = MakeSlide("Slide", 0.0f, 1.0f, 1.0f);
            var fired = new List<AnimationEvent>();
            string[] names = { "OnNothing", "OnFloat", "OnInt", "OnString", "OnMode", "OnObject", "OnRecord", "OnThrow", "Missing" };
            for (int i = 0; i < names.Length; i++)
            {
                AnimationEvent e = Event(0.05f + 0.05f * i, names[i]);
                e.floatParameter = 2.5f;
                e.intParameter = 2;
                e.stringParameter = "hello";
                e.objectReferenceParameter = m_Puppet.transform;
                fired.Add(e);
            }
            clip.events = fired.ToArray();
            m_Animation.AddClip(clip, "Slide");
            m_Animation.Play("Slide");
            string[] lines = Logged(() => Advance(0.6));
            CollectionAssert.AreEqual(new[]
            {
                "OnNothing", "OnFloat:2.5", "OnInt:2", "OnString:hello", "OnMode:Loop", "OnObject:Puppet",
                "OnRecord:True:False:Slide:2", "OnThrow",
            }, EventReceiver.Heard, "a disabled receiver is called too");
            NAssert.AreEqual(1, CountContaining(lines, "thrown by the receiver"));
        }

        [Test]
        public void ReceiversThatCannotTakeTheEventAreRefusedWithTheMessage()
        {
            Engine.AddScriptComponent(m_Puppet, typeof(EventReceiver));
            AnimationClip clip = MakeSlide("Slide", 0.0f, 1.0f, 1.0f);
            AnimationEvent camera = Event(0.1f, "OnCamera");
            camera.objectReferenceParameter = m_Puppet.transform;
            clip.events = new[] { Event(0.05f, "OnTwo"), camera };
            m_Animation.AddClip(clip, "Slide");
            m_Animation.Play("Slide");
            string[] lines = Logged(() => Advance(0.2));
            NAssert.AreEqual(0, EventReceiver.Heard.Count);
            foreach (string method in new[] { "OnTwo", "OnCamera" })
            {
                string text = "Failed to call AnimationEvent " + method + " of class EventReceiver.\n" +
                              "The function must have either 0 or 1 parameters and the parameter can only be: string, float, int, enum, Object and AnimationEvent.";
                NAssert.AreEqual(1, CountContaining(lines, text), text);
            }
        }

        // The state that fires the event is removed by its receiver: the update goes on safely and
        // the state is gone afterwards.
        [Test]
        public void AReceiverMayRemoveTheClipThatFiresIt()
        {
            Engine.AddScriptComponent(m_Puppet, typeof(ClipRemover));
            AnimationClip clip = MakeSlide("Slide", 0.0f, 1.0f, 1.0f);
            clip.events = new[] { Event(0.1f, "OnRemove"), Event(0.12f, "OnRemove") };
            m_Animation.AddClip(clip, "Slide");
            m_Animation.Play("Slide");
            Advance(0.3);
            CollectionAssert.AreEqual(new[] { "OnRemove" }, EventReceiver.Heard);
            NAssert.IsNull(m_Animation["Slide"]);
            NAssert.IsFalse(m_Animation.isPlaying);
        }
    }
}
