// An .INI file's text as the input: the values both programs' settings files, the port settings
// and the settings store are read for, and a write that must read back and leave the rest alone.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/base/IniText.h"

namespace {

struct TKey {
    const char* Section;
    const char* Ident;
};

const TKey Keys[] = {
    {"Lang", "Default"},       {"Port", "PortNumber"},   {"Ports", "COM1"},        {"Ports", "COM10"},
    {"Adapter", "Path"},       {"DeviceInterfaces", "{E6EF7DCD-1795-4A08-9FBF-AA78423C26F0}"},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const TIniText ini(std::string(reinterpret_cast<const char*>(data), size));
    std::string before[std::size(Keys)];
    for (size_t k = 0; k < std::size(Keys); ++k) before[k] = ini.Value(Keys[k].Section, Keys[k].Ident, "\n");

    // The language choice as Reprog writes it, read back from the text that would be saved.
    TIniText written = ini;
    written.SetValue("Lang", "Default", "Turkish");
    const TIniText saved(written.Text());
    if (saved.Value("Lang", "Default", "") != "Turkish") std::abort();
    for (size_t k = 1; k < std::size(Keys); ++k)
        if (saved.Value(Keys[k].Section, Keys[k].Ident, "\n") != before[k]) std::abort();
    return 0;
}
