// Resource libraries: the language DLL files beside a program, read as data (never run) and parsed
// once into tables, then looked up by string number or by bitmap name.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/Bitmap.h"

class TResourceLibrary;
// A loaded library; 0 when none. Stale or foreign handles are refused, never followed.
using HMODULE = TResourceLibrary*;
using HINSTANCE = HMODULE;

constexpr unsigned RT_BITMAP = 2;
constexpr unsigned RT_STRING = 6;

// A bare file name is looked up in the folder of the running program, a name with '/' is used as
// given. 0 when the file is missing, is not a PE file with a resource section, or is malformed.
HMODULE LoadLibraryA(const std::string& fileName);
// The same for a file's bytes already in memory.
HMODULE LoadLibraryFromMemory(std::vector<uint8_t> bytes);
// False for a handle that is not loaded.
bool FreeLibrary(HMODULE module);

// String number id of the library's string tables, cut to bufferMax - 1 characters (not bytes):
// the result is the number of characters loaded, 0 when the string is absent or empty.
int LoadStringA(HMODULE module, unsigned id, std::string& text, int bufferMax);
// The same, written zero-terminated as UTF-8 into a buffer of bufferMax bytes: a text whose UTF-8
// form does not fit is cut further, at a character boundary.
int LoadStringA(HMODULE module, unsigned id, char* buffer, int bufferMax);

// The bitmap resource of that name (letter case ignored), decoded; empty when absent or malformed.
TBitmap LoadBitmap(HMODULE module, const std::string& name);
