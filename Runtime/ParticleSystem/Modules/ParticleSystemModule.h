#pragma once

// The switch every module of a particle system has; stored as "enabled" ("bool"), aligned.
// Each module names its own record's type after its class (its GetTypeString); the base names
// none, so that no module is stored under another's name.
class ParticleSystemModule
{
public:
    explicit ParticleSystemModule(bool enabled) : m_Enabled(enabled) {}
    virtual ~ParticleSystemModule() = default;

    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }

    template<class TransferFunction>
    void TransferBase(TransferFunction& transfer)
    {
        transfer.Transfer(m_Enabled, "enabled");
        transfer.Align();
    }

private:
    bool m_Enabled;
};
