#include "PlatformDependent/iPhonePlayer/iPhoneNotificationsScripting.h"

#include <cstdint>
#include <vector>

#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
const char* const kInvalidKeyValueType = "Invalid key/value type.";
constexpr int kTypeInt64 = 0x0a;  // the runtime's code of System.Int64

ScriptingClass* Corlib(const char* nameSpace, const char* name)
{
    return scripting_class_from_name(scripting_get_corlib(), nameSpace, name);
}

struct ScriptClasses
{
    ScriptingClass* hashtable = Corlib("System.Collections", "Hashtable");
    ScriptingClass* arrayList = Corlib("System.Collections", "ArrayList");
    ScriptingClass* dictionary = Corlib("System.Collections", "IDictionary");
    ScriptingClass* list = Corlib("System.Collections", "IList");
    ScriptingClass* string = Corlib("System", "String");
    ScriptingClass* dateTime = Corlib("System", "DateTime");
    ScriptingClass* byte = Corlib("System", "Byte");
    ScriptingClass* boolean = Corlib("System", "Boolean");
    ScriptingClass* int32 = Corlib("System", "Int32");
    ScriptingClass* int64 = Corlib("System", "Int64");
    ScriptingClass* single = Corlib("System", "Single");
    ScriptingClass* doubleClass = Corlib("System", "Double");
};

// Looked up once the runtime runs; the corlib's classes live as long as the runtime.
const ScriptClasses& Classes()
{
    static const ScriptClasses classes;
    return classes;
}

// The method by name in the object's class and its bases, else by its explicit interface name.
ScriptingMethod FindMethod(ScriptingObject* object, const char* name, int argumentCount, const char* fallback)
{
    ScriptingClass* klass = scripting_object_get_class(object);
    ScriptingMethod method = scripting_class_get_method_from_name(klass, name, argumentCount);
    if (!method && fallback)
        method = scripting_class_get_method_from_name(klass, fallback, argumentCount);
    return method;
}

// Value types are called on their unboxed data, as the runtime expects.
ScriptingObject* Target(ScriptingObject* object)
{
    if (scripting_class_is_valuetype(scripting_object_get_class(object)))
        return static_cast<ScriptingObject*>(scripting_object_unbox(object));
    return object;
}

// Null for a missing method or a script exception.
ScriptingObject* Call(ScriptingObject* object, const char* name, const char* fallback, void** arguments = nullptr, int argumentCount = 0)
{
    if (!object)
        return nullptr;
    ScriptingMethod method = FindMethod(object, name, argumentCount, fallback);
    if (!method)
        return nullptr;
    ScriptingException* exception = nullptr;
    ScriptingObject* result = scripting_invoke_raw(method, Target(object), arguments, &exception);
    return exception ? nullptr : result;
}

bool IsInstance(ScriptingObject* object, ScriptingClass* klass)
{
    return klass && scripting_object_is_instance_of(object, klass);
}

template<typename T>
ScriptingObject* Box(ScriptingClass* klass, T value)
{
    return scripting_value_box(klass, &value);
}

template<typename T>
T Unbox(ScriptingObject* boxed)
{
    return *static_cast<T*>(scripting_object_unbox(boxed));
}

ScriptingObject* NewObject(ScriptingClass* klass)
{
    ScriptingObject* object = scripting_object_new(klass);
    ScriptingException* exception = nullptr;
    scripting_object_invoke_default_constructor(object, &exception);
    return exception ? nullptr : object;
}

void ArrayListAdd(ScriptingObject* list, ScriptingObject* element)
{
    void* arguments[] = {element};
    Call(list, "Add", nullptr, arguments, 1);
}

// DateTime(long ticks): found by its parameter's type, as a one-argument private constructor
// of another type sits beside it.
ScriptingMethod DateTimeTicksConstructor()
{
    static ScriptingMethod found = [] {
        std::vector<ScriptingMethod> methods;
        scripting_class_get_methods(Classes().dateTime, methods);
        for (ScriptingMethod m : methods)
            if (std::string(scripting_method_get_name(m)) == ".ctor" && scripting_method_get_argument_count(m) == 1 &&
                scripting_type_get_type(scripting_method_get_nth_argumenttype(m, 0)) == kTypeInt64)
                return m;
        return ScriptingMethod::Null;
    }();
    return found;
}

ScriptingObject* DateFromReferenceSeconds(double seconds)
{
    long long ticks = (long long)(seconds * 10000000.0) + kReferenceDateTicks;
    ScriptingMethod constructor = DateTimeTicksConstructor();
    if (!constructor)
        return nullptr;
    ScriptingObject* date = scripting_object_new(Classes().dateTime);
    void* arguments[] = {&ticks};
    ScriptingException* exception = nullptr;
    scripting_invoke_raw(constructor, Target(date), arguments, &exception);
    // Ticks outside the calendar's range: no date, and the pair is left out.
    return exception ? nullptr : date;
}

bool NumberToScript(const host::PlistValue& v, ScriptingObject*& out)
{
    const ScriptClasses& c = Classes();
    const bool integral = v.GetType() != host::PlistValue::kReal;
    int64_t i = v.GetType() == host::PlistValue::kBool && v.GetBool() ? 1 : 0;
    const bool hasInteger = v.GetType() == host::PlistValue::kBool || v.ToInteger(i);
    const double d = integral ? (double)i : v.GetReal();
    const char type = v.GetNumberType();
    // A real stored under an integer's type code that no 64-bit integer holds has no integer
    // value to box: the pair is left out, as a date outside the calendar is.
    if (!hasInteger && (type == 'c' || type == 'i' || type == 'q'))
    {
        out = nullptr;
        return true;
    }
    switch (type)
    {
        case 'c': out = Box<uint8_t>(c.boolean, i != 0 ? 1 : 0); break;
        case 'd': out = Box<double>(c.doubleClass, d); break;
        case 'f': out = Box<float>(c.single, (float)d); break;
        case 'i': out = Box<int32_t>(c.int32, (int32_t)i); break;
        case 'q': out = Box<int64_t>(c.int64, i); break;
        default: out = nullptr; break;
    }
    return true;
}

// get_Count with its explicit-interface fallback; -1 when the list has neither.
int ListCount(ScriptingObject* list)
{
    ScriptingObject* count = Call(list, "get_Count", "System.Collections.Generic.ICollection`1.get_Count");
    return count ? Unbox<int32_t>(count) : -1;
}

ScriptingObject* ListItem(ScriptingObject* list, int index)
{
    void* arguments[] = {&index};
    return Call(list, "get_Item", "System.Collections.Generic.IList`1.get_Item", arguments, 1);
}

// Calls `visit` with each element in enumeration order until it answers false; false then.
template<typename Visit>
bool Enumerate(ScriptingObject* enumerable, Visit visit)
{
    ScriptingObject* enumerator = Call(enumerable, "GetEnumerator", "System.Collections.Generic.IEnumerable`1.GetEnumerator");
    if (!enumerator)
        return true;
    for (;;)
    {
        ScriptingObject* more = Call(enumerator, "MoveNext", "System.Collections.IEnumerator.MoveNext");
        if (!more || !Unbox<uint8_t>(more))
            return true;
        if (!visit(Call(enumerator, "get_Current", "System.Collections.IEnumerator.get_Current")))
            return false;
    }
}

bool ListToId(ScriptingObject* list, host::PlistValue& out)
{
    const ScriptClasses& c = Classes();
    const int count = ListCount(list);
    if (count > 0)
    {
        ScriptingObject* first = ListItem(list, 0);
        if (first && scripting_object_get_class(first) == c.byte)
        {
            std::vector<uint8_t> bytes;
            bytes.reserve(count);
            const bool ok = Enumerate(list, [&](ScriptingObject* element) {
                if (!element || scripting_object_get_class(element) != c.byte)
                    return false;
                bytes.push_back(Unbox<uint8_t>(element));
                return true;
            });
            if (!ok)
                return false;
            out = host::PlistValue::Data(std::move(bytes));
            return true;
        }
    }
    host::PlistValue array = host::PlistValue::EmptyArray();
    std::vector<host::PlistValue> elements;
    const bool ok = Enumerate(list, [&](ScriptingObject* element) {
        host::PlistValue converted;
        if (!TryMonoToId(element, converted))
            return false;
        if (!converted.IsNone())
            elements.push_back(std::move(converted));
        return true;
    });
    if (!ok)
        return false;
    for (host::PlistValue& e : elements)
        array.Append(std::move(e));
    out = std::move(array);
    return true;
}

bool DateToId(ScriptingObject* date, host::PlistValue& out)
{
    ScriptingObject* universal = Call(date, "ToUniversalTime", nullptr);
    ScriptingObject* ticks = universal ? Call(universal, "get_Ticks", nullptr) : nullptr;
    if (!ticks)
        return false;
    out = host::PlistValue::Date((double)(Unbox<int64_t>(ticks) - kReferenceDateTicks) / 10000000.0);
    return true;
}
}

bool TryNSDictionaryToMono(const host::PlistValue* dictionary, ScriptingObject*& out)
{
    ScriptingObject* table = NewObject(Classes().hashtable);
    if (!table)
        return false;
    if (dictionary && dictionary->GetType() == host::PlistValue::kDict)
    {
        for (const auto& [key, value] : dictionary->GetDict())
        {
            ScriptingObject* converted = nullptr;
            if (!TryIdToMono(value, converted))
                return false;
            if (!converted)
                continue;
            void* arguments[] = {scripting_string_new(key.c_str(), (unsigned)key.size()), converted};
            Call(table, "Add", nullptr, arguments, 2);
        }
    }
    out = table;
    return true;
}

bool TryIdToMono(const host::PlistValue& value, ScriptingObject*& out)
{
    const ScriptClasses& c = Classes();
    switch (value.GetType())
    {
        case host::PlistValue::kDict: return TryNSDictionaryToMono(&value, out);
        case host::PlistValue::kArray:
        {
            ScriptingObject* list = NewObject(c.arrayList);
            if (!list)
                return false;
            for (const host::PlistValue& element : value.GetArray())
            {
                ScriptingObject* converted = nullptr;
                if (!TryIdToMono(element, converted))
                    return false;
                if (converted)
                    ArrayListAdd(list, converted);
            }
            out = list;
            return true;
        }
        case host::PlistValue::kString:
            out = scripting_string_new(value.GetString().c_str(), (unsigned)value.GetString().size());
            return true;
        case host::PlistValue::kData:
        {
            ScriptingObject* list = NewObject(c.arrayList);
            if (!list)
                return false;
            for (uint8_t b : value.GetData())
                ArrayListAdd(list, Box<uint8_t>(c.byte, b));
            out = list;
            return true;
        }
        case host::PlistValue::kDate: out = DateFromReferenceSeconds(value.GetDateSeconds()); return true;
        case host::PlistValue::kInteger:
        case host::PlistValue::kReal:
        case host::PlistValue::kBool: return NumberToScript(value, out);
        default: return false;
    }
}

bool TryMonoToNSDictionary(ScriptingObject* dictionary, host::PlistValue& out)
{
    if (!dictionary)
    {
        out = host::PlistValue();
        return true;
    }
    const ScriptClasses& c = Classes();
    host::PlistValue result = host::PlistValue::EmptyDict();
    ScriptingObject* enumerator = Call(dictionary, "GetEnumerator", nullptr);
    while (enumerator)
    {
        ScriptingObject* more = Call(enumerator, "MoveNext", "System.Collections.IEnumerator.MoveNext");
        if (!more || !Unbox<uint8_t>(more))
            break;
        ScriptingObject* key = Call(enumerator, "get_Key", "System.Collections.IDictionaryEnumerator.get_Key");
        if (!key || scripting_object_get_class(key) != c.string)
            return false;
        host::PlistValue converted;
        if (!TryMonoToId(Call(enumerator, "get_Value", "System.Collections.IDictionaryEnumerator.get_Value"), converted))
            return false;
        if (!converted.IsNone())
            result.Set(ScriptingStringToNSString(static_cast<ScriptingString*>(key)), std::move(converted));
    }
    out = std::move(result);
    return true;
}

bool TryMonoToId(ScriptingObject* value, host::PlistValue& out)
{
    if (!value)
    {
        out = host::PlistValue();
        return true;
    }
    const ScriptClasses& c = Classes();
    if (IsInstance(value, c.dictionary))
        return TryMonoToNSDictionary(value, out);
    if (IsInstance(value, c.list))
        return ListToId(value, out);
    ScriptingClass* klass = scripting_object_get_class(value);
    if (klass == c.string)
        out = host::PlistValue::String(ScriptingStringToNSString(static_cast<ScriptingString*>(value)));
    else if (klass == c.dateTime)
        return DateToId(value, out);
    else if (klass == c.int32)
        out = host::PlistValue::Number((int64_t)Unbox<int32_t>(value), 'i');
    else if (klass == c.int64)
        out = host::PlistValue::Number(Unbox<int64_t>(value), 'q');
    else if (klass == c.single)
        out = host::PlistValue::Number((double)Unbox<float>(value), 'f');
    else if (klass == c.doubleClass)
        out = host::PlistValue::Number(Unbox<double>(value), 'd');
    else if (klass == c.boolean)
        out = host::PlistValue::Bool(Unbox<uint8_t>(value) != 0);
    else
        return false;
    return true;
}

ScriptingObject* NSDictionaryToMono(const host::PlistValue* dictionary)
{
    ScriptingObject* out = nullptr;
    if (!TryNSDictionaryToMono(dictionary, out))
    {
        Scripting::RaiseMonoException("%s", kInvalidKeyValueType);
        return nullptr;
    }
    return out;
}

ScriptingObject* IdToMono(const host::PlistValue& value)
{
    ScriptingObject* out = nullptr;
    if (!TryIdToMono(value, out))
    {
        Scripting::RaiseMonoException("%s", kInvalidKeyValueType);
        return nullptr;
    }
    return out;
}

bool MonoToNSDictionary(ScriptingObject* dictionary, host::PlistValue& out)
{
    if (TryMonoToNSDictionary(dictionary, out))
        return true;
    Scripting::RaiseMonoException("%s", kInvalidKeyValueType);
    return false;
}

bool MonoToId(ScriptingObject* value, host::PlistValue& out)
{
    if (TryMonoToId(value, out))
        return true;
    Scripting::RaiseMonoException("%s", kInvalidKeyValueType);
    return false;
}

std::string ScriptingStringToNSString(ScriptingString* string)
{
    return string ? scripting_cpp_string_for(string) : std::string();
}
