#include "bindings/GUIContentBindings.h"

#include <string>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

namespace
{
// The three fields of the script class, looked up once per class (the class can change only
// with a reload of the script assemblies, which makes a new class object).
struct ContentFields
{
    ScriptingClass* klass = nullptr;
    ScriptingField* text = nullptr;
    ScriptingField* image = nullptr;
    ScriptingField* tooltip = nullptr;
};

const ContentFields& FieldsOf(ScriptingClass* klass)
{
    static ContentFields fields;
    if (fields.klass != klass)
    {
        fields.klass = klass;
        fields.text = scripting_class_get_field_from_name(klass, "m_Text");
        fields.image = scripting_class_get_field_from_name(klass, "m_Image");
        fields.tooltip = scripting_class_get_field_from_name(klass, "m_Tooltip");
    }
    return fields;
}

// The script string's characters themselves, pinned while the content holds them: nothing is
// converted or copied for a control drawn every frame.
void BorrowString(ScriptingObject* content, ScriptingField* field, UTF16String& out)
{
    if (field == nullptr)
    {
        out.Clear();
        return;
    }
    out.BorrowString(static_cast<ScriptingString*>(scripting_object_get_ref_field(content, field)));
}
}

GUIContent& MonoGUIContentToTempNative(ScriptingObject* content, GUIContent& temp)
{
    if (content == nullptr)
    {
        ErrorString("GUIContent is null. Use GUIContent.none.");
        temp.m_Text.Clear();
        temp.m_Tooltip.Clear();
        temp.m_Image = PPtr<Texture>();
        return temp;
    }
    const ContentFields& fields = FieldsOf(scripting_object_get_class(content));
    BorrowString(content, fields.text, temp.m_Text);
    BorrowString(content, fields.tooltip, temp.m_Tooltip);
    ScriptingObject* image = fields.image != nullptr ? scripting_object_get_ref_field(content, fields.image) : nullptr;
    temp.m_Image = PPtr<Texture>(Scripting::GetInstanceIDFromScriptingWrapper(image));
    return temp;
}
