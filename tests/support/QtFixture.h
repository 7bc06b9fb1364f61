// A small form shown through the Qt widgetset on the offscreen platform (no X server needed), and
// ways to reach its widgets as automation does: by the component names they carry.
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/qt/QtConvert.h"
#include "platform/qt/QtWidgetset.h"
#include "platform/vcl/Forms.h"

struct QtFixture : ::testing::Test {
    static void SetUpTestSuite() {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "test_gui";
        static char* argv[] = {name, nullptr};
        InstallQtWidgetset(argc, argv);
    }
    void TearDown() override {
        Application->Reset();
        Screen->SetCursor(crDefault);
        QApplication::processEvents();
    }

    std::vector<std::string> log;
    TNotifyEvent Record(const std::string& what) {
        return [this, what](TObject*) { log.push_back(what); };
    }

    template <class T> static T* Make(TForm* form, const std::string& name, TWinControl* parent,
                                      int left, int top, int width, int height) {
        auto* c = new T(form);
        c->SetName(name);
        c->SetBounds(left, top, width, height);
        c->SetParent(parent ? parent : form);
        return c;
    }

    // The window of the form (by its name).
    static QWidget* Window(const std::string& formName) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStr(formName)) return w;
        return nullptr;
    }
    template <class W = QWidget> static W* Widget(QWidget* window, const std::string& name) {
        return window ? window->findChild<W*>(QStr(name)) : nullptr;
    }
};
