// Qt's own texts in the user's language: on a Russian desktop the standard buttons of a message box
// read as the system's own boxes do. The box is shown by a part of this test program started in a
// process of its own, on a virtual display of its own, with the Russian locale in its environment;
// one that could not connect to its display is started again on a new one.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <cstdlib>

#include "platform/qt/QtWidgetset.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "tests/support/Bytes.h"
#include "tests/support/TempFolder.h"
#include "tests/support/VirtualDisplay.h"

namespace {

using namespace gui;

// In the process started below: a box with three standard buttons, answered with "No".
void ShowABoxInTheSystemsLanguage() {
    static int argc = 1;
    static char name[] = "test_gui";
    static char* argv[] = {name, nullptr};
    InstallQtWidgetset(argc, argv);
    QStringList texts;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !texts.isEmpty()) return;
        for (auto button : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
            texts << (box->button(button) ? box->button(button)->text() : QString());
        box->button(QMessageBox::No)->click();
    });
    poll.start(10);
    EXPECT_EQ(Application->MessageBox("Сохранить изменения?", "relset47x", MB_YESNOCANCEL), IDNO);
    // The texts of Qt's Russian translation, mnemonics included.
    EXPECT_EQ(texts.join(" | ").toStdString(), "&Да | &Нет | Отмена");
}

TEST(QtLanguage, StandardButtonsReadInTheSystemsLanguage) {
    if (getenv("QT_LANGUAGE_TEST_BOX")) return ShowABoxInTheSystemsLanguage();
    // The child's output is read to decide on another try: it must be this run's child's alone.
    const TTempFolder folder("qt-language");
    const std::string out = folder.Path("child.out");
    pid_t child = -1;
    int code = -1;
    TDisplayTries tries([&](const std::string& display) {
        child = Spawn({"/proc/self/exe", "--gtest_filter=QtLanguage.StandardButtonsReadInTheSystemsLanguage"},
                      {"QT_LANGUAGE_TEST_BOX=1", "LANG=ru_RU.UTF-8", "LC_ALL=", "LC_MESSAGES=", "LANGUAGE=",
                       "DISPLAY=" + display, "QT_QPA_PLATFORM=xcb"},
                      out);
        if (child <= 0) return std::string();
        code = WaitEnd(child, 120s);
        // Only a lost display is tried again: a failing check in the child must fail here.
        const std::string output = ReadBytes(out);
        if (code == 0 || output.find("could not connect to display") == std::string::npos) return std::string();
        return "the child could not connect to its display:\n" + LastLines(output);
    });
    ASSERT_FALSE(tries.Display().empty()) << tries.Causes() << "the virtual display did not start";
    ASSERT_FALSE(tries.Lost()) << tries.Causes() << "the child lost its display three times";
    ASSERT_GT(child, 0);
    EXPECT_EQ(code, 0) << ReadBytes(out);
    EXPECT_NE(ReadBytes(out).find("[  PASSED  ] 1 test"), std::string::npos) << ReadBytes(out);
}

}  // namespace
