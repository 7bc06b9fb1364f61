// The timing diagram window, created hidden at start-up right after the main window.
#pragma once
#include <string>

#include "platform/vcl/Forms.h"

class TDrawForm : public TForm {
public:
    explicit TDrawForm(TComponent* AOwner);
    ~TDrawForm() override;
    std::string ClassName() const override { return "TDrawForm"; }
};

extern TDrawForm* DrawForm;
