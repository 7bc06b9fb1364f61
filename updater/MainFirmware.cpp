// The Open command: choose a firmware file, check it against the identified device, show its
// header and build the image that Load sends.
#include <sys/stat.h>

#include <algorithm>
#include <ctime>

#include "platform/base/Files.h"
#include "platform/vcl/SysUtils.h"
#include "updater/Main.h"
#include "updater/Transtableunit.h"
#include "updater/UpdateLink.h"

namespace reprog {

namespace {

constexpr uint8_t Marker = 0x55;
constexpr size_t HeaderSize = 6;

// The MessageTable entry that names a device type in the file labels; 0 when it has none. The
// labels name three types more than the identification does.
int FileTypeEntry(int type) {
    switch (type) {
    case 6: return MsgDeviceType5and6;
    case 11: return MsgDeviceType11;
    case 18: return MsgDeviceType18;
    default: return type > 0 && type < 256 ? std::max(DeviceTypeEntry(uint8_t(type)), 0) : 0;
    }
}

// The file's last-write date, date only, as day.month.year.
std::string FileDate(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return "";
    std::tm local{};
    localtime_r(&st.st_mtime, &local);
    char text[40];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
    return text;
}

}  // namespace

// "12_3" from 123, "5_0" from 5.
std::string FirmwareVersionText(int version) {
    std::string digits = std::to_string(version);
    if (digits.size() == 1) return digits + "_0";
    return digits.substr(0, digits.size() - 1) + "_" + digits.back();
}

TFirmwareCheck CheckFirmwareFile(const std::string& bytes, int32_t connectedType) {
    TFirmwareCheck check;
    // A file too short for its header is no firmware file either.
    if (bytes.size() < HeaderSize || uint8_t(bytes[0]) != Marker || uint8_t(bytes[1]) != Marker) {
        check.Refusal = MsgNotFirmware;
        return check;
    }
    check.Type = uint8_t(bytes[2]);
    if (check.Type != connectedType || check.Type == 0) {
        check.Refusal = MsgWrongDevice;
        return check;
    }
    const auto* first = reinterpret_cast<const uint8_t*>(bytes.data());
    check.Image = std::make_shared<FirmwareImage>(first, first + bytes.size());
    check.Image->resize(bytes.size() + FirmwareImageExtra, 0);
    return check;
}

int LoadRefusal(const FirmwareImage* image, int32_t connectedType, bool byLengthField) {
    if (!image || image->size() < HeaderSize + FirmwareImageExtra || connectedType == 0 || (*image)[2] != connectedType)
        return MsgWrongDevice;
    if (byLengthField && !ImageHoldsLength(*image)) return MsgNotFirmware;
    return 0;
}

void TMainForm::OpenButtonClick(TObject*) {
    bool good = false;
    if (OpenDialog1->Execute()) {
        const std::string path = OpenDialog1->FileName;
        auto refuse = [this](int entry) {
            ShowMessage(MessageTable[entry]);
            StatusBar1->SetSimpleText(MessageTable[entry]);
            LoadButton->SetEnabled(false);
            for (TLabel* label : {FileTypeLabel, SizeLabel, DateLabel, VersionLabel}) label->SetCaption("");
        };
        // Only a regular file, read whole, and none too large to be firmware: a folder, a FIFO or a
        // device cannot hold the window, nor a huge file its memory.
        const FileBytes file = ReadRegularFile(path, MaxFirmwareFileSize);
        if (file.Status != FileStatus::Ok) {
            refuse(MsgNotFirmware);
            return;
        }
        const std::string& bytes = file.Bytes;
        FirmwareSize = int32_t(bytes.size());
        FileBuffer.assign(bytes.begin(), bytes.end());
        FileBuffer.push_back(0);

        TFirmwareCheck check = CheckFirmwareFile(bytes, ConnectedType);
        if (check.Refusal == MsgNotFirmware) {
            refuse(MsgNotFirmware);
            return;
        }

        FileLabel->SetCaption(ExtractFileName(path));
        DateLabel->SetCaption(FileDate(path));
        SizeLabel->SetCaption(std::to_string(FirmwareSize));
        FirmwareType = check.Type;

        const int entry = FileTypeEntry(FirmwareType);
        if (check.Refusal == MsgWrongDevice) {
            refuse(MsgWrongDevice);
            if (FirmwareType >= 1 && FirmwareType <= 4) return;
            if (entry && FirmwareType != 9 && FirmwareType != 10)
                FileTypeLabel->SetCaption(MessageTable[MsgFileTypePrefix] + MessageTable[entry]);
            else
                FileTypeLabel->SetCaption(std::to_string(FirmwareType));
            return;
        }

        Firmware = std::move(check.Image);

        if (FirmwareType < 1 || FirmwareType > 4)
            FileTypeLabel->SetCaption(entry ? MessageTable[MsgFileTypePrefix] + MessageTable[entry]
                                            : std::to_string(FirmwareType));
        VersionLabel->SetCaption(FirmwareVersionText(uint8_t(bytes[3])));
        ShowProgress(0);
        good = true;
    }
    LoadButton->SetEnabled(good);
}

}  // namespace reprog
