#pragma once

// The networking manager's interface. Its class initialisation stores the pointer; nothing in the
// engine core reads it, so there is no getter.
class INetwork
{
public:
    virtual ~INetwork() = default;
};

void SetINetwork(INetwork* module);
