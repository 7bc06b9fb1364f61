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

namespace reprog {

constexpr int MessageCount = 1000;
// Entry i is message 1000 + i of the messages library; empty when the library does not hold it.
extern std::array<std::string, MessageCount> MessageTable;
extern HMODULE LangDll;
extern HMODULE MessDll;

// The MessageTable entries the window and the link threads show by name.
enum MessageEntry : int {
    MsgNoAnswer = 25,           // identification without a good answer, a failed write, a stopped run
    MsgNotFirmware = 49,        // the chosen file is not a firmware file
    MsgWrongDevice = 50,        // the file is not made for the identified device
    MsgProgramFailed = 63,
    MsgBadChecksum = 64,
    MsgByteMissing = 65,
    MsgProgrammed = 66,
    MsgPortOpenFailed = 95,     // a format with the port number
    MsgLanguageCaption = 99,
    MsgUsbLinkFailed = 137,
    MsgLogoHint = 142,
    MsgInitErrorCaption = 174,
    // The names of the device types.
    MsgDeviceType7 = 513,
    MsgDeviceType8 = 514,
    MsgDeviceType20 = 515,
    MsgDeviceType5and6 = 516,
    MsgDeviceType12 = 517,
    MsgDeviceType14 = 518,
    MsgDeviceType21 = 519,
    MsgDeviceType24 = 520,
    MsgDeviceType23 = 521,
    MsgDeviceType25 = 522,
    MsgDeviceType18 = 523,
    MsgDeviceType11 = 524,      // followed by the device's version
    MsgDeviceType9and10 = 525,
    MsgFileTypePrefix = 526,
    MsgLanguageChange = 527,
    MsgVersionStatus = 571,     // a format with the version and the date
};

void InitMessageTable();
void FreeMessageTable();

void LoadLanguage();
std::string ReadLanguageSetting();
void WriteLanguageSetting(const std::string& language);
// The setting that item index of the language list stands for, whatever text a library gave the
// item: 0 "English", 1 "Russian", 2 "Turkish"; "" for any other index.
std::string LanguageSettingOfItem(int index);
void LoadBrandLogo(TImage* image);
std::string HelpFileName();
void ExportUiTexts();

// MessageTable entry used as a printf-style format. The texts come from a library, so only the
// arguments given here are filled in, each only into a conversion of its kind.
std::string FormatMessage(int entry, const std::vector<FormatArg>& args);

}  // namespace reprog
