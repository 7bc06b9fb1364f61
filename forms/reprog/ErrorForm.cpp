// The error window's design.
#include <cmath>

#include "updater/Error.h"

namespace reprog {

namespace {

// A red disc with a white cross.
TBitmap ErrorIcon(int size) {
    TBitmap b;
    b.Width = b.Height = size;
    // Fills every pixel with the light ground first, so whatever lies outside the disc keeps it.
    b.Pixels.assign(size_t(size) * size, 0xF0F0F0);
    // A 1 px margin inside the square. For size 33, c is 16.5 and r is 15.5.
    const double c = size / 2.0, r = size / 2.0 - 1;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double dx = x + 0.5 - c, dy = y + 0.5 - c;
            if (std::hypot(dx, dy) > r) continue;
            // Pixels where |dx| and |dy| differ by less than 2 form the two diagonals. Limiting
            // them to 0.6·r (9.3 px for 33) keeps the cross inside the red disc.
            bool cross = std::abs(std::abs(dx) - std::abs(dy)) < 2.0 && std::hypot(dx, dy) < r * 0.6;
            b.Pixels[size_t(y) * size + x] = cross ? 0xFFFFFF : 0xD01010;
        }
    return b;
}

}  // namespace

void TErrorForm::DefineComponents() {
    SetName("ErrorForm");
    SetCaption("Ошибка");
    SetClientSize(326, 121);
    SetBorderStyle(TFormBorderStyle::bsSingle);
    SetBorderIcons(biSystemMenu | biMinimize);
    SetPosition(TPosition::poScreenCenter);

    Image1 = new TImage(this);
    Image1->SetName("Image1");
    Image1->SetBounds(16, 24, 33, 33);
    // The icon is drawn at the image's own 33×33 size.
    Image1->SetPicture(ErrorIcon(33));
    Image1->SetParent(this);

    Text = new TLabel(this);
    Text->SetName("Text");
    Text->SetBounds(64, 32, 31, 13);
    Text->SetCaption("Текст");
    Text->SetParent(this);

    OKBtn = new TButton(this);
    OKBtn->SetName("OKBtn");
    OKBtn->SetBounds(128, 72, 75, 25);
    OKBtn->SetCaption("OK");
    // Shown modally, the form closes when OK is clicked and returns mrOk.
    OKBtn->ModalResult = mrOk;
    OKBtn->SetParent(this);
}

}  // namespace reprog
