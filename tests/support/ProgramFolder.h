// A program folder of the test's own: with the program's path pointed into it
// (OverrideApplicationExeName(folder.Exe())), the program's settings file, its language libraries
// and its export files all lie there.
#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "tests/support/ResourceDll.h"
#include "tests/support/TempFolder.h"

class ProgramFolder : public TTempFolder {
public:
    explicit ProgramFolder(const std::string& exeName) : TTempFolder("program"), FExeName(exeName) {}

    std::string Exe() const { return (Dir / FExeName).string(); }
    // The settings file beside the program.
    std::filesystem::path Ini() const { return Dir / std::filesystem::path(FExeName).replace_extension(".INI"); }
    // The language setting in the settings file; none: no settings file.
    void SetLanguage(const std::optional<std::string>& setting) const {
        std::filesystem::remove(Ini());
        if (setting) WriteBytes(Ini(), "[Lang]\r\nDefault=" + *setting + "\r\n");
    }
    // A library of strings by number (and bitmaps by name), built beside the program.
    std::string BuildLibrary(const std::string& name, const std::map<unsigned, std::string>& strings,
                             const std::map<std::string, TBitmap>& bitmaps = {}) const {
        std::string rc;
        for (auto& [bitmap, picture] : bitmaps) {
            WriteBmpFile((Dir / (bitmap + ".bmp")).string(), picture, 24);
            rc += bitmap + " BITMAP \"" + bitmap + ".bmp\"\n";
        }
        rc += "STRINGTABLE\nBEGIN\n";
        for (auto& [id, text] : strings) rc += "  " + std::to_string(id) + " " + RcQuote(text) + "\n";
        return BuildResourceDll(rc + "END\n", (Dir / name).string());
    }

private:
    std::string FExeName;
};
