// The updater's main window: its controls (built by forms/reprog/MainForm.cpp), the state that the
// link operations share, and its handlers.
#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/IniFiles.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/D2xx.h"
#include "platform/win/Serial.h"

namespace reprog {

class TUpdateLinkThread;
class TComThread;
class TUsbThread;
class TUsbAtmThread;

// The opened firmware file, one entry per file byte (0 to 255), 7 entries longer than the file.
// Shared with the link thread that sends it.
using FirmwareImage = std::vector<int32_t>;
constexpr int FirmwareImageExtra = 7;
// Larger files are refused unread: a file's length field asks for at most 65,542 bytes.
constexpr size_t MaxFirmwareFileSize = 16 * 1024 * 1024;

// What the Open command makes of a file's bytes for the identified device type.
struct TFirmwareCheck {
    int Refusal = 0;   // 0 for a good file, otherwise the MessageTable entry that refuses it
    int32_t Type = 0;  // the file's device type, when its marker is good
    std::shared_ptr<FirmwareImage> Image;   // a good file's image
};
TFirmwareCheck CheckFirmwareFile(const std::string& bytes, int32_t connectedType);

// The MessageTable entry that refuses a Load of the image to the identified device, or 0. Links that
// send by the length field (serial and module) need its n + 7 entries inside the image.
int LoadRefusal(const FirmwareImage* image, int32_t connectedType, bool byLengthField);

// The program's version and build date on the status line.
extern const char* const ProgramVersion;
extern const char* const ProgramDate;
// The web addresses behind the logo: the first for the Russian setting, the second otherwise.
extern const char* const MakerWebAddress;
extern const char* const BrandWebAddress;

// A link the window can choose: the serial port with its number, the interface module or the USB
// device.
struct TLinkChoice {
    enum class TKind { None, Serial, Module, Device };
    TKind Kind = TKind::None;
    int Port = 0;   // the serial port's number, 1 to 10
    bool operator==(const TLinkChoice&) const = default;
};

class TMainForm : public TForm {
public:
    explicit TMainForm(TComponent* AOwner);
    ~TMainForm() override;
    std::string ClassName() const override { return "TMainForm"; }

    TImage* Image1 = nullptr;
    TLabel* Plabel = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label3 = nullptr;
    TLabel* TypeLabel = nullptr;
    TLabel* Label4 = nullptr;
    TLabel* FileTypeLabel = nullptr;
    TLabel* Label6 = nullptr;
    TLabel* VersionLabel = nullptr;
    TLabel* Label8 = nullptr;
    TLabel* DateLabel = nullptr;
    TLabel* Label10 = nullptr;
    TLabel* SizeLabel = nullptr;
    TLabel* FileLabel = nullptr;
    TStatusBar* StatusBar1 = nullptr;
    TProgressBar* pb1 = nullptr;
    TPanel* Panel1 = nullptr;
    TLabel* Label267 = nullptr;
    TBitBtn* InitButton = nullptr;
    TBitBtn* OpenButton = nullptr;
    TBitBtn* LoadButton = nullptr;
    TBitBtn* HelpButton = nullptr;
    TGroupBox* PortGroup = nullptr;
    TBevel* Bevel1 = nullptr;
    TBevel* Bevel2 = nullptr;
    TLabel* LangLabel = nullptr;
    TComboBox* PortNumber = nullptr;
    TRadioButton* USB = nullptr;
    TRadioButton* COM = nullptr;
    TComboBox* USBtype = nullptr;
    TComboBox* LangCmB = nullptr;
    TMemo* Memo1 = nullptr;
    TButton* Button1 = nullptr;
    TOpenDialog* OpenDialog1 = nullptr;
    TComponent* ApplicationEvents1 = nullptr;

    // State, in declaration order.
    std::unique_ptr<TRegistryIniFile> PortRegistry;
    DCB ComDcb{};
    HANDLE ComHandle = nullptr;             // 0: never opened; INVALID_HANDLE_VALUE: the open failed
    TComThread* ComThread = nullptr;        // the running serial link thread; cleared when it ends
    TUsbThread* UsbThread = nullptr;        // the running module link thread; cleared when it ends
    TUsbAtmThread* UsbAtmThread = nullptr;  // the running device link thread; cleared when it ends
    std::vector<uint8_t> FileBuffer;
    std::shared_ptr<const FirmwareImage> Firmware;
    int32_t FirmwareSize = 0;
    int32_t FirmwareType = 0;
    int32_t ConnectedType = 0;
    uint8_t ComStarted = 0;
    uint8_t UsbAdapterUsed = 0;
    uint8_t UsbDeviceUsed = 0;
    FT_HANDLE FtHandle = nullptr;
    FT_STATUS FtStatus = 0;
    // Handed over by a link thread's closing callback.
    uint8_t NeedInit = 0;
    int32_t UsbDeviceCount = 0;
    HANDLE ReadPipe = nullptr;
    HANDLE WritePipe = nullptr;
    // The link the last identification ran on: ConnectedType holds for that link only.
    TLinkChoice IdentifiedLink;

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void FormDestroy(TObject* Sender);
    void FormKeyDown(TObject* Sender, uint16_t& Key, unsigned Shift);
    void COMClick(TObject* Sender);
    void USBClick(TObject* Sender);
    void PortNumberChange(TObject* Sender);
    void USBtypeChange(TObject* Sender);
    void HelpButtonClick(TObject* Sender);
    void Image1Click(TObject* Sender);
    void LangCmBSelect(TObject* Sender);
    void Button1Click(TObject* Sender);
    void ShowLongHint(TObject* Sender);
    void ClearInfoLabels();

    // The firmware file.
    void OpenButtonClick(TObject* Sender);

    // The links.
    void OpenComPort();
    bool OpenUsbAdapter();
    int FindUsbDevices();
    bool OpenDevicePipes(void* deviceSet, void* deviceInterface);
    bool OpenUsbDevice();
    void InitButtonClick(TObject* Sender);
    void LoadButtonClick(TObject* Sender);
    // The link that COM, PortNumber, USB and USBtype choose now.
    TLinkChoice ChosenLink() const;
    // After a change of the chosen link: a device identified on another link is forgotten, so that
    // nothing is sent before Init has identified the device on this one.
    void LinkChoiceChanged();

    // A link thread is running (its closing callback has not yet run).
    bool LinkRunning() const { return ComThread || UsbThread || UsbAtmThread; }
    // A link thread's last call: the window no longer addresses it.
    void ForgetLinkThread(const TUpdateLinkThread* thread);
    // Lets the running link thread go: it reports nothing more, the handle it works on is closed so
    // that a blocked call returns, and its last calls are served until it has ended.
    void StopLinkThread();
    // The module's buffers dropped (receive and transmit), then the module closed.
    void CloseUsbAdapter();

    // Entry 571 filled with the version and the date.
    std::string VersionStatus() const;
    // The bar and the percentage beside it, always the same value.
    void ShowProgress(int32_t percent);
    // The device type Load may send to: the one identified, unless a run or a change of link since
    // asks for a new identification (the device on the link may have been swapped).
    int32_t IdentifiedType() const { return NeedInit == 1 ? 0 : ConnectedType; }

private:
    void DefineComponents();
    void StartComThread(int command, std::shared_ptr<const FirmwareImage> image);
    void StartUsbThread(int command, std::shared_ptr<const FirmwareImage> image);
    void StartUsbAtmThread(int command, std::shared_ptr<const FirmwareImage> image);
    bool FDestroyed = false;
};

extern TMainForm* MainForm;

// A file's version byte as the version label shows it: 5 gives 5_0, 45 gives 4_5, 123 gives 12_3.
std::string FirmwareVersionText(int version);

}  // namespace reprog
