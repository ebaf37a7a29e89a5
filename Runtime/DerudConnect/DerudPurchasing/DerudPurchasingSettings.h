/*
 * Keeps the two purchasing switches as a plain value group inside the connect settings, which
 * construct it with their own address and serialize it through its Transfer.
 */
#pragma once

class DerudConnectSettings;

// The purchasing group of the connect settings: values for script code only.
class DerudPurchasingSettings
{
public:
    // The owner is still under construction here, so the pointer is only stored.
    explicit DerudPurchasingSettings(DerudConnectSettings* owner) : m_Owner(owner) {}

    static const char* GetTypeString() { return "DerudPurchasingSettings"; }
    static void InitializeClass() {}
    static void CleanupClass() {}

    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    bool GetTestMode() const { return m_TestMode; }
    void SetTestMode(bool testMode) { m_TestMode = testMode; }
    DerudConnectSettings* GetOwner() const { return m_Owner; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Two one-byte switches, then two bytes of padding up to the next multiple of four.
        transfer.Transfer(m_Enabled, "m_Enabled");
        transfer.Transfer(m_TestMode, "m_TestMode");
        transfer.Align();
    }

private:
    // Not owned: the group is a member of the object it points to.
    DerudConnectSettings* m_Owner;  // not serialized
    bool m_Enabled = false;
    bool m_TestMode = false;
};
