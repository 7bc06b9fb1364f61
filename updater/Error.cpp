/*
 * Each error window stores itself in the global ErrorForm, and its destructor clears that only if
 * it still points here. ShowError sets the text, then blocks modally.
 */
#include "updater/Error.h"

namespace reprog {

TErrorForm* ErrorForm = nullptr;

TErrorForm::TErrorForm(TComponent* AOwner) : TForm(AOwner) {
    ErrorForm = this;
    DefineComponents();
}

TErrorForm::~TErrorForm() {
    if (ErrorForm == this) ErrorForm = nullptr;
}

int TErrorForm::ShowError(const std::string& text) {
    Text->SetCaption(text);
    return ShowModal();
}

}  // namespace reprog
