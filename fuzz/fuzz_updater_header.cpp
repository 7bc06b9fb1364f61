// A firmware file's bytes as the input: the Open command's check of the header and the image it
// builds, and the Load command's check of that image, as pure functions of the bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "updater/Main.h"
#include "updater/Transtableunit.h"
#include "updater/UpdateLink.h"

using namespace reprog;

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const bool marker = size >= 6 && data[0] == 0x55 && data[1] == 0x55;
    const int32_t type = size > 2 ? data[2] : 0;

    // Before any identification no file is good; for another device neither.
    for (int32_t connected : {0, (type + 1) & 0xFF}) {
        const TFirmwareCheck check = CheckFirmwareFile(bytes, connected);
        Require(!check.Image);
        Require(check.Refusal == (marker ? MsgWrongDevice : MsgNotFirmware));
    }

    const TFirmwareCheck check = CheckFirmwareFile(bytes, type);
    if (!marker || type == 0) {
        Require(!check.Image && check.Refusal == (marker ? MsgWrongDevice : MsgNotFirmware));
        return 0;
    }
    // A good file: its image holds the file, one entry a byte, and 7 zero entries after it.
    Require(check.Refusal == 0 && check.Type == type && check.Image);
    const FirmwareImage& image = *check.Image;
    Require(image.size() == size + 7);
    bool same = true;
    const int32_t* entry = image.data();
    for (size_t i = 0; i < size; ++i) same &= entry[i] == data[i];
    for (size_t i = size; i < size + 7; ++i) same &= entry[i] == 0;
    Require(same);

    // Load: the USB device link sends the file itself; the others need n + 7 entries inside the image.
    const size_t n = size_t(data[4]) * 256 + data[5];
    Require(LoadRefusal(&image, type, false) == 0);
    Require(LoadRefusal(&image, type, true) == (n > size ? MsgNotFirmware : 0));
    Require(LoadRefusal(&image, (type + 1) & 0xFF, true) == MsgWrongDevice);
    Require(ImageHoldsLength(image) == (n <= size));
    if (ImageHoldsLength(image)) {
        const int32_t count = SendCount(image);
        Require(size_t(count) == n + 7 && size_t(count) <= image.size());
        Require(ProgressOf(count / 8 * 8, count) <= 100 && ProgressOf(count, count) == 100);
    }
    return 0;
}
