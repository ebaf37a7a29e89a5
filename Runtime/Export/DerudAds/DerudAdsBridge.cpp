#include "Runtime/Export/DerudAds/DerudAdsBridge.h"

namespace DerudAdsBridge
{
void RegisterNative() {}
void Init(const std::string&, bool, bool, const std::string&) {}
bool Show(const std::string&, const std::string&, const std::string&) { return false; }
bool CanShowAds(const std::string&) { return false; }
void SetLogLevel(int) {}
void SetCampaignDataURL(const std::string&) {}
}
