/*
 * Builds and sends a one-time form post about the device, its graphics and the build. The reporter
 * checks its gate, marks the report as done, then calls the collector, turns the collected struct
 * into a body and gives that to the sender. The collector checks the same two conditions itself
 * and returns early with defaults when either fails. The reporter keeps the sender's returned
 * object, so the request is held until shutdown or until another report replaces it.
 */
#include "Classes/Derud/HardwareInfoReporter.h"

#include <openssl/evp.h>

#include <cstdio>
#include <cstring>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Export/WWW.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/GlobalPreferences.h"
#include "Runtime/Utilities/Word.h"

const char* const kHardwareReportDoneKey = "StatsDone";

namespace
{
// Hashed with the device's values so the service can tell its own players' reports.
constexpr char kReportSalt[] = "zoriv3o-hardware-stats-salt!";
// sizeof counts the terminating zero, hence the minus one; the hash below takes the text without
// it.
static_assert(sizeof(kReportSalt) - 1 == 28, "the salt is 28 characters");

template<typename T>
T* Manager(int slot)
{
    return dynamic_pptr_cast<T>(GetManagerPtrFromContext(slot));
}

std::string Number(long long value) { return std::to_string(value); }
}

std::string EscapeFieldString(const std::string& text)
{
    static const char kReserved[] = "!\"#%&'+/:;<=>?@\\";
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
    {
        // Going through unsigned char keeps bytes above 0x7F from turning negative, which would
        // break both the range test and the kHex index. The two UTF-8 bytes C3 A9 come out as
        // "%c3%a9".
        const unsigned char b = (unsigned char)c;
        if (b == ' ')
            out += '+';
        else if (b < 0x21 || b > 0x7E || std::strchr(kReserved, (int)b) != nullptr)
        {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
        else
            out += c;
    }
    return out;
}

std::string TrimDriverFromVersion(const std::string& version, const std::string& driver)
{
    if (driver.empty())
        return version;
    // With version "4.5 drv 39" and driver "drv 39" the match is at 4, so 7 characters go from
    // position 3 (the space and the driver text) and "4.5" is left.
    const size_t at = version.find(driver);
    // A match at 0 has no character before it to remove, and a match at 1 would leave nothing in
    // front of the driver text; both keep the version whole.
    if (at == std::string::npos || at < 2)
        return version;
    std::string trimmed = version;
    trimmed.erase(at - 1, driver.size() + 1);
    return trimmed;
}

bool ComputeMD5Hash(const void* bytes, size_t length, uint8_t out[16])
{
    unsigned size = 16;
    EVP_Digest(bytes, length, out, &size, EVP_md5(), nullptr);
    return true;
}

std::string BuildHardwareReportBody(const HardwareReport& r)
{
    const std::string version = TrimDriverFromVersion(r.gfxVersion, r.gfxDriver);
    // The hash covers the raw values, before any escaping, joined without separators in this
    // order, with the trimmed version last. A receiver that recomputes it needs the same order and
    // the same trimming, so a change here changes the hash for the same device.
    const std::string hashed = kReportSalt + r.uniqueIdentifier + r.os + r.cpu + r.gfxName + r.gfxVendor + version;
    uint8_t digest[16];
    ComputeMD5Hash(hashed.data(), hashed.size(), digest);
    char screen[64];
    // Two ten-digit numbers and " x " take 23 characters, well inside the buffer. A 1920 by 1080
    // screen is sent as "screen=1920+x+1080" once the spaces are escaped.
    std::snprintf(screen, sizeof screen, "%u x %u", r.screenWidth, r.screenHeight);

    std::string body;
    // Puts "&" before each pair but the first, so the pairs can be optional without leaving a
    // stray separator. It adds the value as given: escaping is up to the caller.
    auto add = [&body](const char* name, const std::string& value) {
        if (!body.empty())
            body += '&';
        body += name;
        body += '=';
        body += value;
    };
    add("os", EscapeFieldString(r.os));
    add("cpu", EscapeFieldString(r.cpu));
    add("gfxname", EscapeFieldString(r.gfxName));
    add("gfxvendor", EscapeFieldString(r.gfxVendor));
    add("gfxversion", EscapeFieldString(version));
    add("gfxdriver", EscapeFieldString(r.gfxDriver));
    add("gfxshader", Number(r.shaderLevel));
    // Left out altogether without a device, since the 0 that gfxApi then holds would read like a
    // real renderer number.
    if (r.hasGfxDevice)
        add("gfxapi", Number(r.gfxApi));
    add("gfxtex", Number(r.textureBits));
    add("gfxrt", Number(r.renderTargetBits));
    add("gfxflags", Number(r.featureBits));
    add("cpucount", Number(r.cpuCount));
    add("cpufreq", Number(r.cpuFrequency));
    add("ram", Number(r.ramMB));
    add("vram", Number(r.vramMB));
    add("screen", EscapeFieldString(screen));
    add("dpi", Number(r.dpi));
    add("platform", Number(r.platform));
    add("flags", Number(r.flags));
    add("hash", BytesToHexString(digest, sizeof digest));
    add("appId", EscapeFieldString(r.appId));
    add("uuid", r.uniqueIdentifier);
    add("model", r.model);
    add("derud", r.engineVersion);
    add("build", r.build);
    if (!r.projectId.empty())
        add("projectId", r.projectId);
    return body;
}

HardwareReport CollectHardwareReport()
{
    HardwareReport r;
    r.humanControlling = IsHumanControllingUs();
    const PlayerSettings* player = Manager<PlayerSettings>(ManagerContext::kPlayerSettings);
    const BuildSettings* build = Manager<BuildSettings>(ManagerContext::kBuildSettings);
    // A missing settings manager counts as no consent, so the report is not sent in that case.
    r.submitAnalytics = player && player->GetSubmitAnalytics();
    if (!r.humanControlling || !r.submitAnalytics)
        return r;   // nothing more is needed: no report

    const GraphicsCaps& caps = GetGraphicsCaps();
    r.os = systeminfo::GetOperatingSystem();
    r.cpu = systeminfo::GetProcessorType();
    r.gfxName = caps.rendererString;
    r.gfxVendor = caps.vendorString;
    r.gfxVersion = caps.fixedVersionString;
    r.gfxDriver = caps.driverVersionString;
    r.shaderLevel = caps.shaderCaps;
    r.hasGfxDevice = IsGfxDevice();
    // The device is asked for its renderer only after the check that there is one.
    r.gfxApi = r.hasGfxDevice ? (int)GetGfxDevice().GetRenderer() : 0;

    const auto texture = [&caps](int format) { return format < (int)(sizeof caps.supportsTextureFormat) && caps.supportsTextureFormat[format]; };
    // The position in this list, not the format number, decides the bit. Reordering or inserting
    // entries would change the meaning of the reported number.
    const int textureFormats[] = {12, 33, 34, 36, 47, 57, 20, 17, 18};
    // Bit 0 is already set by the field's default of 1, so the nine formats use bits 1 to 9. With
    // just the first and fourth supported (12 and 36) the result is 1 + 2 + 16 = 19.
    for (int i = 0; i < 9; ++i)
        r.textureBits |= texture(textureFormats[i]) ? 2u << i : 0u;
    const int targetFormats[] = {1, 3, 2, 11, 8, 14, 13};
    // Same scheme with seven formats in bits 1 to 7; all of them supported gives 255.
    for (int i = 0; i < 7; ++i)
        r.renderTargetBits |= caps.supportsRenderTextureFormat[targetFormats[i]] ? 2u << i : 0u;
    // Capability C: layered rendering from the vertex stage; E: min/max blending; F: multisampling.
    const bool features[] = {caps.npot == 2,
                             caps.hasComputeShaders,
                             caps.hasInstancing,
                             caps.SupportsRenderToCubemap(),
                             caps.hasShadowSamplers,
                             caps.hasSparseTextures != 0,
                             caps.hasVertexHalfFloat,
                             caps.hasRenderTargetArrayIndexFromVertexShader,
                             caps.hasSRGBReadWrite,
                             caps.hasBlendMinMax,
                             caps.hasMultiSample,
                             caps.hasTimerQuery,
                             caps.has3DTexture};
    // The thirteen features use bits 1 to 13 in array order, above the preset bit 0: compute
    // shaders, at index 1, add 4. A new feature belongs at the end, with the loop bound raised, so
    // that the existing bits keep their places.
    for (int i = 0; i < 13; ++i)
        r.featureBits |= features[i] ? 2u << i : 0u;
    // The two build flags behind 1/2 and 8: pro features and the advanced licence. No processor
    // feature flag is set on this platform: 64 + 2048 from the processor part.
    r.flags = (build && build->hasProFeatures ? 2u : 1u) | (build && build->hasAdvancedLicense ? 0u : 8u) | 64u | 2048u |
              (caps.hasNativeDepthTexture ? 1u << 24 : 0u) | (caps.hasNativeShadowMap ? 1u << 25 : 0u) | (1u << 30);

    r.cpuCount = systeminfo::GetProcessorCount();
    r.cpuFrequency = systeminfo::GetProcessorFrequencyMHz();
    r.ramMB = systeminfo::GetPhysicalMemoryMB();
    r.vramMB = (int)caps.videoMemoryMB;
    // Without a screen manager the size and dpi stay 0, and the body says "0 x 0" (escaped).
    if (const ScreenManager* screen = GetScreenManagerPtr())
    {
        r.screenWidth = (unsigned)screen->GetWidth();
        r.screenHeight = (unsigned)screen->GetHeight();
        r.dpi = (int)screen->GetDPI();
    }
    r.platform = systeminfo::GetRuntimePlatform();
    r.uniqueIdentifier = systeminfo::GetDeviceUniqueIdentifier();
    r.appId = player ? player->bundleIdentifier.c_str() : "";
    r.model = systeminfo::GetDeviceModel();
    r.build = build ? build->m_Version.c_str() : "";
    r.projectId = player ? player->cloudProjectId.c_str() : "";
    return r;
}

HardwareInfoReporter& HardwareInfoReporter::Instance()
{
    // Built on the first call, so the default URL and sender are in place before anyone can change
    // them.
    static HardwareInfoReporter reporter;
    return reporter;
}

std::shared_ptr<void> SendHardwareReportWithWWW(const std::string& url, const std::string& body, const PlatformDictionary& headers)
{
    std::string lines;
    // Gives one "Name: value" line per header, each ended by CR LF, as HTTP headers are written.
    for (const auto& [name, value] : headers)
        lines += name + ": " + value + "\r\n";
    WWW* request = WWW::Create(url.c_str(), body.data(), body.size(), lines.c_str(), false, false, Hash128(), 0);
    if (request == nullptr)
        return nullptr;
    // The request is given up through Release() rather than delete, and the cast is needed because
    // the holder knows it only as void*. Dropping the last reference is what releases it.
    return std::shared_ptr<void>(request, [](void* held) { static_cast<WWW*>(held)->Release(); });
}

HardwareInfoReporter::HardwareInfoReporter() : m_URL(DERUD_HARDWARE_REPORT_URL), m_Sender(&SendHardwareReportWithWWW) {}

void HardwareInfoReporter::SetSender(Sender sender)
{
    // m_Sender is therefore never empty, and Report can call it without a check.
    m_Sender = sender ? std::move(sender) : Sender(&SendHardwareReportWithWWW);
}

void HardwareInfoReporter::ReportHardwareInfo()
{
    const PlayerSettings* player = Manager<PlayerSettings>(ManagerContext::kPlayerSettings);
    // The collector is passed as a function, not called here, so a player that has already
    // reported does not query the hardware again at each start.
    Report(IsHumanControllingUs(), player && player->GetSubmitAnalytics(), &CollectHardwareReport);
}

void HardwareInfoReporter::Report(bool humanControlling, bool submitAnalytics, const std::function<HardwareReport()>& collect)
{
    if (!humanControlling || !submitAnalytics || GetGlobalBoolPreference(kHardwareReportDoneKey, false))
        return;
    // No statistics address: as if the report was never due.
    if (m_URL.empty())
        return;
    // Set after the address check, so a build without an address keeps its report due, and before
    // collecting, so a crash in there cannot repeat at the next start.
    SetGlobalBoolPreference(kHardwareReportDoneKey, true);
    const std::string body = BuildHardwareReportBody(collect());
    PlatformDictionary headers;
    headers["Content-Type"] = "application/x-www-form-urlencoded";
    // Assigning drops a request still held from an earlier report; a null result leaves
    // HasRequest() false.
    m_Request = m_Sender(m_URL, body, headers);
}
