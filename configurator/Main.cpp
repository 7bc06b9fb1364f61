#include "configurator/Main.h"

#include "configurator/Drawing.h"
#include "platform/chart/Chart.h"

#include "platform/win/Shell.h"

namespace relset47x {

TMainForm* MainForm = nullptr;

const char* const MakerWebAddress = "www.tolvex.ru";
const char* const SupportMailAddress = "support@tolvex.ru";

TMainForm::TMainForm(TComponent* AOwner) : TForm(AOwner) {
    // The application assigns MainForm only after construction, but the handlers that the design
    // state and the steps below run already reach the window through it.
    MainForm = this;
    DefineComponents();

    // MessageTable starts as 500 empty texts; the language step fills it.
    MainStatusBar->SetSimpleText(version->Caption());

    WorkMode->SetItemIndex(2);
    PortNumber->SetItemIndex(0);
    PortNumber->SetEnabled(false);
    ComOk = true;
    UsbOk = true;

    ShowOnlineButtons();

    // Each change from the design mode runs WorkModeRele.
    for (int r : {3, 2, 1, 4, 5, 6, 7, 8}) Relay<TRadioGroup>("ReleWorkMode", r)->SetItemIndex(0);

    DefaultButtonClick(this);
}

TMainForm::~TMainForm() {
    StopLinkThreads();   // a running link thread still calls into this window
    Application->OnHint = nullptr;   // it calls into this window
    if (MainForm == this) MainForm = nullptr;
}

void TMainForm::FormCreate(TObject*) {
    for (TControl* c : std::initializer_list<TControl*>{Label521, Label520, ConnectButton, HelpButton, CancelButton,
                                                       WriteButton, ReadButton, SaveButton, LoadButton,
                                                       DefaultButton, Graph})
        c->SetCursor(crHandPoint);

    Graph->SetHint(std::string("Построение графиков") + "\r" + "работы реле  ");
    DefaultButton->SetHint(std::string("Выставление заводских") + "\r" + "настроек");

    Application->OnHint = [this](TObject* Sender) { ShowLongHint(Sender); };
    Application->HintHidePause = 30000;
    Application->HintPause = 200;
    Application->HintColor = clLime;

    USB->SetChecked(true);   // runs USBClick: the adapter is the default link

    LoadLanguage();
}

void TMainForm::FormShow(TObject*) {
    Relay<TComboBox>("TimeRzmk", 1)->SetItemIndex(1);
    auto* close = Relay<TComboBox>("TimeZmk", 1);
    close->SetItemIndex(1);
    close->SetEnabled(true);
    auto* notice = Relay<TComboBox>("TimePeriod", 1);
    notice->SetEnabled(true);
    notice->SetItemIndex(1);
    Relay<TCheckBox>("OnOffLine", 1)->SetChecked(true);
    Relay<TCheckBox>("OnOffAllLine", 1)->SetChecked(false);
    Relay<TCheckBox>("AlarmEvent", 1)->SetChecked(true);
    Relay<TCheckBox>("BoxDamage", 1)->SetChecked(false);
    Relay<TCheckBox>("NoConnect", 1)->SetChecked(false);
    Relay<TCheckBox>("RadioChanBlck", 1)->SetChecked(false);
}

void TMainForm::USBClick(TObject*) {
    if (USB->Checked()) {
        PortNumber->SetEnabled(false);
        COM->Font().SetColor(clWindowText);
        USB->Font().SetColor(clRed);
        COM->SetChecked(false);
    } else {
        COM->SetChecked(true);
    }
}

void TMainForm::COMClick(TObject*) {
    if (COM->Checked()) {
        USB->SetChecked(false);
        PortNumber->SetEnabled(true);
        COM->Font().SetColor(clRed);
        USB->Font().SetColor(clWindowText);
    } else {
        USB->SetChecked(true);
        PortNumber->SetEnabled(false);
        COM->Font().SetColor(clWindowText);
        USB->Font().SetColor(clRed);
    }
}

// On-line and not connected: of the device and file buttons only Connect works.
void TMainForm::ShowOnlineButtons() {
    ConnectButton->SetEnabled(true);
    CancelButton->SetEnabled(false);
    ReadButton->SetEnabled(false);
    WriteButton->SetEnabled(false);
    SaveButton->SetEnabled(false);
    LoadButton->SetEnabled(false);
}

void TMainForm::WorkModeChange(TObject*) {
    switch (WorkMode->ItemIndex()) {
    case 2:
        ShowOnlineButtons();
        PortNumber->SetItemIndex(0);
        PortNumber->SetEnabled(true);
        DeviceModel = 1;
        ShowRelayTabs();
        WriteButton->SetEnabled(false);
        ReadButton->SetEnabled(false);
        SaveButton->SetEnabled(false);
        LoadButton->SetEnabled(false);
        break;
    case 0:
    case 1:
        ConnectButton->SetEnabled(false);
        CancelButton->SetEnabled(false);
        ReadButton->SetEnabled(false);
        WriteButton->SetEnabled(false);
        SaveButton->SetEnabled(true);
        LoadButton->SetEnabled(true);
        PortNumber->SetEnabled(false);
        DeviceModel = WorkMode->ItemIndex() == 0 ? 2 : 1;
        ShowRelayTabs();
        WriteButton->SetEnabled(false);
        ReadButton->SetEnabled(false);
        break;
    }
}

void TMainForm::ShowRelayTabs() {
    ReadButton->SetEnabled(true);
    WriteButton->SetEnabled(true);
    SaveButton->SetEnabled(true);
    LoadButton->SetEnabled(true);
    if (DeviceModel == 2) {
        for (int r = 1; r <= 8; ++r) Rele[r]->SetTabVisible(r <= 4);
    } else if (DeviceModel == 1) {
        for (int r = 1; r <= 8; ++r) Rele[r]->SetTabVisible(true);
    }
}

void TMainForm::HelpButtonClick(TObject*) {
    ShellExecuteA(nullptr, "open", "Relset-47x-v2_0-help.hlp", nullptr, nullptr, SW_SHOWNORMAL);
}

void TMainForm::Label520Click(TObject*) {
    std::string link = "http://" + Label520->Caption();
    ShellExecuteA(this, "open", link.c_str(), nullptr, nullptr, SW_SHOW);
}

void TMainForm::Label521Click(TObject*) {
    std::string link = std::string("mailto:") + SupportMailAddress + "?subject=Relset-47X";
    ShellExecuteA(this, nullptr, link.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void TMainForm::ShowLongHint(TObject*) { hint->SetCaption(Application->Hint()); }

void TMainForm::PowerCD1Click(TObject*) {}

// Settings logic: configurator/MainSettings.cpp.

// Languages and the UI-text export: configurator/MainLanguage.cpp.

// Device link: configurator/MainLink.cpp.

// ---- Relay-1 preview and the diagram entry ----

void TMainForm::GraphClick(TObject*) {
    DrawForm->GraphResult(Relay<TCheckBox>("AlarmEvent", 1));
    DrawForm->ShowModal();
}

void TMainForm::GraphResult(TObject*) {
    int N = PageControl2->ActivePageIndex() + 1;
    PreviewLoopCount = 0;
    for (int l = 1; l <= 48; ++l)
        if (LoopBox(N, l)->Checked()) ++PreviewLoopCount;
    // The preview panel is never shown, so whatever the relay's class, the preview is left blank.
    ResetPreviewChart();
}

void TMainForm::ResetPreviewChart() {
    int p = PageControl2->ActivePageIndex();
    // Names past the preview's 26 series, or of another kind, are passed over.
    auto* chart = Named<TChart>("Chart1");
    auto* line = dynamic_cast<TLineSeries*>(chart->FindComponent("Series" + std::to_string(10 * p + 1)));
    if (line) line->Clear();
    for (int n = 10 * p + 2; n <= 10 * p + 26; ++n)
        if (auto* shape = dynamic_cast<TChartShape*>(chart->FindComponent("Series" + std::to_string(n)))) {
            shape->Text().Clear();
            shape->SetTransparent(true);
        }
}

void TMainForm::PageControl2Change(TObject*) {
    if (!GraphPanel->Visible()) return;
    GraphPanel->Hide();
    Graph->Font().SetColor(clWindowText);
}

void TMainForm::Timer2Timer(TObject*) {
    Timer2->SetEnabled(false);
    // The panel only follows the mouse while the Graph caption is red, which nothing sets; the
    // pointer is asked for only then (on a display that is a round trip to its server, every tick).
    if (Graph->Font().Color() == clRed) {
        const TPoint mouse = Mouse->CursorPos();
        int dx = mouse.X - Left(), dy = mouse.Y - Top();
        if (dx > 35 && dx < 445 && dy > 90 && dy < 330 && PageControl1->ActivePageIndex() == 1) {
            GraphPanel->Hide();
            Screen->SetCursor(crDrag);
            Timer2->SetEnabled(true);
            return;
        }
        GraphPanel->Show();
        Screen->SetCursor(crDefault);
        Bevel10->SetBounds(Bevel10->Left(), Bevel10->Top(), 617, 6);
        Bevel10->Style = TBevelStyle::bsLowered;
    }
    Timer2->SetEnabled(true);
}

}  // namespace relset47x
