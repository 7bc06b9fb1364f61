// The device's side of the configurator's link as the input: every answer, acknowledgement and data
// frame that the serial and the USB link threads read, in each of their three operations. A thread
// runs its real steps on this thread, on a transport that hands it the input where a port would
// hand it the device's bytes, with the fast clock for its waits. No window is made and no file is
// touched; the thread's reports go nowhere.
//
// Input: byte 0 chooses the link (bit 0: the adapter) and the operation (the rest, modulo 3:
// identify, write, read). Then each read call of the thread takes one control byte: 0xFF fails the
// call (a closed port, a driver error), any other value c delivers the next min(c, asked) bytes, so
// 0 is a read that times out; each write call takes one control byte too, 0xFF failing it. Once the
// input is spent the window goes away: the thread is abandoned, as when the program closes under
// it, and ends its operation without waiting or reporting.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "configurator/linkunit.h"
#include "configurator/linkunitUSB.h"
#include "platform/win/SystemClock.h"

using namespace relset47x;

namespace {

class TInputDevice {
public:
    TInputDevice(const uint8_t* data, size_t size) : FNext(data), FEnd(data + size) {}

    bool Spent() const { return FNext == FEnd; }

    bool Read(uint8_t* buffer, DWORD n, DWORD& got) {
        got = 0;
        if (Spent()) return false;
        const uint8_t control = *FNext++;
        if (control == 0xFF) return false;
        got = std::min<DWORD>({DWORD(control), n, DWORD(FEnd - FNext)});
        std::memcpy(buffer, FNext, got);
        FNext += got;
        return true;
    }

    bool Write() { return !Spent() && *FNext++ != 0xFF; }

private:
    const uint8_t* FNext;
    const uint8_t* FEnd;
};

template <class TLink> class TInputLink final : public TLink {
public:
    TInputLink(int32_t command, SettingsImage image, TInputDevice& device)
        : TLink(nullptr, command, std::move(image)), FDevice(device) {}
    void Run() { this->Execute(); }

protected:
    bool ReadBytes(uint8_t* buffer, DWORD n, DWORD& got) override {
        LeaveWhenSpent();
        return FDevice.Read(buffer, n, got);
    }
    bool WriteBytes(const uint8_t*, DWORD) override {
        LeaveWhenSpent();
        return FDevice.Write();
    }
    void ClosePort() override {}

private:
    void LeaveWhenSpent() {
        if (FDevice.Spent() && !this->Abandoned()) this->Abandon();
    }

    TInputDevice& FDevice;
};

template <class TLink> void RunLink(int32_t command, TInputDevice& device) {
    // The image a write sends: its values do not change what the thread reads.
    SettingsImage image;
    if (command == LinkWriteImage) image.assign(SettingsImageSize, 0xA5);
    TInputLink<TLink> link(command, std::move(image), device);
    link.Run();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TFastClock clock;
    if (size == 0) return 0;
    static const int32_t commands[] = {LinkIdentify, LinkWriteImage, LinkReadImage};
    const int32_t command = commands[(data[0] >> 1) % 3];
    TInputDevice device(data + 1, size - 1);
    if (data[0] & 1) RunLink<TUsbThread>(command, device);
    else RunLink<TComThread>(command, device);
    return 0;
}
