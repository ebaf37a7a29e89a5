#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Classes/Derud/PlatformGlue.h"

// The one-time hardware statistics report: at the graphics start of the first run that allows
// analytics and is driven by a person, a form body describing the device, its graphics and the
// build is posted to the statistics address, and the global preference "StatsDone" remembers it
// (set before the send: a failed send is never retried). The reply is never read.
//
// On this machine the statistics address is a build setting, empty by default: then nothing is
// sent and "StatsDone" stays unset. The request is one of the engine's web requests
// (WWW::Create), unless another sender is installed.
//
// Main thread, during start-up and clean-up.

extern const char* const kHardwareReportDoneKey;   // "StatsDone"

// What the report is made of, collected from the engine (CollectHardwareReport) or given by tests.
struct HardwareReport
{
    bool humanControlling = false;
    bool submitAnalytics = false;
    std::string os, cpu, gfxName, gfxVendor, gfxVersion, gfxDriver;
    int shaderLevel = 0;
    bool hasGfxDevice = false;
    int gfxApi = 0;
    uint32_t textureBits = 1, renderTargetBits = 1, featureBits = 1, flags = 0;
    int cpuCount = 0, cpuFrequency = 0, ramMB = 0, vramMB = 0;
    unsigned screenWidth = 0, screenHeight = 0;
    int dpi = 0;
    int platform = 8;
    std::string uniqueIdentifier, appId, model, engineVersion = "5.3.4v1", build, projectId;
};

HardwareReport CollectHardwareReport();

// `text` with spaces as "+" and reserved or non-printing bytes as "%xx" (lower-case hex).
std::string EscapeFieldString(const std::string& text);
// The version with the driver text and the one character before it cut out, when the driver
// text is not empty and first occurs at position 2 or later.
std::string TrimDriverFromVersion(const std::string& version, const std::string& driver);
// Writes the MD5 digest of the bytes into `out` (16 bytes); always true.
bool ComputeMD5Hash(const void* bytes, size_t length, uint8_t out[16]);
// The form body, pairs in the report's order ("os=..." first).
std::string BuildHardwareReportBody(const HardwareReport& report);

// The engine's web request for the report (WWW::Create, no cache, CRC or other options), held
// until the returned object goes; null when no request could be made.
std::shared_ptr<void> SendHardwareReportWithWWW(const std::string& url, const std::string& body, const PlatformDictionary& headers);

class HardwareInfoReporter
{
public:
    // Starts a POST of `body` with `headers`; the returned object is the request, kept until
    // Shutdown (null: nothing was started).
    typedef std::function<std::shared_ptr<void>(const std::string& url, const std::string& body, const PlatformDictionary& headers)> Sender;

    static HardwareInfoReporter& Instance();

    void ReportHardwareInfo();
    // The gate first, then "StatsDone", then `collect` and the send: nothing is collected for a
    // report that is not due, and an interrupted one is not tried again.
    void Report(bool humanControlling, bool submitAnalytics, const std::function<HardwareReport()>& collect);
    void Report(const HardwareReport& report)
    {
        Report(report.humanControlling, report.submitAnalytics, [&report] { return report; });
    }
    void Shutdown() { m_Request.reset(); }

    // "https://<host>/HWStats.cgi" of the build setting, or "" (nothing is sent).
    void SetURL(const std::string& url) { m_URL = url; }
    const std::string& GetURL() const { return m_URL; }
    // Null puts the engine's web requests back.
    void SetSender(Sender sender);
    bool HasRequest() const { return m_Request != nullptr; }

private:
    HardwareInfoReporter();
    std::string m_URL;
    Sender m_Sender;
    std::shared_ptr<void> m_Request;
};
