// The open, save and colour dialogs: their settings live here, the widgetset's dialog service runs them.
#pragma once
#include "platform/vcl/Classes.h"
#include "platform/vcl/Graphics.h"

// Bits of a file dialog's Options.
enum TOpenOption : unsigned {
    ofReadOnly = 1u << 0, ofOverwritePrompt = 1u << 1, ofHideReadOnly = 1u << 2, ofNoChangeDir = 1u << 3,
    ofPathMustExist = 1u << 8, ofFileMustExist = 1u << 9, ofEnableSizing = 1u << 19,
};

class TFileDialog : public TComponent {
public:
    explicit TFileDialog(TComponent* AOwner) : TComponent(AOwner) {}
    std::string FileName;
    std::string Title;
    std::string Filter;       // "Description|*.ext|Description|*.*"
    std::string DefaultExt;   // without the dot; added to a name typed without extension
    std::string InitialDir;
    int FilterIndex = 1;
    unsigned Options = 0;     // TOpenOption bits
};

class TOpenDialog : public TFileDialog {
public:
    explicit TOpenDialog(TComponent* AOwner) : TFileDialog(AOwner) {}
    std::string ClassName() const override { return "TOpenDialog"; }
    bool Execute();
};

class TSaveDialog : public TFileDialog {
public:
    explicit TSaveDialog(TComponent* AOwner) : TFileDialog(AOwner) {}
    std::string ClassName() const override { return "TSaveDialog"; }
    bool Execute();
};

class TColorDialog : public TComponent {
public:
    explicit TColorDialog(TComponent* AOwner) : TComponent(AOwner) {}
    std::string ClassName() const override { return "TColorDialog"; }
    TColor Color = clBlack;
    bool Execute();
};

// The chosen name with DefaultExt added when it has no extension of its own.
std::string WithDefaultExt(const std::string& fileName, const std::string& defaultExt);
// The name a file dialog hands back for the name the user picked or typed. A save adds the default
// extension as above. An open keeps the file picked as it is; only a name that names nothing gets
// the extension, and only when the name with it names a file.
std::string DialogFileName(const std::string& picked, const std::string& defaultExt, bool save);

// The plain modal message box: the text, the application's title and an OK button.
void ShowMessage(const std::string& text);
