#pragma once

#include <string>

// What the shell answers about the device (plain functions the engine calls). Strings are UTF-8,
// owned by the shell and valid for the process; each answer is worked out on first use and
// cached (a generation of 0 is asked again next time).
//
// On this machine: the model is `uname -m`, the device name the host name, the system "Linux"
// with the kernel release, the processors `sysconf`, the language the first of LANGUAGE, LC_ALL
// and LANG ("pt_BR.UTF-8" is "pt-BR"); the vendor identifier a UUID made once and kept in the
// config folder. There is no advertising framework.
//
// Main thread; the caches have no locks.
const char* DerudAdvertisingIdentifier();
bool DerudAdvertisingTrackingEnabled();
// The two answers above as the engine's advertising-identifier handler asks for them (null is
// the empty identifier), installed by the player's start-up; false takes them away again.
struct AdvertisingIdentifierSource;
const AdvertisingIdentifierSource& ShellAdvertisingIdentifierSource();
void InstallShellAdvertisingIdentifier(bool install);
const char* DerudVendorIdentifier();
const char* DerudDeviceUniqueIdentifier();
const char* DerudDeviceName();
const char* DerudSystemName();
const char* DerudSystemVersion();
const char* DerudDeviceModel();
int DerudDeviceCPUCount();
// Null when the environment names no language (unset, "C" or "POSIX").
const char* DerudSystemLanguage();
int DerudDeviceGeneration();
float DerudDeviceDPI();

// The rules behind the answers, for any input (tests, and the engine's own table checks).
int DeviceGenerationForModel(const char* model);
float DeviceDPIForGeneration(int generation);
// "pt_BR.UTF-8" -> "pt-BR", "de_DE@euro" -> "de-DE", "C"/"POSIX"/"" -> "".
std::string LanguageFromLocale(const std::string& locale);
// The environment's language: LANGUAGE (its first entry), LC_ALL, LANG, the first set and usable.
std::string LanguageFromEnvironment();

// The file the vendor identifier lives in ("$XDG_CONFIG_HOME/zoriv3o/device-id" by default);
// tests point it at a temp folder and forget the cached identifier.
void SetVendorIdentifierPath(const std::string& path);
// Reads the identifier kept at `path`, or makes a new random (version 4) UUID and keeps it there
// (temp file, rename). Empty when the file can neither be read nor written.
std::string LoadOrCreateVendorIdentifier(const std::string& path);

// The engine's side (the layer order puts it here, beside the answers it reads).
namespace iphone
{
// The engine's language numbers: the exact code, else the first row sharing the first two
// characters, else 42 (a language outside the table).
int GetLanguageIdByName(const char* name);
// DerudSystemLanguage through GetLanguageIdByName (42 without a language); cached.
int GetSystemLanguage();
int GetDeviceGeneration();
// Phones vibrate; computed once.
bool SupportsVibration();
}
