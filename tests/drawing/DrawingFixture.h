// The real main window and the diagram window on the headless widgetset, with short ways to a
// relay's settings and to what a series holds.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "configurator/Drawing.h"
#include "configurator/Main.h"
#include "platform/chart/Printers.h"
#include "platform/vcl/Headless.h"

// Holds a chart point for comparison; Color defaults to clBlack, so expected lists may leave it
// out for black points.
struct Pt {
    double X, Y;
    TColor Color = clBlack;
};

inline std::string Show(const std::vector<Pt>& points) {
    std::ostringstream out;
    // Colors print in hex, and std::dec switches the stream back so the next point's coordinates
    // print in decimal.
    for (const Pt& p : points) out << "(" << p.X << ", " << p.Y << ", " << std::hex << p.Color << std::dec << ") ";
    return out.str();
}

// Compares sizes first, then each point's X and Y within 1e-5 and its color exactly, stopping at
// the first mismatch; a failure names the series and prints both lists.
inline ::testing::AssertionResult SamePoints(const std::vector<Pt>& expected, const TChartSeries* series) {
    std::vector<Pt> got;
    for (const TChartPoint& p : series->Points()) got.push_back({p.X, p.Y, p.Color});
    bool same = got.size() == expected.size();
    for (size_t i = 0; same && i < got.size(); ++i)
        same = std::fabs(got[i].X - expected[i].X) < 1e-5 && std::fabs(got[i].Y - expected[i].Y) < 1e-5 &&
               got[i].Color == expected[i].Color;
    if (same) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << series->Name() << "\n  expected " << Show(expected) << "\n  got      "
                                         << Show(got);
}

// Each test gets a freshly created main window and diagram window.
struct DiagramWindow : ::testing::Test {
    TMainForm* main = nullptr;
    TDrawForm* draw = nullptr;

    void SetUp() override {
        Headless().Scripted.Clear();
        Application->CreateForm(MainForm);
        Application->CreateForm(DrawForm);
        main = MainForm;
        draw = DrawForm;
        main->Show();
        // Every message-table entry is replaced by "m" and its index, so captions drawn from the
        // table read as m0, m1 ... in the tests.
        for (int i = 0; i < TMainForm::MessageCount; ++i) main->MessageTable[i] = "m" + std::to_string(i);
        // Clears the calls recorded on the printer and turns its failure switch off, so no test
        // sees another test's printing.
        RecordingPrinter().Calls.clear();
        RecordingPrinter().Fails = false;
    }
    void TearDown() override {
        Application->Reset();
        Headless().Scripted.Clear();
        Screen->SetCursor(crDefault);
    }

    TLineSeries* Line(int n) const { return draw->Line(n); }
    TChartShape* Shape(int n) const { return draw->Shape(n); }
    TComboBox* Combo(const char* family, int r) const { return main->Relay<TComboBox>(family, r); }

    // Relay r's settings as code sets them: loops 1..loops bound, the named events, the item indexes of
    // Тр, Тз and Тд, inversion.
    void Relay(int r, int loops, std::vector<const char*> events, int iR, int iZ, int iD, bool inverted = false) {
        // Relay numbers start at 1 and page indexes at 0, so relay r is page r - 1.
        main->PageControl2->SetActivePageIndex(r - 1);
        // All 48 loop boxes are written: the first `loops` are checked and the rest cleared, so 0
        // leaves no loop bound.
        for (int l = 1; l <= 48; ++l) main->LoopBox(r, l)->SetChecked(l <= loops);
        // All twelve event boxes are cleared before the named ones are checked, so events from an
        // earlier Relay call in the same test do not carry over.
        for (const char* e : {"AlarmEvent", "ErrorFire", "AttentionFire", "OnOffLine", "OnOffAllLine", "ErrorPower",
                              "BoxDamage", "NoConnect", "RadioChanBlck", "PowerCD", "DamageCD", "OwnDamage"})
            main->Relay<TCheckBox>(e, r)->SetChecked(false);
        for (const char* e : events) main->Relay<TCheckBox>(e, r)->SetChecked(true);
        Combo("TimeRzmk", r)->SetItemIndex(iR);
        Combo("TimeZmk", r)->SetItemIndex(iZ);
        Combo("TimePeriod", r)->SetItemIndex(iD);
        // Inversion is item 1 of the InvRele combo; item 0 is the plain relay.
        Combo("InvRele", r)->SetItemIndex(inverted ? 1 : 0);
    }

    std::vector<std::string> Lines(int shape) const { return Shape(shape)->Text().Items(); }
};
