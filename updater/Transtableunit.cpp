/*
 * Reads the language setting from the INI file beside the executable and matches it to one row of
 * the language table; that row names the UI-text and message libraries, the logo bitmap and the
 * help file suffix. LoadLanguage numbers the main window's texts from 1 in the order WalkUiTexts
 * visits them under LoadRules, and fills MessageTable from message ids 1000 on. ExportUiTexts
 * walks the same texts under ExportRules, so the header and resource lists it writes use the same
 * numbering. A setting that matches no row loads no UI-text library and leaves the window's texts
 * as they are.
 */
#include "updater/Transtableunit.h"

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/IniFiles.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/SysUtils.h"
#include "platform/vcl/UiTexts.h"
#include "platform/win/CodePage.h"

namespace reprog {

std::array<std::string, MessageCount> MessageTable;
HMODULE LangDll = nullptr;
HMODULE MessDll = nullptr;

namespace {

// One row per supported setting: the exact text stored in the INI file, the two libraries
// LoadLanguage opens, the bitmap resource looked up in the messages library, and the suffix added
// to the executable's base name for the help file.
struct TLanguage {
    const char* Setting;
    const char* UiTexts;
    const char* Messages;
    const char* Logo;
    const char* HelpSuffix;
};

// LanguageOf compares settings as exact, case-sensitive text, so "english" finds no row; the row
// order is the item order LanguageSettingOfItem maps.
const TLanguage Languages[] = {
    {"English", "englng.dll", "engmess.dll", "VELKR", "_en-help.hlp"},
    {"Russian", "ruslng.dll", "rusmess.dll", "Tolvex", "-help.hlp"},
    {"Turkish", "turklng.dll", "turkmess.dll", "VELKR", "_tu-help.hlp"},
};

// The limits count the terminating zero of the loader's buffer.
constexpr int UiTextLimit = 100;
constexpr int MessageLimit = 150;
// MessageTable entry i is string id 1000 + i, so MsgNoAnswer (25) is read from id 1025.
constexpr unsigned FirstMessageId = 1000;

const TLanguage* LanguageOf(const std::string& setting) {
    for (const TLanguage& l : Languages)
        if (setting == l.Setting) return &l;
    return nullptr;
}

// The executable's path with its extension replaced, so Reprog.exe gives Reprog.INI; a new
// TIniFile is built on each call.
TIniFile SettingFile() { return TIniFile(ChangeFileExt(Application->ExeName(), ".INI")); }

// Form captions count; only filled texts; a list's probe is item 1, or item 0 of a one-item list.
TUiTextRules LoadRules() {
    TUiTextRules rules;
    rules.FormCaption = true;
    rules.FilledOnly = true;
    rules.ProbeSingleItem = true;
    return rules;
}

// Starts from LoadRules, so the exported texts and their ids follow the same walk LoadLanguage
// numbers.
TUiTextRules ExportRules() {
    TUiTextRules rules = LoadRules();
    rules.PumpBeforeComboItems = true;
    rules.PumpBeforeComponents = true;
    return rules;
}

// A 500 by 200 memo owned and parented by the main window; ExportUiTexts places its two lists at
// tops 5 and 205, one under the other.
TMemo* ExportList(int top) {
    TForm* main = Application->MainForm();
    auto* list = new TMemo(main);
    list->SetBounds(5, top, 500, 200);
    list->SetParent(main);
    list->Lines().Clear();
    return list;
}

}  // namespace

// Every entry is reset to empty text, so an id the messages library lacks reads as "".
void InitMessageTable() { MessageTable.fill(std::string()); }
void FreeMessageTable() { MessageTable.fill(std::string()); }

// Built before any window exists, released when the program ends.
static const struct TMessageTableLife {
    TMessageTableLife() { InitMessageTable(); }
    ~TMessageTableLife() { FreeMessageTable(); }
} MessageTableLife;

std::string LanguageSettingOfItem(int index) {
    return index >= 0 && index < int(std::size(Languages)) ? Languages[index].Setting : "";
}

// Key Default of section Lang; "Error" when absent, a value no row of the language table matches.
std::string ReadLanguageSetting() { return SettingFile().ReadString("Lang", "Default", "Error"); }

// Any text other than the three known names leaves the file unchanged.
void WriteLanguageSetting(const std::string& language) {
    for (const char* known : {"English", "Turkish", "Russian"})
        if (language == known) {
            SettingFile().WriteString("Lang", "Default", language);
            return;
        }
}

void LoadLanguage() {
    const TLanguage* language = LanguageOf(ReadLanguageSetting());
    if (language) {
        LangDll = LoadLibraryA(language->UiTexts);
        MessDll = LoadLibraryA(language->Messages);
        unsigned id = 1;
        std::string text;
        // A text whose id the library lacks keeps its current text but still uses up its id: if id
        // 3 is missing, the fourth text visited still reads id 4.
        WalkUiTexts(LoadRules(), [&](const TUiText& t) {
            if (LoadStringA(LangDll, id, text, UiTextLimit) != 0) t.Set(text);
            ++id;   // a missing string still uses its number
        });
    }
    // This loop runs whether or not a language matched; an entry whose id gives no string keeps
    // its previous text, and a loaded text has at most 149 characters.
    std::string message;
    for (int i = 0; i < MessageCount; ++i)
        if (LoadStringA(MessDll, FirstMessageId + unsigned(i), message, MessageLimit) != 0) MessageTable[i] = message;
}

void LoadBrandLogo(TImage* image) {
    const TLanguage* language = LanguageOf(ReadLanguageSetting());
    if (!language) return;   // the design picture stays
    // The messages library is opened again here and freed after the bitmap is taken, independent
    // of MessDll.
    HMODULE library = LoadLibraryA(language->Messages);
    image->SetPicture(LoadBitmap(library, language->Logo));   // empty when either is missing
    if (library) FreeLibrary(library);
}

std::string HelpFileName() {
    const TLanguage* language = LanguageOf(ReadLanguageSetting());
    if (!language) return "";
    std::string name = ExtractFileName(Application->ExeName());
    // Removes the first dot and the three characters after it, so Reprog.exe with the English row
    // gives Reprog_en-help.hlp.
    if (auto dot = name.find('.'); dot != std::string::npos) name.erase(dot, 4);
    return name + language->HelpSuffix;
}

void ExportUiTexts() {
    TMemo* header = ExportList(5);
    TMemo* resource = ExportList(205);
    std::vector<std::string> headerLines, resourceLines;
    CollectUiTextLines(ExportRules(), headerLines, resourceLines);
    header->Lines().Assign(headerLines);
    resource->Lines().Assign(resourceLines);

    // The lists are filled and shown before the question; answering No goes straight to removing
    // them.
    if (Application->MessageBox("Do you want to save existing files?", "System message",
                                MB_YESNO | MB_ICONQUESTION) == IDYES) {
        std::string base = ExtractFileName(Application->ExeName());
        // ".exe" is matched case-sensitively, so a name such as APP.EXE keeps its extension in the
        // output names.
        if (auto exe = base.find(".exe"); exe != std::string::npos) base.erase(exe, 4);
        const std::string folder = ExtractFilePath(Application->ExeName());
        // A failed save leaves both lists on the window, as the class library's error ends the export.
        const std::string headerFile = folder + base + "_outf.h", resourceFile = folder + base + "_outf.rc";
        // Each list is written in code page 1251 to the executable's folder: Reprog.exe gives
        // Reprog_outf.h and Reprog_outf.rc.
        CheckFileCreated(SaveCp1251(header->Lines().Items(), headerFile), headerFile);
        CheckFileCreated(SaveCp1251(resource->Lines().Items(), resourceFile), resourceFile);
    }
    Application->MainForm()->DestroyComponent(header);
    Application->MainForm()->DestroyComponent(resource);
}

std::string FormatMessage(int entry, const std::vector<FormatArg>& args) {
    // std::array::at throws std::out_of_range for an entry outside 0 to 999 rather than reading
    // past the table.
    return SafeFormat(MessageTable.at(size_t(entry)), args);
}

}  // namespace reprog
