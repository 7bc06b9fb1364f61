// The main window's languages: the language step of FormCreate, MessageTable, the UI-text export
// (Button1Click) and the formatting of library messages.
#include <string>

#include "configurator/Main.h"
#include "platform/vcl/IniFiles.h"
#include "platform/vcl/SysUtils.h"
#include "platform/vcl/UiTexts.h"
#include "platform/win/CodePage.h"

namespace relset47x {

namespace {

struct TLanguage {
    const char* Setting;
    const char* UiTexts;
    const char* Messages;
};

const TLanguage Languages[] = {
    {"English", "englng.dll", "engmess.dll"},
    {"Russian", "ruslng.dll", "rusmess.dll"},
    {"Turkish", "turklng.dll", "turkmess.dll"},
};

// A load takes at most 99 characters: the limit counts the terminating zero.
constexpr int LoadLimit = 100;
constexpr unsigned FirstMessageId = 1000;

// Every caption and text takes a number, filled or not; a list is numeric by its item 1 alone.
TUiTextRules LoadRules() { return {}; }

TUiTextRules ExportRules() {
    TUiTextRules rules;
    rules.PumpBeforeComboItems = true;
    return rules;
}

}  // namespace

void TMainForm::LoadLanguage() {
    const std::string setting =
        TIniFile(ChangeFileExt(Application->ExeName(), ".INI")).ReadString("Lang", "Default", "Error");
    const TLanguage* language = nullptr;
    for (const TLanguage& l : Languages)
        if (setting == l.Setting) language = &l;
    if (!language) return;   // the built-in texts stay, and every message stays empty

    LangDll = LoadLibraryA(language->UiTexts);
    MessDll = LoadLibraryA(language->Messages);

    unsigned id = 1;
    WalkUiTexts(LoadRules(), [&](const TUiText& text) {
        if (LoadStringA(LangDll, id, LangBuf, LoadLimit) != 0) text.Set(LangBuf);
        ++id;   // a missing string still uses its number
    });

    for (int i = 0; i < MessageCount; ++i)
        if (LoadStringA(MessDll, FirstMessageId + unsigned(i), MessBuf, LoadLimit) != 0) MessageTable[i] = MessBuf;
}

void TMainForm::Button1Click(TObject*) {
    Memo1->Lines().Clear();
    Memo2->Lines().Clear();
    std::vector<std::string> header, resource;
    CollectUiTextLines(ExportRules(), header, resource);
    // Filled in one step each: line by line, a shown memo would redraw thousands of times.
    Memo1->Lines().Assign(header);
    Memo2->Lines().Assign(resource);

    if (Application->MessageBox("Do you want to save existing files?", "System message",
                                MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const std::string folder = ExtractFilePath(Application->ExeName());
    const std::string headerFile = folder + "outf.h", resourceFile = folder + "outf.rc";
    CheckFileCreated(SaveCp1251(Memo1->Lines().Items(), headerFile), headerFile);
    CheckFileCreated(SaveCp1251(Memo2->Lines().Items(), resourceFile), resourceFile);
}

std::string TMainForm::FormatMessage(int entry, const std::vector<FormatArg>& args) const {
    return SafeFormat(MessageTable.at(size_t(entry)), args);
}

}  // namespace relset47x
