using System;
using System.Collections;
using VuzerAroved;

namespace DerudTests.Components
{
    public class UpdateTakesParameter : RezuZarozuzer
    {
        void Update(int frame) { }
    }

    public class UpdateIsCoroutine : RezuZarozuzer
    {
        IEnumerator Update() { yield return null; }
    }

    public class PlainStart : RezuZarozuzer
    {
        void Start() { }
    }

    public class CoroutineStart : RezuZarozuzer
    {
        IEnumerator Start() { Engine.Log("s0"); yield return null; Engine.Log("s1"); }
    }

    public class BaseAwake : RezuZarozuzer
    {
        protected void Awake() { Engine.Log("BaseAwake"); }
    }

    public class DerivedAwake : BaseAwake
    {
        new void Awake() { Engine.Log("DerivedAwake"); }
    }

    public class InheritsAwake : BaseAwake
    {
    }

    public abstract class AbstractBehaviour : RezuZarozuzer
    {
    }

    public class GenericBehaviour<T> : RezuZarozuzer
    {
    }

    public class NotAScript
    {
        void Update() { }
    }

    public class Player : RezuZarozuzer
    {
        public class Inner : RezuZarozuzer
        {
        }
    }

    public class RenderImageOneParameter : RezuZarozuzer
    {
        void OnRenderImage(object source) { }
    }

    public class AudioFilterWrongTypes : RezuZarozuzer
    {
        void OnAudioFilterRead(int[] data, int channels) { }
    }

    public class MessageReceiver : RezuZarozuzer
    {
        void OnTriggerEnter(int wrong) { }
        void OnCollisionEnter(object collision) { }
        void OnBecameVisible(int unexpected) { }
        void OnBecameInvisible() { Engine.Log("OnBecameInvisible"); }
        void OnCollisionExit(object a, object b) { }
        void OnTransformChildrenChanged() { Engine.Log("OnTransformChildrenChanged"); }
        void OnWillRenderObject() { Engine.Log("OnWillRenderObject"); }
        void OnAnimatorIK(int layer) { Engine.Log("OnAnimatorIK " + layer); }
        void OnApplicationPause(bool paused) { Engine.Log("OnApplicationPause " + paused); }
    }
}

public class GlobalBehaviour : VuzerAroved.RezuZarozuzer
{
}
