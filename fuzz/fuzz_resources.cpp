// A language library's file as the input: load it, then read strings and bitmaps as the language
// steps do.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/Resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HMODULE module = LoadLibraryFromMemory(std::vector<uint8_t>(data, data + size));
    if (!module) return 0;
    std::string text;
    for (unsigned id = 0; id < 40; ++id) LoadStringA(module, id, text, 100);
    for (unsigned id = 1000; id < 1040; ++id) LoadStringA(module, id, text, 150);
    char buffer[4 * 99 + 1];
    LoadStringA(module, 1, buffer, 100);
    for (const char* name : {"VELKR", "Tolvex", "logo"}) LoadBitmap(module, name);
    FreeLibrary(module);
    return 0;
}
