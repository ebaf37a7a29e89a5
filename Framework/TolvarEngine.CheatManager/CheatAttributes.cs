using System;

namespace TolvarEngine
{
    // Turns a static method or property into a cheat of the developer console (one cheat per
    // attribute). With Validation set, the member instead decides whether the cheat of the same
    // category and title is offered.
    [AttributeUsage(AttributeTargets.Method | AttributeTargets.Property, AllowMultiple = true, Inherited = true)]
    public class CheatAttribute : Attribute
    {
        readonly string category = string.Empty;
        readonly string title = string.Empty;
        readonly bool validation;

        public CheatAttribute(string category, string title, bool validation)
        {
            this.category = category ?? string.Empty;
            this.title = title ?? string.Empty;
            this.validation = validation;
        }

        public string Category { get { return category; } }
        public string Title { get { return title; } }
        public bool Validation { get { return validation; } }
    }

    // A shortcut: the key, pressed while both modifier keys are held, runs a parameterless
    // method cheat.
    [AttributeUsage(AttributeTargets.Method | AttributeTargets.Property, AllowMultiple = true, Inherited = true)]
    public class CheatKeyCodeAttribute : CheatAttribute
    {
        readonly VuzerAroved.KeyCode key;

        public CheatKeyCodeAttribute(string category, string title, VuzerAroved.KeyCode key) : base(category, title, false) { this.key = key; }
        public CheatKeyCodeAttribute(string category, string title, bool validation) : base(category, title, validation) { key = VuzerAroved.KeyCode.None; }

        public VuzerAroved.KeyCode Key { get { return key; } }
    }

    // The range the displays give numeric arguments.
    [AttributeUsage(AttributeTargets.Method | AttributeTargets.Property, AllowMultiple = true, Inherited = true)]
    public class CheatSliderAttribute : CheatAttribute
    {
        readonly float minSlider;
        readonly float maxSlider;
        readonly float defaultValue;

        public CheatSliderAttribute(string category, string title, float minSlider, float maxSlider, float defaultValue) : base(category, title, false)
        {
            this.minSlider = minSlider;
            this.maxSlider = maxSlider;
            this.defaultValue = defaultValue;
        }

        public CheatSliderAttribute(string category, string title, bool validation) : base(category, title, validation) { }

        public float MinSlider { get { return minSlider; } }
        public float MaxSlider { get { return maxSlider; } }
        public float DefaultValue { get { return defaultValue; } }
    }

    // What the console displays implement.
    public interface IDisplayCheat
    {
        void SetContent(System.Collections.Generic.List<MethodCheat> cheats);
        void HideContent();
        void ShowContent();
    }
}
