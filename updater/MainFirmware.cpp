// The Open command: choose a firmware file, check it against the identified device, show its
// header and build the image that Load sends.
#include <sys/stat.h>

#include <ctime>
#include <fstream>
#include <iterator>

#include "platform/vcl/SysUtils.h"
#include "updater/Main.h"
#include "updater/Transtableunit.h"

namespace {

constexpr uint8_t Marker = 0x55;
constexpr int HeaderSize = 6;

// The MessageTable entry that names a device type in the file labels; 0 when it has none.
int FileTypeEntry(int type) {
    switch (type) {
    case 5: case 6: return 516;
    case 7: return 513;
    case 8: return 514;
    case 9: case 10: return 525;
    case 11: return 524;
    case 12: return 517;
    case 14: return 518;
    case 18: return 523;
    case 20: return 515;
    case 21: return 519;
    case 23: return 521;
    case 24: return 520;
    case 25: return 522;
    default: return 0;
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

bool ReadWhole(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

// "12_3" from 123, "5_0" from 5.
std::string FirmwareVersionText(int version) {
    std::string digits = std::to_string(version);
    if (digits.size() == 1) return digits + "_0";
    return digits.substr(0, digits.size() - 1) + "_" + digits.back();
}

void TMainForm::OpenButtonClick(TObject*) {
    bool good = false;
    if (OpenDialog1->Execute()) {
        const std::string path = OpenDialog1->FileName;
        std::vector<uint8_t> bytes;
        const bool read = ReadWhole(path, bytes);
        FirmwareSize = int32_t(bytes.size());
        FileBuffer = bytes;
        FileBuffer.push_back(0);

        auto refuse = [this](int entry) {
            ShowMessage(MessageTable[entry]);
            StatusBar1->SetSimpleText(MessageTable[entry]);
            LoadButton->SetEnabled(false);
            for (TLabel* label : {FileTypeLabel, SizeLabel, DateLabel, VersionLabel}) label->SetCaption("");
        };
        // A file that cannot be read, or is too short for its header, is no firmware file either.
        if (!read || bytes.size() < HeaderSize || bytes[0] != Marker || bytes[1] != Marker) {
            refuse(49);
            return;
        }

        FileLabel->SetCaption(ExtractFileName(path));
        DateLabel->SetCaption(FileDate(path));
        SizeLabel->SetCaption(std::to_string(FirmwareSize));
        FirmwareType = bytes[2];

        const int entry = FileTypeEntry(FirmwareType);
        if (FirmwareType != ConnectedType || FirmwareType == 0) {
            refuse(50);
            if (FirmwareType >= 1 && FirmwareType <= 4) return;
            if (entry && FirmwareType != 9 && FirmwareType != 10)
                FileTypeLabel->SetCaption(MessageTable[526] + MessageTable[entry]);
            else
                FileTypeLabel->SetCaption(std::to_string(FirmwareType));
            return;
        }

        auto image = std::make_shared<FirmwareImage>(bytes.size() + FirmwareImageExtra, 0);
        std::copy(bytes.begin(), bytes.end(), image->begin());
        Firmware = std::move(image);

        if (FirmwareType < 1 || FirmwareType > 4)
            FileTypeLabel->SetCaption(entry ? MessageTable[526] + MessageTable[entry] : std::to_string(FirmwareType));
        VersionLabel->SetCaption(FirmwareVersionText(bytes[3]));
        pb1->SetPosition(0);
        Plabel->SetCaption("0%");
        good = true;
    }
    LoadButton->SetEnabled(good);
}
