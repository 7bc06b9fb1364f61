// The diagram window: its frame on every run, the choice of a drawing, saving, printing, the clock,
// and the way in from the main window.
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <fstream>

#include "tests/configurator/drawing/DrawingFixture.h"
#include "tests/support/Bytes.h"
#include "tests/support/FifoGuard.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ShownBoxes.h"
#include "tests/support/TempFolder.h"

namespace {

using Window = DiagramWindow;

TEST_F(Window, FrameIsDrawnOnEveryRunAndNothingElseWithoutLoops) {
    Relay(1, 0, {"AlarmEvent"}, 10, 10, 0);
    form->Relay<TRadioGroup>("ReleWorkMode", 1)->SetItemIndex(3);
    for (int run = 0; run < 3; ++run) draw->GraphResult(nullptr);

    EXPECT_EQ(Line(27)->Count(), 200);
    EXPECT_EQ(Line(30)->Count(), 200);
    EXPECT_EQ(Line(27)->Point(0).Color, clGray);
    EXPECT_NEAR(Line(27)->Point(1).X, 0.15, 1e-6);
    EXPECT_EQ(Line(27)->Point(1).Color, clWhite);
    EXPECT_NEAR(Line(30)->Point(199).X, 29.85, 1e-4);
    EXPECT_EQ(Line(30)->Point(198).Color, clGray);
    EXPECT_TRUE(SamePoints({{0.15, 34.2}, {0.3, 33.1}}, Line(52)));   // sorted by x
    EXPECT_TRUE(SamePoints({{0.3, 20.2}, {0.3, 21}, {2, 21}}, Line(59)));
    EXPECT_EQ(Lines(18), (std::vector<std::string>{"m410", "m411", "m412"}));
    EXPECT_EQ(Lines(19), (std::vector<std::string>{"m410", "m411", "m413"}));
    EXPECT_DOUBLE_EQ(Shape(19)->Y0(), 23);
    EXPECT_DOUBLE_EQ(Shape(19)->Y1(), 25);
    EXPECT_EQ(draw->II->Caption(), "0");
    EXPECT_EQ(draw->NumRele->Caption(), "1");
    EXPECT_EQ(draw->Chart1->Title.Text.Items(), std::vector<std::string>{"m428"});
    EXPECT_EQ(Line(2)->Count(), 0);
    EXPECT_EQ(draw->Rzmk->Caption(), Combo("TimeRzmk", 1)->Text());   // drawn or not, the shown relay

    form->Relay<TRadioGroup>("ReleWorkMode", 1)->SetItemIndex(-1);
    Relay(1, 2, {"AlarmEvent"}, 0, 0, 5);   // both times "---": still no diagram
    draw->GraphResult(nullptr);
    EXPECT_EQ(Line(2)->Count(), 0);
    EXPECT_EQ(draw->II->Caption(), "2");
    EXPECT_EQ(draw->Chart1->Title.Text.Items(), std::vector<std::string>{""});
}

TEST_F(Window, PanelShowsTheRelayOfTheActivePage) {
    Relay(5, 3, {"AlarmEvent", "OnOffLine"}, 20, 0, 0, true);
    draw->GraphResult(nullptr);
    EXPECT_EQ(draw->NumRele->Caption(), "5");
    EXPECT_EQ(draw->II->Caption(), "3");
    EXPECT_EQ(draw->Rzmk->Caption(), "10 сек");
    EXPECT_EQ(draw->Zmk->Caption(), "---");
    EXPECT_EQ(draw->Inversion->Caption(), Combo("InvRele", 5)->Text());
    EXPECT_GT(Line(2)->Count(), 0);
}

TEST_F(Window, PanelAndPrintTitleStateTheShownRelayWhenNothingIsDrawn) {
    Relay(3, 2, {"AlarmEvent", "OnOffLine"}, 20, 30, 4);
    draw->GraphResult(nullptr);
    ASSERT_EQ(draw->Rzmk->Caption(), "10 сек");
    // Relay 6 follows no loop: no diagram, but the panel shows relay 6's settings.
    Relay(6, 0, {"AlarmEvent"}, 2, 0, 7, true);
    draw->GraphResult(nullptr);
    EXPECT_EQ(Line(2)->Count(), 0);
    EXPECT_EQ(draw->NumRele->Caption(), "6");
    EXPECT_EQ(draw->Rzmk->Caption(), "1 сек");
    EXPECT_EQ(draw->Zmk->Caption(), "---");
    EXPECT_EQ(draw->TimeVal->Caption(), Combo("TimePeriod", 6)->Text());
    EXPECT_EQ(draw->Inversion->Caption(), Combo("InvRele", 6)->Text());
    EXPECT_NE(Combo("TimePeriod", 6)->Text(), Combo("TimePeriod", 3)->Text());
    EXPECT_NE(Combo("InvRele", 6)->Text(), Combo("InvRele", 3)->Text());

    // The print title copies the panel.
    struct Spy : TRecordingPrinter {
        TChart* chart = nullptr;
        std::vector<std::string> title;
        void BeginDoc() override {
            TRecordingPrinter::BeginDoc();
            title = chart->Title.Text.Items();
        }
    } spy;
    spy.chart = draw->Chart1;
    SetPrinter(&spy);
    draw->Show();
    ASSERT_TRUE(draw->BitBtn1->UserClick());
    SetPrinter(nullptr);
    ASSERT_EQ(spy.title.size(), 2u);
    EXPECT_EQ(spy.title[1], "(Тр=1 сек; Тз=---; Тд=" + Combo("TimePeriod", 6)->Text() + "; ИИ=0; Инв-я=" +
                                Combo("InvRele", 6)->Text() + ")");
}

TEST_F(Window, ConditionCaptionsStartEveryRunFromTheirDesignTexts) {
    const std::string design10 = draw->Label10->Caption(), design11 = draw->Label11->Caption();
    const int width10 = draw->Label10->Width();
    ASSERT_EQ(design10, "Взятие по всем ИИ");
    ASSERT_EQ(design11, "Взятие по одному из  ШС");
    Relay(1, 1, {"AlarmEvent", "OnOffAllLine"}, 255, 10, 0);   // sets both captions
    draw->GraphResult(nullptr);
    ASSERT_EQ(draw->Label10->Caption(), "m434");
    ASSERT_EQ(draw->Label10->Width(), 96);
    Relay(1, 1, {"OnOffLine"}, 10, 255, 0);   // a permanent time: sets neither
    draw->GraphResult(nullptr);
    EXPECT_EQ(draw->Label10->Caption(), design10);
    EXPECT_EQ(draw->Label11->Caption(), design11);
    EXPECT_EQ(draw->Label10->Width(), width10);
}

TEST_F(Window, SaveWritesAMetafileWhateverTheDialogSays) {
    auto dir = std::filesystem::temp_directory_path() / ("diagram_save_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "relay.bmp").string();
    Headless().Scripted.FileAnswers = {std::nullopt, path};
    draw->Show();
    ASSERT_TRUE(draw->BitBtn2->UserClick());   // cancelled
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_TRUE(draw->BitBtn2->UserClick());
    ASSERT_EQ(Headless().Scripted.FileDialogs.size(), 2u);
    EXPECT_EQ(Headless().Scripted.FileDialogs[0].FileName, "demo.bmp");
    EXPECT_EQ(Headless().Scripted.FileDialogs[0].Filter, "Bitmap Format|*.BMP");
    std::ifstream in(path, std::ios::binary);
    std::string head(4, '\0');
    in.read(head.data(), 4);
    EXPECT_EQ(head, std::string("\xD7\xCD\xC6\x9A", 4));
    std::filesystem::remove_all(dir);
    // A file that cannot be written goes to the application's error display; the window stays.
    Headless().Scripted.FileAnswers = {(dir / "gone" / "x.wmf").string()};
    ASSERT_TRUE(draw->BitBtn2->UserClick());
    ASSERT_EQ(Headless().Scripted.Boxes.size(), 1u);
    EXPECT_NE(Headless().Scripted.Boxes[0].Text.find("Cannot create file"), std::string::npos);
}

// A file that cannot take the diagram is refused at once, by the application's error display, and a
// diagram it would replace stays whole: a FIFO chosen in the dialog does not hold the window, and a
// save past this process's file size limit leaves the old diagram as it was.
TEST_F(Window, ASaveThatCannotBeWrittenIsRefusedAtOnceAndTheOldFileStays) {
    TTempFolder folder("diagram_refused");
    TFifoGuard fifo(folder.Path("fifo.wmf"));
    const std::string oldDiagram = "an earlier diagram";   // shorter than the size limit
    const std::string old = folder.Write("old.wmf", oldDiagram);
    struct Case {
        std::string Path;
        rlim_t SizeLimit;
        std::string Box;
    } cases[] = {
        {fifo.Path(), RLIM_INFINITY, "Cannot create file \"" + fifo.Path() + "\". Not a regular file."},
        {old, 100, "Cannot create file \"" + old + "\"."},
    };
    draw->Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Path);
        Headless().Scripted.Clear();
        Headless().Scripted.FileAnswers = {c.Path};
        bool clicked;
        {
            const TFileSizeLimit limit(c.SizeLimit);
            clicked = draw->BitBtn2->UserClick();
        }
        ASSERT_TRUE(clicked);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.Box});
        EXPECT_TRUE(draw->Visible());
    }
    EXPECT_FALSE(fifo.Done()) << "the save waited on the FIFO";
    EXPECT_TRUE(std::filesystem::is_fifo(fifo.Path()));
    EXPECT_EQ(ReadBytes(old), oldDiagram);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Dir), std::filesystem::directory_iterator()), 2);
}

TEST_F(Window, PrintPutsTheSettingsUnderTheTitleForOnePage) {
    Relay(5, 2, {"AlarmEvent", "OnOffLine"}, 20, 30, 4);
    draw->GraphResult(nullptr);
    draw->Show();
    std::vector<std::string> titleWhilePrinting;
    TRecordingPrinter& printer = RecordingPrinter();
    printer.Width = 5000;
    printer.Height = 7000;
    ASSERT_TRUE(draw->BitBtn1->UserClick());
    EXPECT_EQ(printer.Calls, (std::vector<std::string>{"BeginDoc", "Font Arial 10 0", "Draw 1000 1000 4000 3500",
                                                       "EndDoc"}));
    EXPECT_EQ(draw->Chart1->Title.Text.Count(), 1);
    EXPECT_EQ(Screen->Cursor(), crDefault);

    // The second title line while printing.
    std::vector<std::string> seen;
    struct Spy : TRecordingPrinter {
        TChart* chart;
        std::vector<std::string>* seen;
        void BeginDoc() override {
            TRecordingPrinter::BeginDoc();
            *seen = chart->Title.Text.Items();
            seen->push_back(std::to_string(Screen->Cursor()));
        }
    } spy;
    spy.chart = draw->Chart1;
    spy.seen = &seen;
    SetPrinter(&spy);
    ASSERT_TRUE(draw->BitBtn1->UserClick());
    SetPrinter(nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{draw->Chart1->Title.Text[0],
                                              "(Тр=10 сек; Тз=15 сек; Тд=" + Combo("TimePeriod", 5)->Text() +
                                                  "; ИИ=2; Инв-я=" + Combo("InvRele", 5)->Text() + ")",
                                              std::to_string(crHourGlass)}));

    // No printer: the error is shown; cursor and title come back.
    printer.Calls.clear();
    printer.Fails = true;
    ASSERT_TRUE(draw->BitBtn1->UserClick());
    EXPECT_EQ(Headless().Scripted.Boxes.size(), 1u);
    EXPECT_EQ(draw->Chart1->Title.Text.Count(), 1);
    EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST_F(Window, ClockBackAndTheColourButtons) {
    EXPECT_EQ(draw->Label13->Caption(), "Реле №1");
    Headless().AdvanceTime(150);
    const std::string& clock = draw->Label13->Caption();
    ASSERT_EQ(clock.size(), 8u) << clock;
    EXPECT_TRUE(clock[2] == ':' && clock[5] == ':') << clock;
    EXPECT_FALSE(draw->BitBtn3->Enabled());
    EXPECT_FALSE(draw->BitBtn4->Enabled());
    EXPECT_FALSE(draw->Button1->Visible());
}

TEST_F(Window, GraphButtonDrawsThenShowsTheWindowModally) {
    Relay(1, 1, {"AlarmEvent", "OnOffLine"}, 255, 0, 0);
    bool backed = false;
    Headless().OnShowModal = [&](TForm* shown) {
        EXPECT_EQ(shown, draw);
        EXPECT_GT(Line(2)->Count(), 0);   // drawn before it shows
        shown->Show();
        backed = draw->Back->UserClick();
        return shown->ModalResult();
    };
    form->Graph->Click();
    Headless().OnShowModal = nullptr;
    EXPECT_TRUE(backed);
    EXPECT_EQ(Headless().ShownModal.back(), draw);
    EXPECT_FALSE(form->Graph->Visible());
    EXPECT_FALSE(form->GraphPanel->Visible());
    // The preview chart on relay 1's page: a line series and 25 shapes, all blank.
    auto* preview = form->Find<TChart>("Chart1");
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->Parent(), form->GraphPanel);
    EXPECT_EQ(preview->SeriesCount(), 26);
    form->Relay<TCheckBox>("ErrorFire", 1)->SetChecked(true);
    EXPECT_TRUE(preview->Find<TChartShape>("Series26")->Transparent());
}

}  // namespace

namespace {

TEST_F(Window, SavedDiagramReadsBackWithItsTraceAndLabels) {
    form->Relay<TRadioGroup>("ReleWorkMode", 1)->SetItemIndex(2);   // a preset: before the settings
    Relay(1, 1, {"AlarmEvent", "OnOffLine", "ErrorFire"}, 20, 30, 4);
    draw->GraphResult(nullptr);
    auto dir = std::filesystem::temp_directory_path() / ("diagram_wmf_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string wmf = (dir / "d.wmf").string(), svg = (dir / "d.svg").string();
    draw->Chart1->SaveToMetafile(wmf);
    ASSERT_EQ(std::system(("wmf2svg -o '" + svg + "' '" + wmf + "' >/dev/null 2>&1").c_str()), 0);
    std::string text = ReadBytes(svg);
    std::filesystem::remove_all(dir);
    ASSERT_NE(text.find("<svg"), std::string::npos);
    // Texts travel in code page 1251: the title, a label and a time label.
    for (const char* label : {"m427", "\xC2\xE7\xFF\xF2\xE8\xE5 \xC8\xC8", "\xD2\xF0"})
        EXPECT_NE(text.find(std::string(">") + label + "<"), std::string::npos) << label;
    // The relay trace is drawn red and four times as thick as the grey level lines.
    std::regex stroke("stroke-width:([0-9.]+);[^\"]*stroke:(red|gray)");
    std::map<std::string, std::set<double>> widths;
    for (std::sregex_iterator it(text.begin(), text.end(), stroke), end; it != end; ++it)
        widths[(*it)[2]].insert(std::stod((*it)[1]));
    ASSERT_EQ(widths["red"].size(), 1u);
    ASSERT_EQ(widths["gray"].size(), 1u);
    EXPECT_NEAR(*widths["red"].begin() / *widths["gray"].begin(), 4, 1e-3);
}

}  // namespace

namespace {

TEST_F(Window, PreviewPanelHidesOnAPageChangeAndTheTimerOnlyRestarts) {
    form->GraphPanel->Show();
    form->Graph->Font().SetColor(clRed);
    ASSERT_TRUE(form->PageControl2->UserSelectPage(1));
    EXPECT_FALSE(form->GraphPanel->Visible());
    EXPECT_EQ(form->Graph->Font().Color(), clWindowText);
    // With the caption not red, ticks change nothing but keep the timer running.
    Headless().AdvanceTime(800);
    EXPECT_FALSE(form->GraphPanel->Visible());
    EXPECT_TRUE(form->Timer2->Enabled());
    EXPECT_EQ(Screen->Cursor(), crDefault);
    // A relay-1 box changed while relay 2's page is active counts relay 2's loops and uses no
    // preview series past the 26 that exist.
    form->LoopBox(2, 7)->SetChecked(true);
    form->LoopBox(1, 5)->SetChecked(!form->LoopBox(1, 5)->Checked());
    int loops = 0;
    for (int l = 1; l <= 48; ++l) loops += form->LoopBox(2, l)->Checked();
    EXPECT_EQ(form->PreviewLoopCount, loops);
}

}  // namespace
