// A port or adapter path that leads to something other than a terminal (a file, a FIFO, a folder,
// a device that is no tty): the link reports it as a missing port, at once, and writes nothing.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/configurator/link/RelsetLinkFixture.h"
#include "tests/support/TempFolder.h"

namespace linktest {
namespace {

namespace fs = std::filesystem;

enum class TKind { File, Fifo, Folder, NullDevice };

struct TNotAPort {
    const char* name;
    TKind kind;
};

void PrintTo(const TNotAPort& c, std::ostream* os) { *os << c.name; }

class NotAPort : public LinkTest, public ::testing::WithParamInterface<TNotAPort> {
protected:
    // Each test gets its own temporary folder; the file, FIFO and folder cases make their path
    // inside it.
    TTempFolder folder{"not-a-port"};
    std::string path;
    // -1 means no FIFO is open, so TearDown closes nothing.
    int fifoReader = -1;   // keeps the FIFO's far end, to see what arrives there

    void SetUp() override {
        LinkTest::SetUp();
        switch (GetParam().kind) {
        case TKind::File:
            // The file holds "kept" so ExpectNothingWritten can see that its contents did not
            // change.
            path = folder.Write("ttyUSB0", "kept");
            break;
        case TKind::Fifo:
            path = folder.Path("fifo");
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
            // A non-blocking open of the read end returns at once even without a writer, so the
            // link's later open for writing finds a reader and does not block or fail for lack of
            // one.
            fifoReader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
            ASSERT_GE(fifoReader, 0);
            break;
        case TKind::Folder:
            path = folder.Path("folder");
            fs::create_directories(path);
            break;
        case TKind::NullDevice:
            // A character device that is not a tty.
            path = "/dev/null";
            break;
        }
    }

    void TearDown() override {
        if (fifoReader >= 0) ::close(fifoReader);
        LinkTest::TearDown();
    }

    // A FIFO read returns 0 with no writer, or -1 when it is empty and non-blocking, so any value
    // at most 0 means no byte arrived. The folder and null-device cases have nothing to check.
    void ExpectNothingWritten() {
        if (GetParam().kind == TKind::File) {
            EXPECT_EQ(ReadBytes(path), "kept");
        }
        if (fifoReader >= 0) {
            char byte;
            EXPECT_LE(::read(fifoReader, &byte, 1), 0) << "a byte went into the FIFO";
        }
    }
};

TEST_P(NotAPort, SerialPortIsReportedMissing) {
    // With kCom at 3, index 2 selects COM3, and MessageTable entry 95, "no port COM%d", yields the
    // expected box text.
    SetComPortPath(kCom, path);
    form->COM->UserClick();
    form->PortNumber->UserSelect(kCom - 1);
    Click(form->ConnectButton);
    EXPECT_EQ(ui.What(), std::vector<std::string>{"box:no port COM3"});
    // No link thread was started, so the failure is shown at once and only Connect stays enabled.
    EXPECT_EQ(form->LinkThreads.size(), 0u);
    EXPECT_EQ(Buttons(), "C-----");
    ExpectNothingWritten();
}

TEST_P(NotAPort, AdapterIsReportedMissing) {
    SetAdapterPath(path);
    form->USB->UserClick();
    Click(form->ConnectButton);
    // The adapter link reports status entry 385 rather than a box, and FtHandle stays null.
    EXPECT_EQ(ui.What(), std::vector<std::string>{St(385)});
    EXPECT_EQ(form->LinkThreads.size(), 0u);
    EXPECT_EQ(Buttons(), "C-----");
    EXPECT_EQ(form->FtHandle, nullptr);
    ExpectNothingWritten();
}

INSTANTIATE_TEST_SUITE_P(, NotAPort,
                         ::testing::Values(TNotAPort{"RegularFile", TKind::File}, TNotAPort{"Fifo", TKind::Fifo},
                                           TNotAPort{"Folder", TKind::Folder},
                                           TNotAPort{"NullDevice", TKind::NullDevice}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace linktest
