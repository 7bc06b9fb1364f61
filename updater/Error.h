// The error window: one error text with an icon and an OK button, shown modally.
#pragma once
#include <string>

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace reprog {

class TErrorForm : public TForm {
public:
    explicit TErrorForm(TComponent* AOwner);
    ~TErrorForm() override;
    std::string ClassName() const override { return "TErrorForm"; }

    TImage* Image1 = nullptr;
    TLabel* Text = nullptr;
    TButton* OKBtn = nullptr;

    int ShowError(const std::string& text);

private:
    void DefineComponents();
};

extern TErrorForm* ErrorForm;

}  // namespace reprog
