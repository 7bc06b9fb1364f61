#include "updater/Main.h"

#include <filesystem>

#include "platform/vcl/SysUtils.h"
#include "platform/win/Shell.h"
#include "updater/Error.h"
#include "updater/Transtableunit.h"

namespace reprog {

TMainForm* MainForm = nullptr;

const char* const ProgramVersion = "v5_3";
const char* const ProgramDate = "25.01.2011";
const char* const MakerWebAddress = "http://www.tolvex.ru";
const char* const BrandWebAddress = "http://www.velkr.com.tr";

namespace {

constexpr uint16_t VK_F2 = 113, VK_F3 = 114, VK_F4 = 115;

// Whether the registry key's store can be reached: its folder exists or can be made.
bool OpenRegistryKey(const std::string& keyPath) {
    std::error_code ec;
    auto folder = std::filesystem::path(RegistryFilePath(keyPath)).parent_path();
    std::filesystem::create_directories(folder, ec);
    return std::filesystem::is_directory(folder, ec);
}

}  // namespace

TMainForm::TMainForm(TComponent* AOwner) : TForm(AOwner) {
    // The application assigns MainForm only after construction; FormCreate already needs it.
    MainForm = this;
    DefineComponents();
}

TMainForm::~TMainForm() {
    FormDestroy(this);
    Application->OnHint = nullptr;   // it calls into this window
    if (MainForm == this) MainForm = nullptr;
}

std::string TMainForm::VersionStatus() const {
    return FormatMessage(MsgVersionStatus, {std::string(ProgramVersion), std::string(ProgramDate)});
}

void TMainForm::ShowProgress(int32_t percent) {
    pb1->SetPosition(percent);
    Plabel->SetCaption(std::to_string(percent) + "%");
}

void TMainForm::FormCreate(TObject*) {
    LoadLanguage();
    LoadBrandLogo(Image1);
    LangCmB->SetText(ReadLanguageSetting());
    StatusBar1->SetSimpleText(VersionStatus());

    std::string key = "Software\\Reprog";
    if (!OpenRegistryKey(key)) {
        ShowMessage("Error in Opening Created Key");
        key = "Software";
    }
    PortRegistry = std::make_unique<TRegistryIniFile>(key);
    PortNumber->SetItemIndex(StrToIntDef(PortRegistry->ReadString("Port", "PortNumber", "0"), 0));

    ComStarted = 0;
    UsbAdapterUsed = 0;
    NeedInit = 0;

    Image1->SetHint(MessageTable[MsgLogoHint]);
    Image1->SetCursor(crHandPoint);

    Application->OnHint = [this](TObject* Sender) { ShowLongHint(Sender); };
    Application->HintHidePause = 30000;
    Application->HintPause = 200;
    Application->HintColor = clLime;

    USB->SetChecked(true);   // runs USBClick
    PortNumber->SetEnabled(false);
    USBtype->SetItemIndex(0);
    OpenButton->SetEnabled(false);
}

void TMainForm::FormShow(TObject*) {}

void TMainForm::COMClick(TObject*) {
    LinkChoiceChanged();
    if (COM->Checked()) {
        USB->SetChecked(false);
        PortNumber->SetEnabled(true);
        COM->Font().SetColor(clRed);
        USB->Font().SetColor(clWindowText);
        USBtype->SetEnabled(false);
    } else {
        USB->SetChecked(true);
        PortNumber->SetEnabled(false);
        COM->Font().SetColor(clWindowText);
        USB->Font().SetColor(clRed);
        USBtype->SetEnabled(true);
    }
}

void TMainForm::USBClick(TObject*) {
    LinkChoiceChanged();
    if (USB->Checked()) {
        PortNumber->SetEnabled(false);
        COM->Font().SetColor(clWindowText);
        USB->Font().SetColor(clRed);
        COM->SetChecked(false);
        USBtype->SetEnabled(true);
    } else {
        COM->SetChecked(true);
    }
}

void TMainForm::PortNumberChange(TObject*) {
    LinkChoiceChanged();
    // The serial thread reads this handle: a new port waits until it has ended.
    if (ComThread) return;
    CloseHandle(ComHandle);
    ComHandle = nullptr;
    OpenComPort();
}

void TMainForm::USBtypeChange(TObject*) { LinkChoiceChanged(); }

void TMainForm::FormKeyDown(TObject* Sender, uint16_t& Key, unsigned) {
    // A key acts only when its button could be clicked: a second link thread must not start while
    // one runs, and Load needs the image that Open enables it for.
    switch (Key) {
    case VK_F2: if (InitButton->Enabled()) InitButtonClick(Sender); break;
    case VK_F3: if (OpenButton->Enabled()) OpenButtonClick(Sender); break;
    case VK_F4: if (LoadButton->Enabled()) LoadButtonClick(Sender); break;
    default: break;
    }
}

void TMainForm::HelpButtonClick(TObject*) {
    const std::string name = HelpFileName();
    ShellExecuteA(nullptr, "open", name.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void TMainForm::Image1Click(TObject*) {
    // The language in use, not the list's text, which a library may have translated.
    const char* address = ReadLanguageSetting() == "Russian" ? MakerWebAddress : BrandWebAddress;
    ShellExecuteA(this, "open", address, nullptr, nullptr, SW_SHOW);
}

void TMainForm::LangCmBSelect(TObject*) {
    Application->MessageBox(MessageTable[MsgLanguageChange], MessageTable[MsgLanguageCaption], MB_OK | MB_ICONWARNING);
    // By the item picked: a library may have translated the items' texts.
    WriteLanguageSetting(LanguageSettingOfItem(LangCmB->ItemIndex()));
    Close();
}

void TMainForm::Button1Click(TObject*) { ExportUiTexts(); }

void TMainForm::ShowLongHint(TObject*) { Label267->SetCaption(Application->Hint()); }

void TMainForm::ClearInfoLabels() {
    for (TLabel* label : {FileLabel, TypeLabel, FileTypeLabel, SizeLabel, DateLabel, VersionLabel})
        label->SetCaption("");
}

void TMainForm::FormClose(TObject*, TCloseAction&) {
    // The program ends: no link thread outlives the window. A running one is stopped first, with
    // the handle it works on closed.
    StopLinkThread();
    if (UsbAdapterUsed == 1) CloseUsbAdapter();
    if (UsbDeviceUsed == 1) {
        for (HANDLE pipe : {WritePipe, ReadPipe})
            if (pipe != INVALID_HANDLE_VALUE) {
                FlushFileBuffers(pipe);
                CloseHandle(pipe);
            }
    }
}

void TMainForm::FormDestroy(TObject*) {
    if (FDestroyed) return;
    FDestroyed = true;
    if (PortRegistry) {
        try {
            PortRegistry->WriteInteger("Port", "PortNumber", PortNumber->ItemIndex());
        } catch (const Exception&) {
            // The window is going away: the setting is simply not kept.
        }
    }
    PortRegistry.reset();
    StopLinkThread();
    CloseHandle(ComHandle);
}

}  // namespace reprog
