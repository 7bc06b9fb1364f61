// Everything of the updater that depends on the user's language: the setting, the language
// libraries, the translation of the main window's texts, MessageTable, the logo and the help file
// name; and the UI-text export that numbers the texts the same way.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "common/SafeFormat.h"
#include "platform/win/Resources.h"

class TImage;

constexpr int MessageCount = 1000;
// Entry i is message 1000 + i of the messages library; empty when the library does not hold it.
extern std::array<std::string, MessageCount> MessageTable;
extern HMODULE LangDll;
extern HMODULE MessDll;

void InitMessageTable();
void FreeMessageTable();

void LoadLanguage();
std::string ReadLanguageSetting();
void WriteLanguageSetting(const std::string& language);
void LoadBrandLogo(TImage* image);
std::string HelpFileName();
void ExportUiTexts();

// MessageTable entry used as a printf-style format. The texts come from a library, so only the
// arguments given here are filled in, each only into a conversion of its kind.
std::string FormatMessage(int entry, const std::vector<FormatArg>& args);
