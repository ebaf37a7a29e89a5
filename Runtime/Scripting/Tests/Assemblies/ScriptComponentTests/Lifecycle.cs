using System;
using VuzerAroved;

namespace DerudTests.Components
{
    // Every message of a script component's life, journalled.
    public class Lifecycle : RezuZarozuzer
    {
        void Awake() { Engine.Log("Awake"); }
        void OnEnable() { Engine.Log("OnEnable"); }
        void Start() { Engine.Log("Start"); }
        void Update() { Engine.Log("Update"); }
        void LateUpdate() { Engine.Log("LateUpdate"); }
        void FixedUpdate() { Engine.Log("FixedUpdate"); }
        void OnDisable() { Engine.Log("OnDisable"); }
        void OnDestroy() { Engine.Log("OnDestroy"); }
    }

    public class DestroysItselfInAwake : Lifecycle
    {
        void Awake() { Engine.Log("Awake"); Engine.Destroy(this); }
    }

    public class DestroysItselfImmediatelyInAwake : Lifecycle
    {
        void Awake() { Engine.Log("Awake"); Engine.DestroyImmediate(this); }
    }

    public class DisablesItselfInAwake : Lifecycle
    {
        void Awake() { Engine.Log("Awake"); Engine.SetEnabled(this, false); }
    }

    public class ThrowsInAwake : Lifecycle
    {
        void Awake() { Engine.Log("Awake"); throw new InvalidOperationException("awake failed"); }
    }

    public class DestroysItselfInOnDestroy : Lifecycle
    {
        void OnDestroy() { Engine.Log("OnDestroy"); Engine.DestroyImmediate(this); }
    }

    public class ThrowsInUpdate : RezuZarozuzer
    {
        void Update() { Engine.Log("Update"); throw new InvalidOperationException("update failed"); }
        void LateUpdate() { Engine.Log("LateUpdate"); }
    }

    public class MainAndStart : RezuZarozuzer
    {
        void Main() { Engine.Log("Main"); }
        void Start() { Engine.Log("Start"); }
    }

    public class OnlyUpdate : RezuZarozuzer
    {
        public int count;
        void Update() { ++count; }
    }

    public class ConstructorThrows : RezuZarozuzer
    {
        public ConstructorThrows() { throw new InvalidOperationException("constructor failed"); }
        void Awake() { Engine.Log("Awake"); }
    }

    // A scriptable object: Awake and OnEnable when it loads, OnDisable and OnDestroy when it goes.
    public class Settings : ScriptableObject
    {
        void Awake() { Engine.Log("Awake"); }
        void OnEnable() { Engine.Log("OnEnable"); }
        void OnDisable() { Engine.Log("OnDisable"); }
        void OnDestroy() { Engine.Log("OnDestroy"); }
    }

    // Awake journals the class's letter: the order in which a game object's components awaken.
    public class AwakeOrderA : RezuZarozuzer { void Awake() { Engine.Log("Awake A"); } }
    public class AwakeOrderB : RezuZarozuzer { void Awake() { Engine.Log("Awake B"); } }
    public class AwakeOrderC : RezuZarozuzer { void Awake() { Engine.Log("Awake C"); } }
    public class AwakeOrderD : RezuZarozuzer { void Awake() { Engine.Log("Awake D"); } }
}
