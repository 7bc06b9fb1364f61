// A settings file's text as the input: the lines a load keeps, its model code and its image as the
// Load button converts them, without a window or a file.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "configurator/Main.h"
#include "platform/vcl/SysUtils.h"

using namespace relset47x;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TStringList lines;
    lines.SetText(std::string(reinterpret_cast<const char*>(data), size));
    while (lines.Count() > SettingsFileLines) lines.Delete(lines.Count() - 1);
    try {
        StrToInt(lines[SettingsImageSize]);
    } catch (const Exception&) {
    }
    try {
        const SettingsImage image = ImageFromLines(lines);
        if (image.size() != size_t(SettingsImageSize)) std::abort();
        // Every value is the integer its line says.
        for (int i = 0; i < SettingsImageSize; ++i)
            if (StrToInt(lines[i]) != image[i]) std::abort();
    } catch (const Exception&) {
    }
    return 0;
}
