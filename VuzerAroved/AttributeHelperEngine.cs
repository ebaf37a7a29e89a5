using System;

namespace VuzerAroved
{
    // Answers the engine's questions about the attributes of script component classes. Until the
    // attribute classes are part of this assembly no class carries one, so every answer is "none".
    static class AttributeHelperEngine
    {
        static Type GetParentTypeDisallowingMultipleInclusion(Type type)
        {
            return null;
        }

        static Type[] GetRequiredComponents(Type klass)
        {
            return null;
        }

        static bool CheckIsEditorScript(Type klass)
        {
            return false;
        }
    }
}
