// The updater's main window: every component in definition order (a container's contents right
// after it), with texts, item lists, styles, colours, visibility and event bindings. The order
// numbers the translatable texts, so keep it when editing.
#include <cmath>
#include <string>

#include "updater/Main.h"
#include "platform/vcl/FormDesign.h"

namespace reprog {

namespace {

using THandler = void (TMainForm::*)(TObject*);

TBitmap Blank(int width, int height, uint32_t ground) {
    TBitmap b;
    b.Width = width;
    b.Height = height;
    b.Pixels.assign(size_t(width) * height, ground);
    return b;
}

void Dot(TBitmap& b, int x, int y, uint32_t c) {
    // Silently ignores coordinates outside the bitmap.
    if (x >= 0 && y >= 0 && x < b.Width && y < b.Height) b.Pixels[size_t(y) * b.Width + x] = c;
}

// The glyphs of the command buttons: a plug (identify), a folder (open), an arrow into a chip (load).
TBitmap Glyph(int kind) {
    // Kind 0 draws a plug, kind 1 a folder, and any other value the chip and arrow.
    constexpr uint32_t ground = 0xF0F0F0, ink = 0x000080, accent = 0x008000;
    TBitmap b = Blank(24, 24, ground);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            bool on = false, green = false;
            switch (kind) {
            // The plug is a body at x 6..17, y 8..15, with prongs at x 9 and 14 over rows 3..7 and
            // a cord at x 11..12 over rows 16..21.
            case 0: on = (x >= 6 && x < 18 && y >= 8 && y < 16) || ((x == 9 || x == 14) && y >= 3 && y < 8) ||
                         (x >= 11 && x < 13 && y >= 16 && y < 22);
                    break;
            // The folder is an 18×11 outline at x 3..20, y 8..18, with a tab along row 6 and its
            // two ends on row 7.
            case 1: on = (x >= 3 && x < 21 && y >= 8 && y < 19 && (x == 3 || x == 20 || y == 8 || y == 18)) ||
                         (x >= 3 && x < 10 && y == 6) || (x == 3 && y == 7) || (x == 9 && y == 7);
                    break;
            default: on = x >= 5 && x < 19 && y >= 13 && y < 21 && (x == 5 || x == 18 || y == 13 || y == 20);
                     // The shaft runs over rows 2..9. The head narrows with each row: row 7 takes
                     // |x−11.5|<4 (x 8..15) and row 10 takes |x−11.5|<1 (x 11..12).
                     green = (x >= 11 && x < 13 && y >= 2 && y < 10) || (y >= 7 && y < 11 && std::abs(x - 11.5) < 11 - y);
                     break;
            }
            if (on) Dot(b, x, y, ink);
            if (green) Dot(b, x, y, accent);
        }
    return b;
}

// The design logo: a ring around a chip on a light ground.
TBitmap Logo(int width, int height) {
    TBitmap b = Blank(width, height, 0xFFFFFF);
    // For 147×97 the ring's radii are 40.7 and 33.0. The centred square, drawn after the ring,
    // reaches 15.5 px either way.
    const double cx = width / 2.0, cy = height / 2.0, outer = height * 0.42, inner = height * 0.34;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            if (d <= outer && d >= inner) Dot(b, x, y, 0x008080);
            if (std::abs(x + 0.5 - cx) < height * 0.16 && std::abs(y + 0.5 - cy) < height * 0.16) Dot(b, x, y, 0x000080);
        }
    return b;
}

}  // namespace

void TMainForm::DefineComponents() {
    SetName("MainForm");
    SetCaption("Reprog - процедура обновления программного обеспечения приборов");
    SetClientSize(575, 279);
    SetBorderStyle(TFormBorderStyle::bsSingle);
    SetBorderIcons(biSystemMenu | biMinimize);
    SetPosition(TPosition::poScreenCenter);

    Image1 = Add<TImage>(this, this, "Image1", 312, 128, 147, 97);
    Image1->SetPicture(Logo(147, 97));
    Image1->Stretch = true;
    Image1->SetShowHint(true);
    Image1->OnClick = On(this, &TMainForm::Image1Click);

    // Placed just right of pb1, which ends at x 417, on the same row.
    Plabel = Add<TLabel>(this, this, "Plabel", 424, 240, 22, 16, "0%");
    Plabel->Font().SetStyle(fsBold);
    Plabel->Font().SetColor(clNavy);
    Plabel->Font().SetHeight(-13);

    Label2 = Add<TLabel>(this, this, "Label2", 8, 56, 120, 13, "Имя файла обновления:");
    Label3 = Add<TLabel>(this, this, "Label3", 8, 72, 160, 13, "Тип подключенного устройства:");
    TypeLabel = Add<TLabel>(this, this, "TypeLabel", 187, 72, 120, 13);
    Label4 = Add<TLabel>(this, this, "Label4", 8, 88, 120, 13, "Тип файла обновления:");
    FileTypeLabel = Add<TLabel>(this, this, "FileTypeLabel", 187, 88, 120, 13);
    Label6 = Add<TLabel>(this, this, "Label6", 8, 136, 60, 13, "Версия ПО:");
    VersionLabel = Add<TLabel>(this, this, "VersionLabel", 190, 136, 60, 13);
    Label8 = Add<TLabel>(this, this, "Label8", 8, 120, 130, 13, "Дата файла обновления:");
    DateLabel = Add<TLabel>(this, this, "DateLabel", 187, 120, 80, 13);
    Label10 = Add<TLabel>(this, this, "Label10", 8, 104, 170, 13, "Размер файла обновления (байт):");
    SizeLabel = Add<TLabel>(this, this, "SizeLabel", 190, 104, 80, 13);
    FileLabel = Add<TLabel>(this, this, "FileLabel", 136, 56, 170, 13);

    StatusBar1 = Add<TStatusBar>(this, this, "StatusBar1", 0, 260, 575, 19);
    StatusBar1->SetSimplePanel(true);
    pb1 = Add<TProgressBar>(this, this, "pb1", 0, 240, 417, 16);
    pb1->SetRange(0, 100);

    Panel1 = Add<TPanel>(this, this, "Panel1", 0, 0, 460, 49);
    Label267 = Add<TLabel>(this, Panel1, "Label267", 227, 16, 22, 13, "hint");
    Label267->SetVisible(false);
    // commands, names and glyph kinds share the index i. InitButton gets the plug, OpenButton the
    // folder and LoadButton the arrow.
    const THandler commands[3] = {&TMainForm::InitButtonClick, &TMainForm::OpenButtonClick,
                                  &TMainForm::LoadButtonClick};
    const char* names[3] = {"InitButton", "OpenButton", "LoadButton"};
    TBitBtn* buttons[3];
    for (int i = 0; i < 3; ++i) {
        // The buttons sit at x 4, 44 and 84, 40 px apart.
        buttons[i] = Add<TBitBtn>(this, Panel1, names[i], 4 + 40 * i, 8, 37, 33);
        buttons[i]->Glyph = Glyph(i);
        buttons[i]->OnClick = On(this, commands[i]);
        // Forwards key presses on each button to FormKeyDown, the same handler the form's own
        // OnKeyDown uses.
        buttons[i]->OnKeyDown = [this](TObject* Sender, uint16_t& Key, unsigned Shift) { FormKeyDown(Sender, Key, Shift); };
    }
    InitButton = buttons[0];
    OpenButton = buttons[1];
    LoadButton = buttons[2];
    // LoadButton starts disabled; the other two do not.
    LoadButton->SetEnabled(false);
    HelpButton = Add<TBitBtn>(this, Panel1, "HelpButton", 352, 8, 105, 33, "Помошь");
    HelpButton->OnClick = On(this, &TMainForm::HelpButtonClick);

    // The group's left edge is 575 − 114 = 461, so it runs to the client's right edge, just past
    // Panel1's width of 460.
    PortGroup = Add<TGroupBox>(this, this, "PortGroup", 575 - 114, 0, 114, 260, "Порт связи:");
    Bevel1 = Add<TBevel>(this, PortGroup, "Bevel1", 0, 104, 113, 2);
    Bevel1->Shape = TBevelShape::bsTopLine;
    Bevel2 = Add<TBevel>(this, PortGroup, "Bevel2", -7, 192, 113, 2);
    Bevel2->Shape = TBevelShape::bsTopLine;
    LangLabel = Add<TLabel>(this, PortGroup, "LangLabel", 8, 200, 80, 13, "Select language");
    PortNumber = Add<TComboBox>(this, PortGroup, "PortNumber", 14, 64, 72, 21);
    PortNumber->SetStyle(TComboBoxStyle::csDropDownList);
    // Items "COM1".."COM10", with no item selected.
    for (int n = 1; n <= 10; ++n) PortNumber->Items().Add("COM" + std::to_string(n));
    PortNumber->SetColor(clWhite);
    PortNumber->OnChange = On(this, &TMainForm::PortNumberChange);
    USB = Add<TRadioButton>(this, PortGroup, "USB", 16, 120, 81, 17, "USB - порт");
    USB->OnClick = On(this, &TMainForm::USBClick);
    // Defined after USB; neither radio button is checked here.
    COM = Add<TRadioButton>(this, PortGroup, "COM", 16, 37, 81, 17, "COM - порт");
    COM->OnClick = On(this, &TMainForm::COMClick);
    USBtype = Add<TComboBox>(this, PortGroup, "USBtype", 14, 148, 89, 21);
    USBtype->SetStyle(TComboBoxStyle::csDropDownList);
    USBtype->Items().Assign({"прибор ", "мод. сопр-я"});
    USBtype->SetColor(clWhite);
    USBtype->OnChange = On(this, &TMainForm::USBtypeChange);
    LangCmB = Add<TComboBox>(this, PortGroup, "LangCmB", 16, 216, 81, 21);
    LangCmB->Items().Assign({"English", "Russian", "Turkish"});
    LangCmB->OnSelect = On(this, &TMainForm::LangCmBSelect);

    Memo1 = Add<TMemo>(this, this, "Memo1", 152, 248, 233, 169);
    Memo1->SetVisible(false);
    Button1 = Add<TButton>(this, this, "Button1", 8, 184, 75, 25, "Button1");
    Button1->SetVisible(false);
    Button1->OnClick = On(this, &TMainForm::Button1Click);

    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->SetName("OpenDialog1");
    OpenDialog1->Title = "Загрузка файла прошивки";
    OpenDialog1->Filter = "Файлы прошивки (*.vdn)|*.vdn|Все файлы|*.*";
    // Index 1 is the first pair of the filter, so the dialog opens on "*.vdn".
    OpenDialog1->FilterIndex = 1;
    OpenDialog1->DefaultExt = "qlm";
    OpenDialog1->Options = ofHideReadOnly | ofPathMustExist | ofFileMustExist | ofEnableSizing;

    ApplicationEvents1 = new TComponent(this);
    ApplicationEvents1->SetName("ApplicationEvents1");

    OnCreate = On(this, &TMainForm::FormCreate);
    OnShow = On(this, &TMainForm::FormShow);
    // The lambdas adapt the form's methods to the event signatures that take extra arguments.
    OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
    // FormDestroy runs from the destructor, while the window's own members still exist.
    OnKeyDown = [this](TObject* Sender, uint16_t& Key, unsigned Shift) { FormKeyDown(Sender, Key, Shift); };
}

}  // namespace reprog
