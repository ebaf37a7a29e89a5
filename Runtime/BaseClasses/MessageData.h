#pragma once

#include <cstdint>
#include <cstring>

#include "Runtime/Scripting/Types/ScriptingTypes.h"

class Object;

// Parameter classes of messages that are not engine objects (an engine object's parameter class
// is its class id). Only their numbers are fixed; the records behind 100004 .. 100010 belong to
// the subsystems that send them.
enum MessageParameterClass : int
{
    kMessageParameterNone = 0,
    kMessageParameterInt = 100000,
    kMessageParameterBool = 100001,
    kMessageParameterFloat = 100002,
    kMessageParameterScriptingObject = 100003,
    kMessageParameterCollision = 100004,
    kMessageParameterVelocityChange = 100005,
    kMessageParameterAnimatorMove = 100006,
    kMessageParameterCollision2D = 100007,
    kMessageParameterAudioMixerFloat = 100008,
    kMessageParameterAudioMixerSwitch = 100009,
    kMessageParameterCollider2DUpdate = 100010,
};

// The argument passed with a message. A default MessageData is all zero (no argument).
//
// `data` holds an int, a bool, the bits of a float, or an object / record pointer, according to
// `type`: pointer-sized, so that a pointer survives on 64-bit.
struct MessageData
{
    int32_t type = 0;
    intptr_t data = 0;
    ScriptingObject* scriptingObjectData = nullptr;

    MessageData() = default;

    void SetInt(int value, int parameterClass = kMessageParameterInt)
    {
        type = parameterClass;
        data = value;
    }
    int GetInt() const { return (int)data; }

    void SetBool(bool value)
    {
        type = kMessageParameterBool;
        data = value ? 1 : 0;
    }
    bool GetBool() const { return data != 0; }

    void SetFloat(float value)
    {
        type = kMessageParameterFloat;
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        data = (intptr_t)bits;
    }
    float GetFloat() const
    {
        uint32_t bits = (uint32_t)data;
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }

    // An engine object (parameterClass: its class id) or a record pointer (its parameter class).
    void SetPointer(const void* pointer, int parameterClass)
    {
        type = parameterClass;
        data = (intptr_t)pointer;
    }
    template<class T>
    T* GetPointer() const
    {
        return reinterpret_cast<T*>(data);
    }

    void SetScriptingObject(ScriptingObject* object)
    {
        type = kMessageParameterScriptingObject;
        scriptingObjectData = object;
    }
    ScriptingObject* GetScriptingObject() const { return scriptingObjectData; }
};
