/*
 * Runs the dialogs through the widgetset's dialog service and works out the file name a dialog
 * hands back, adding the default extension where it applies.
 */
#include "platform/vcl/Dialogs.h"

#include <filesystem>

#include "platform/vcl/Forms.h"
#include "platform/vcl/Widgetset.h"

bool TOpenDialog::Execute() { return Widgetset().Dialogs().ExecuteOpen(*this); }
bool TSaveDialog::Execute() { return Widgetset().Dialogs().ExecuteSave(*this); }
bool TColorDialog::Execute() { return Widgetset().Dialogs().ExecuteColor(*this); }

std::string WithDefaultExt(const std::string& fileName, const std::string& defaultExt) {
    if (defaultExt.empty() || fileName.empty()) return fileName;
    // Only '/' separates folders, so a dot in a folder name does not count: "dir.v/report" with
    // "txt" becomes "dir.v/report.txt".
    auto slash = fileName.find_last_of('/');
    auto base = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    return base.find('.') == std::string::npos ? fileName + "." + defaultExt : fileName;
}

std::string DialogFileName(const std::string& picked, const std::string& defaultExt, bool save) {
    const std::string extended = WithDefaultExt(picked, defaultExt);
    if (save) return extended;
    std::error_code ec;
    // Filesystem errors set ec and count as "does not exist". For example, "notes" with "txt" is
    // kept when notes exists or notes.txt does not; otherwise the result is notes.txt.
    if (std::filesystem::exists(picked, ec) || !std::filesystem::exists(extended, ec)) return picked;
    return extended;
}

void ShowMessage(const std::string& text) { Application->MessageBox(text, Application->Title(), MB_OK); }
