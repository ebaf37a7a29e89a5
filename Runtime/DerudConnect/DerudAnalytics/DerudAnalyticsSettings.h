/*
 * Keeps the analytics switches and test URLs as a plain value group inside the connect settings,
 * which construct it with a pointer to themselves and pass their serialization on to its Transfer.
 * The setters store what they are given without checks.
 */
#pragma once

#include "Runtime/Containers/DerudString.h"

class DerudConnectSettings;

// The analytics group of the connect settings: values for script code only; no engine code starts
// an analytics service from them.
class DerudAnalyticsSettings
{
public:
    // Runs while the owner is still being constructed, so it may store the pointer but must not
    // use the object behind it.
    explicit DerudAnalyticsSettings(DerudConnectSettings* owner) : m_Owner(owner) {}

    static const char* GetTypeString() { return "DerudAnalyticsSettings"; }
    static void InitializeClass() {}
    static void CleanupClass() {}

    // The switches back to their defaults; the URLs stay.
    void ResetSwitches()
    {
        // These values repeat the member initializers below; change both together, or a reset
        // group will differ from a new one.
        m_Enabled = false;
        m_InitializeOnStartup = true;
        m_TestMode = false;
    }

    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    bool GetInitializeOnStartup() const { return m_InitializeOnStartup; }
    void SetInitializeOnStartup(bool value) { m_InitializeOnStartup = value; }
    bool GetTestMode() const { return m_TestMode; }
    void SetTestMode(bool testMode) { m_TestMode = testMode; }
    const DerudStr& GetTestEventUrl() const { return m_TestEventUrl; }
    void SetTestEventUrl(const DerudStr& url) { m_TestEventUrl = url; }
    const DerudStr& GetTestConfigUrl() const { return m_TestConfigUrl; }
    void SetTestConfigUrl(const DerudStr& url) { m_TestConfigUrl = url; }
    DerudConnectSettings* GetOwner() const { return m_Owner; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The names and their order form the stored layout. The three switches take one byte each,
        // so Align adds one byte before the first URL.
        transfer.Transfer(m_Enabled, "m_Enabled");
        transfer.Transfer(m_InitializeOnStartup, "m_InitializeOnStartup");
        transfer.Transfer(m_TestMode, "m_TestMode");
        transfer.Align();
        transfer.Transfer(m_TestEventUrl, "m_TestEventUrl");
        // A string can end at any byte, hence an Align after each URL.
        transfer.Align();
        transfer.Transfer(m_TestConfigUrl, "m_TestConfigUrl");
        transfer.Align();
    }

private:
    // A read leaves it as the constructor set it.
    DerudConnectSettings* m_Owner;  // not serialized
    bool m_Enabled = false;
    bool m_InitializeOnStartup = true;
    bool m_TestMode = false;
    DerudStr m_TestEventUrl;
    DerudStr m_TestConfigUrl;
};
