using System;

namespace VuzerAroved.Internal
{
    // Tells a compiler how to infer a method's result type (the rule's name); unread by the
    // player.
    [AttributeUsage(AttributeTargets.Method)]
    public class TypeInferenceRuleAttribute : Attribute
    {
        readonly string _rule;

        public TypeInferenceRuleAttribute(TypeInferenceRules rule) : this(rule.ToString())
        {
        }

        public TypeInferenceRuleAttribute(string rule)
        {
            _rule = rule;
        }

        public override string ToString()
        {
            return _rule;
        }
    }
}
