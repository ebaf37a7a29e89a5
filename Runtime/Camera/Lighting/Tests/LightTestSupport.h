#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"

namespace lighttest
{
// The object model with message ids assigned and the handlers installed, so lights hear their
// transforms move.
class ScopedLightingModel
{
public:
    ScopedLightingModel() : m_Model(Options()) { Derud::GameObject::InitializeMessageHandlers(); }

private:
    static ScopedObjectModel::Options Options()
    {
        ScopedObjectModel::Options options;
        options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
        return options;
    }
    ScopedObjectModel m_Model;
};
}
