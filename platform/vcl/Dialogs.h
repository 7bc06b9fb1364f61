// The open, save and colour dialogs: their settings live here, the widgetset's dialog service runs them.
#pragma once
#include "platform/vcl/Classes.h"
#include "platform/vcl/Graphics.h"

class TFileDialog : public TComponent {
public:
    explicit TFileDialog(TComponent* AOwner) : TComponent(AOwner) {}
    std::string FileName;
    std::string Title;
    std::string Filter;       // "Description|*.ext|Description|*.*"
    std::string DefaultExt;   // without the dot; added to a name typed without extension
    std::string InitialDir;
    int FilterIndex = 1;
    unsigned Options = 0;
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
