// Message boxes and the open, save and colour dialogs on screen.
#pragma once
#include "platform/vcl/Widgetset.h"

class TQtDialogs : public TDialogService {
public:
    int MessageBox(const std::string& text, const std::string& caption, int flags) override;
    bool ExecuteOpen(TOpenDialog& dialog) override;
    bool ExecuteSave(TSaveDialog& dialog) override;
    bool ExecuteColor(TColorDialog& dialog) override;
};
