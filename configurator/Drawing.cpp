#include "configurator/Drawing.h"

TDrawForm* DrawForm = nullptr;

TDrawForm::TDrawForm(TComponent* AOwner) : TForm(AOwner) {
    SetName("DrawForm");
}

TDrawForm::~TDrawForm() {
    if (DrawForm == this) DrawForm = nullptr;
}
