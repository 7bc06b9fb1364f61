// The real relset47x main window on the headless widgetset, created as the program's entry creates
// it and freed with the application after each test. The other window fixtures of the configurator
// derive from it.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "configurator/Main.h"
#include "platform/vcl/Headless.h"
#include "platform/vcl/SysUtils.h"
#include "tests/support/ProgramFolder.h"

using namespace relset47x;

struct RelsetWindow : ::testing::Test {
    TMainForm* form = nullptr;

    void SetUp() override { Start(); }
    void TearDown() override {
        Application->Reset();
        Headless().Scripted.Clear();
        Screen->SetCursor(crDefault);
        OverrideApplicationExeName("");
    }

    // Frees the windows of an earlier start, creates the program's windows and shows the main window.
    void Start() {
        Application->Reset();
        Headless().Scripted.Clear();
        CreateForms();
        form = MainForm;
        form->Show();
    }
    // Starts the program as if it lay in folder, with its settings file and libraries there.
    void StartIn(const ProgramFolder& folder) {
        Application->Reset();   // the windows of an earlier start close while the program is still where they were
        OverrideApplicationExeName(folder.Exe());
        Start();
    }
    // The program's windows: the main window, and those a fixture adds.
    virtual void CreateForms() { Application->CreateForm(MainForm); }

    // Every MessageTable entry as "m<entry>", so that a test sees which entry a text comes from.
    void NumberMessages() const {
        for (int i = 0; i < TMainForm::MessageCount; ++i) form->MessageTable[i] = "m" + std::to_string(i);
    }

    // Which of Connect, Cancel, Write, Read, Save, Load are enabled, as "CcWRSL" letters or "-".
    std::string Buttons() const {
        std::string s;
        TControl* buttons[] = {form->ConnectButton, form->CancelButton, form->WriteButton,
                               form->ReadButton, form->SaveButton, form->LoadButton};
        const char* letters = "CcWRSL";
        for (int i = 0; i < 6; ++i) s += buttons[i]->Enabled() ? letters[i] : '-';
        return s;
    }
};
