// The configurator's main window: its controls (built by forms/relset47x/MainForm.cpp), its state
// fields, and its handlers.
#pragma once
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/SafeFormat.h"
#include "configurator/Messages.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/D2xx.h"
#include "platform/win/Resources.h"
#include "platform/win/Serial.h"

namespace relset47x {

class TLinkThread;
class TComThread;
class TUsbThread;

// The device's 128 settings values, one integer per byte, index 0 to 127.
using SettingsImage = std::vector<int32_t>;
constexpr int SettingsImageSize = 128;

// Puts value's decimal text (with "-" when negative) into text and returns it.
std::string& NumberText(int32_t value, std::string& text);

// The image that a settings file's lines 1 to 128 hold, each an integer in decimal (taken as it is,
// whatever its range). A missing line raises EStringListError; a line that is not an integer
// raises EConvertError.
SettingsImage ImageFromLines(const TStrings& lines);
// A settings file holds the image's lines and then the model code.
constexpr int SettingsFileLines = SettingsImageSize + 1;

class TMainForm : public TForm {
public:
    explicit TMainForm(TComponent* AOwner);
    ~TMainForm() override;
    std::string ClassName() const override { return "TMainForm"; }

    // Per-relay controls are found by name: family followed by the decimal relay number
    // ("TimeZmk3", "ReleWorkMode8"). A missing control is a defect of the form definition.
    template <class T> T* Relay(const char* family, int r) const {
        return Named<T>(family + std::to_string(r));
    }
    // Loop box "iz" + relay + loop: LoopBox(1, 48) is "iz148".
    TCheckBox* LoopBox(int r, int l) const {
        return Named<TCheckBox>("iz" + std::to_string(r) + std::to_string(l));
    }
    template <class T> T* Named(const std::string& name) const {
        auto* c = dynamic_cast<T*>(FindComponent(name));
        if (!c) throw std::logic_error("TMainForm: no component \"" + name + "\" of the expected class");
        return c;
    }

    // Controls (the per-relay ones are reached through Relay/LoopBox).
    TLabel* Label1 = nullptr;                 // "Нет связи", under the page control
    TPageControl* PageControl1 = nullptr;
    TTabSheet* TabSheet1 = nullptr;
    TRadioGroup* ControlDeviceRadioGroup = nullptr;
    TRadioGroup* SpeedLineRadioGroup = nullptr;
    TImage* Image2 = nullptr;
    TLabel* VersionLabel = nullptr;
    TLabel* Label73 = nullptr;
    TLabel* Label520 = nullptr;
    TLabel* Label521 = nullptr;
    TLabel* Label517 = nullptr;
    TLabel* version = nullptr;
    TListBox* ListBox1 = nullptr;             // the factory settings image
    TListBox* ListBox2 = nullptr;             // line buffer of the settings files
    TTabSheet* TabSheet3 = nullptr;
    TPageControl* PageControl2 = nullptr;
    std::array<TTabSheet*, 9> Rele{};         // Rele[r] is page "Rele" r, r = 1..8; Rele[0] unused
    TPanel* GraphPanel = nullptr;
    TButton* Button1 = nullptr;
    TMemo* Memo1 = nullptr;
    TMemo* Memo2 = nullptr;
    TBevel* Bevel10 = nullptr;
    TRadioButton* COM = nullptr;
    TComboBox* PortNumber = nullptr;
    TRadioButton* USB = nullptr;
    TComboBox* WorkMode = nullptr;
    TBitBtn* CancelButton = nullptr;
    TBitBtn* ConnectButton = nullptr;
    TBitBtn* WriteButton = nullptr;
    TBitBtn* ReadButton = nullptr;
    TBitBtn* SaveButton = nullptr;
    TBitBtn* LoadButton = nullptr;
    TBitBtn* DefaultButton = nullptr;
    TBitBtn* HelpButton = nullptr;
    TBitBtn* Graph = nullptr;
    TStatusBar* MainStatusBar = nullptr;
    TProgressBar* pb1 = nullptr;
    TLabel* hint = nullptr;                   // receives the current hint text
    TOpenDialog* OpenDialog1 = nullptr;
    TSaveDialog* SaveDialog1 = nullptr;
    TTimer* Timer2 = nullptr;

    // State, in declaration order.
    HANDLE ComHandle = nullptr;              // 0 none opened yet; INVALID_HANDLE_VALUE after a failed open
    DCB ComDcb{};
    TComThread* ComThread = nullptr;          // last serial link thread started; not an owner
    int32_t DeviceModel = 0;                  // 0 none chosen, 1 model 472 (8 relays), 2 model 471 (4 relays)
    int32_t PreviewLoopCount = 0;
    bool ComOk = false;
    FT_HANDLE FtHandle = nullptr;             // 0 while the adapter is closed
    uint8_t FtStatus = 0;
    TUsbThread* UsbThread = nullptr;          // last USB link thread started; not an owner
    bool UsbOk = false;
    static constexpr int MessageCount = 500;
    std::array<std::string, MessageCount> MessageTable;   // entry i: message 1000 + i
    HMODULE LangDll = nullptr;                // loaded language libraries, kept until the program ends
    HMODULE MessDll = nullptr;
    static constexpr int LangBufSize = 512;
    static constexpr int MessBufSize = 260;
    std::string LangBuf;
    std::string MessBuf;

    // Start-up and the window's own handlers.
    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void USBClick(TObject* Sender);
    void COMClick(TObject* Sender);
    void WorkModeChange(TObject* Sender);
    void ShowRelayTabs();
    void ShowOnlineButtons();
    void HelpButtonClick(TObject* Sender);
    void Label520Click(TObject* Sender);
    void Label521Click(TObject* Sender);
    void ShowLongHint(TObject* Sender);
    void PowerCD1Click(TObject* Sender);

    // Settings logic: work-mode presets, interlock, controlling device, image, defaults, files.
    void WorkModeRele(TObject* Sender);
    void ControlDevice(TObject* Sender);
    void SpecModeRele(TObject* Sender);
    void TimeRzmk1Enter(TObject* Sender);
    void TimeRzmk2Enter(TObject* Sender);
    void TimeRzmk3Enter(TObject* Sender);
    void TimeRzmk4Enter(TObject* Sender);
    void TimeRzmk5Enter(TObject* Sender);
    void TimeRzmk6Enter(TObject* Sender);
    void TimeRzmk7Enter(TObject* Sender);
    void TimeRzmk8Enter(TObject* Sender);
    SettingsImage FormToImage();
    void ImageToForm(const SettingsImage& image);
    void DefaultButtonClick(TObject* Sender);
    void SaveButtonClick(TObject* Sender);
    void LoadButtonClick(TObject* Sender);

    // Languages and the UI-text export.
    void LoadLanguage();
    void Button1Click(TObject* Sender);
    // MessageTable entry used as a printf-style format. The texts come from a library, so only the
    // arguments given here are filled in, each only into a conversion of its kind.
    std::string FormatMessage(int entry, const std::vector<FormatArg>& args) const;

    // Device link (configurator/MainLink.cpp).
    void OpenComPort();
    void OpenUsbAdapter();
    void ConnectComPort();
    void ConnectButtonClick(TObject* Sender);
    void WriteButtonClick(TObject* Sender);
    void ReadButtonClick(TObject* Sender);
    void CancelButtonClick(TObject* Sender);
    // The link buttons idle: only Connect of them enabled, the port choice and the work mode free.
    void ShowLinkIdle();
    // Link threads that have not ended yet, the cancelled ones included: each may still call back
    // into this window. A thread's last synchronised call takes it out (ForgetLinkThread), and clears
    // ComThread or UsbThread when it was the current one (the result says so).
    std::vector<TLinkThread*> LinkThreads;
    bool ForgetLinkThread(TLinkThread* thread);
    // Stops every link thread, closes the port and the adapter, and serves the threads' synchronised
    // calls until all have ended. Run before the window goes away.
    void StopLinkThreads();

    // Relay-1 preview and the diagram entry.
    void GraphClick(TObject* Sender);
    void GraphResult(TObject* Sender);
    void PageControl2Change(TObject* Sender);
    void Timer2Timer(TObject* Sender);
    void ResetPreviewChart();

private:
    // The design state: every component in definition order (forms/relset47x/MainForm.cpp).
    void DefineComponents();
};

extern TMainForm* MainForm;

// The web and mail addresses behind Label520 and Label521.
extern const char* const MakerWebAddress;
extern const char* const SupportMailAddress;

}  // namespace relset47x
