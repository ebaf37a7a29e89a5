#pragma once

#include "Runtime/Scripting/ScriptingGUIStyleValue.h"

class GUIStyle;

// The copies between a native style and its stored form, which the script-field serializer
// reads and writes. They are installed with the serializer when the program starts (a static
// registration: files may be read before any module starts). The clip offset is not stored.
namespace IMGUI
{
void GUIStyleToStoredValue(const GUIStyle& style, script_serialization::GUIStyleValue& value);
void StoredValueToGUIStyle(const script_serialization::GUIStyleValue& value, GUIStyle& style);
}
