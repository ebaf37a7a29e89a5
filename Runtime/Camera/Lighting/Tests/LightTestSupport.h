#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Math/ColorSpace.h"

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

// The project's colour space for one scope.
class ScopedColorSpace
{
public:
    explicit ScopedColorSpace(int colorSpace)
    {
        Current() = colorSpace;
        SetValidatedColorSpaceQuery(&Query);
        GetActiveColorSpace();
    }
    ~ScopedColorSpace()
    {
        Current() = kGammaColorSpace;
        GetActiveColorSpace();
        SetValidatedColorSpaceQuery(nullptr);
    }

private:
    static int& Current()
    {
        static int colorSpace = kGammaColorSpace;
        return colorSpace;
    }
    static bool Query(int& colorSpace)
    {
        colorSpace = Current();
        return true;
    }
};
}
