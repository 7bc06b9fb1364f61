// A port or adapter path that leads to something other than a terminal (a file, a FIFO, a folder,
// a device that is no tty): the link reports it as a missing port, at once, and writes nothing.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/configurator/link/RelsetLinkFixture.h"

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
    fs::path dir;
    std::string path;
    int fifoReader = -1;   // keeps the FIFO's far end, to see what arrives there

    void SetUp() override {
        LinkTest::SetUp();
        dir = fs::temp_directory_path() / ("not-a-port-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        switch (GetParam().kind) {
        case TKind::File:
            path = (dir / "ttyUSB0").string();
            std::ofstream(path) << "kept";
            break;
        case TKind::Fifo:
            path = (dir / "fifo").string();
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
            fifoReader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
            ASSERT_GE(fifoReader, 0);
            break;
        case TKind::Folder:
            path = (dir / "folder").string();
            fs::create_directories(path);
            break;
        case TKind::NullDevice:
            path = "/dev/null";
            break;
        }
    }

    void TearDown() override {
        if (fifoReader >= 0) ::close(fifoReader);
        fs::remove_all(dir);
        LinkTest::TearDown();
    }

    void ExpectNothingWritten() {
        if (GetParam().kind == TKind::File) {
            std::ifstream in(path);
            std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(content, "kept");
        }
        if (fifoReader >= 0) {
            char byte;
            EXPECT_LE(::read(fifoReader, &byte, 1), 0) << "a byte went into the FIFO";
        }
    }
};

TEST_P(NotAPort, SerialPortIsReportedMissing) {
    SetComPortPath(kCom, path);
    form->COM->UserClick();
    form->PortNumber->UserSelect(kCom - 1);
    Click(form->ConnectButton);
    EXPECT_EQ(ui.What(), std::vector<std::string>{"box:no port COM3"});
    EXPECT_EQ(form->LinkThreads.size(), 0u);
    EXPECT_EQ(Buttons(), "C-----");
    ExpectNothingWritten();
}

TEST_P(NotAPort, AdapterIsReportedMissing) {
    SetAdapterPath(path);
    form->USB->UserClick();
    Click(form->ConnectButton);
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
