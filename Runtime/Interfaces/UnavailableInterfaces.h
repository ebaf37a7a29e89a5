#pragma once

// Interfaces of features this player does not have. The getters always return null, so every
// caller skips the feature; nothing can set them.
class IApplication
{
public:
    virtual ~IApplication() = default;
};

class IClusterRenderer
{
public:
    virtual ~IClusterRenderer() = default;
};

IApplication* GetIApplication();
IClusterRenderer* GetIClusterRenderer();
