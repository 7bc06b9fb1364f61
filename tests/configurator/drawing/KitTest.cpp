// The drawing kit of the diagram window: reset, labels, arrows, markers, bar lengths, binary texts,
// the test button.
#include <map>

#include "tests/configurator/drawing/DrawingFixture.h"
#include "platform/vcl/SysUtils.h"

namespace {

using Kit = DiagramWindow;

// Every existing series 1 to 64 first gets a point, so a kept series has a nonzero count to
// compare. A second ClearDiagram must change nothing.
TEST_F(Kit, ResetEmptiesTheDrawingsAndKeepsTheSharedPart) {
    for (int n = 1; n <= 64; ++n)
        if (Line(n)) Line(n)->AddXY(n, 1, "", clBlack);
    // Placed about (10, 17) so the test can see that blanking keeps the box: X0 = 10 − 0.1 = 9.9
    // and Y1 = 17 + 0.5 = 17.5.
    draw->PlaceChartLabel(10, 17, "a+b", Shape(10));
    draw->PlaceChartLabel(4, 30, "legend", Shape(18));
    std::map<int, size_t> kept;
    for (int n : {1, 3, 27, 30, 52, 53, 54, 55, 56, 57, 58, 59, 62}) kept[n] = Line(n)->Count();

    draw->ClearDiagram();
    draw->ClearDiagram();   // twice is the same as once

    std::vector<int> cleared{2, 4, 5, 9, 25, 26, 28, 29, 60, 61, 64};
    for (int n = 31; n <= 51; ++n) cleared.push_back(n);
    for (int n : cleared) EXPECT_EQ(Line(n)->Count(), 0) << "Series" << n;
    for (auto [n, count] : kept) EXPECT_EQ(Line(n)->Count(), count) << "Series" << n;
    // These are the labels ClearDiagram blanks. Shape 18 is not among them, so its text and
    // opacity survive.
    for (int n : {63, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17}) {
        EXPECT_EQ(Shape(n)->Text().Count(), 0) << "Series" << n;   // the design lines "Add", "fg" too
        EXPECT_TRUE(Shape(n)->Transparent()) << "Series" << n;
    }
    // A blanked label keeps its corners; the legend is not touched.
    EXPECT_NEAR(Shape(10)->X0(), 9.9, 1e-12);
    EXPECT_NEAR(Shape(10)->Y1(), 17.5, 1e-12);
    EXPECT_EQ(Lines(18), std::vector<std::string>{"legend"});
    EXPECT_FALSE(Shape(18)->Transparent());
    // Series 2, the trace, keeps its stair style, its pen width of 4 and its chart through the
    // reset.
    EXPECT_TRUE(Line(2)->Stairs);
    EXPECT_EQ(Line(2)->LinePen.Width, 4);
    EXPECT_EQ(Line(2)->ParentChart(), draw->Chart1);
}

// Each '+' ends one line and starts the next, even at either end, so n plus signs give n + 1
// lines. The empty text still gives one empty line in an opaque box.
TEST_F(Kit, LabelSplitsItsTextAtPlusSigns) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
        {"Взятие ИИ", {"Взятие ИИ"}},
        {"Взятие+любого ИИ", {"Взятие", "любого ИИ"}},
        {"Событие+взятого+ИИ", {"Событие", "взятого", "ИИ"}},
        {"", {""}},
        {"+", {"", ""}},
        {"+a", {"", "a"}},
        {"a+", {"a", ""}},
        {"a++b", {"a", "", "b"}},
    };
    for (const auto& [text, lines] : cases) {
        draw->ClearDiagram();
        draw->PlaceChartLabel(10, 17, text, Shape(11));
        EXPECT_EQ(Lines(11), lines) << '"' << text << '"';
        EXPECT_FALSE(Shape(11)->Transparent());
    }
    // This is the box of the last case, placed about (10, 17): x within ±0.1 and y within ±0.5.
    EXPECT_DOUBLE_EQ(Shape(11)->X0(), 10 - 0.1);
    EXPECT_DOUBLE_EQ(Shape(11)->X1(), 10 + 0.1);
    EXPECT_DOUBLE_EQ(Shape(11)->Y0(), 16.5);
    EXPECT_DOUBLE_EQ(Shape(11)->Y1(), 17.5);
    // The next label on the shape replaces the box and all lines.
    draw->PlaceChartLabel(3, 36, "x", Shape(11));
    EXPECT_EQ(Lines(11), std::vector<std::string>{"x"});
    EXPECT_DOUBLE_EQ(Shape(11)->Y0(), 35.5);
}

// Each call replaces the series. Direction 0 draws a shaft from the second x back to the first at
// height 17, with the tip 0.2 before the first x, at 6. Direction 1 draws from the first x to the
// second, with the tip 0.2 past the second. Both heads have sides 0.5 above and below.
TEST_F(Kit, HeadedArrowPointsOntoTheMarker) {
    draw->DrawHeadedArrow(6.2, 9, 17, 0, Line(42));
    EXPECT_TRUE(SamePoints({{9, 17}, {6.2, 17}, {6.2, 16.5}, {6, 17}, {6.2, 17.5}, {6.2, 17}}, Line(42)));
    draw->DrawHeadedArrow(3, 5.8, 35, 1, Line(42));
    EXPECT_TRUE(SamePoints({{3, 35}, {5.8, 35}, {5.8, 34.5}, {6, 35}, {5.8, 35.5}, {5.8, 35}}, Line(42)));
    // Any other direction leaves the series empty, wiping the previous arrow as well.
    for (int direction : {2, -1}) {
        draw->DrawHeadedArrow(3, 5.8, 35, direction, Line(42));
        EXPECT_EQ(Line(42)->Count(), 0) << direction;
    }
    // On a series sorted by x the head loses its slanted sides.
    draw->DrawHeadedArrow(6.2, 9, 17, 0, Line(31));
    // These are the same six points ordered by x: the tip (6, 17) comes first and the shaft end
    // (9, 17) last.
    EXPECT_TRUE(SamePoints({{6, 17}, {6.2, 17}, {6.2, 16.5}, {6.2, 17.5}, {6.2, 17}, {9, 17}}, Line(31)));
}

// Each end gets its own head, with the tip 0.2 outside the span (at 2 and 5) and sides ±0.5. Only
// the second call's points remain, so each call starts the series afresh.
TEST_F(Kit, SpanArrowHasAHeadAtEachEnd) {
    draw->DrawSpanArrow(7, 8, 20, Line(46));
    draw->DrawSpanArrow(2.2, 4.8, 35, Line(46));
    EXPECT_TRUE(SamePoints({{2.2, 35}, {2.2, 35.5}, {2, 35}, {2.2, 34.5}, {2.2, 35}, {4.8, 35}, {4.8, 34.5}, {5, 35},
                            {4.8, 35.5}, {4.8, 35}},
                           Line(46)));
    // Line(31) orders its points by x, so both tips move to the ends of the list.
    draw->DrawSpanArrow(2.2, 4.8, 35, Line(31));
    EXPECT_TRUE(SamePoints({{2, 35}, {2.2, 35}, {2.2, 35.5}, {2.2, 34.5}, {2.2, 35}, {4.8, 35}, {4.8, 34.5}, {4.8, 35.5},
                            {4.8, 35}, {5, 35}},
                           Line(31)));
}

// Draws count − 1 dashes, each a black point then a white one 0.5 further on, starting 0.5 from
// y0. For example, count 5 drawn up from 33 gives eight points from 33.5 to 37.
TEST_F(Kit, DashedMarkerAlternatesBlackAndWhite) {
    draw->DrawDashedMarker(4, 33, 5, 0, Line(5));
    EXPECT_TRUE(SamePoints({{4, 33.5}, {4, 34, clWhite}, {4, 34.5}, {4, 35, clWhite}, {4, 35.5}, {4, 36, clWhite},
                            {4, 36.5}, {4, 37, clWhite}},
                           Line(5)));
    draw->DrawDashedMarker(4, 19, 3, 1, Line(5));
    EXPECT_TRUE(SamePoints({{4, 18.5}, {4, 18, clWhite}, {4, 17.5}, {4, 17, clWhite}}, Line(5)));
    // With count 9 there are 16 points, the last at 33.5 + 15 × 0.5 = 41.
    draw->DrawDashedMarker(4, 33, 9, 0, Line(5));
    EXPECT_EQ(Line(5)->Count(), 16);
    EXPECT_DOUBLE_EQ(Line(5)->Point(15).Y, 41);
    draw->DrawDashedMarker(4, 19, 2, 1, Line(5));
    EXPECT_TRUE(SamePoints({{4, 18.5}, {4, 18, clWhite}}, Line(5)));
    // Counts below 2 and directions other than 0 and 1 give an empty series. Each is drawn over a
    // full marker to show that it also clears.
    for (auto [count, direction] : {std::pair{1, 0}, {0, 0}, {-3, 1}, {5, 2}, {5, -1}}) {
        draw->DrawDashedMarker(4, 33, 5, 0, Line(5));
        draw->DrawDashedMarker(4, 33, count, direction, Line(5));
        EXPECT_EQ(Line(5)->Count(), 0) << count << " " << direction;
    }
}

// Close comes from TimeZmk and open from TimeRzmk. Indexes 1 to 48 give 0.8, each further 48 adds
// 0.2 (49 → 1.0, 97 → 1.2, 241 → 1.8), and 1.8 is the ceiling. An index of 0 takes the other bar's
// length (0 beside 60 gives 1.0 for both), and −1 gives 0.6.
TEST_F(Kit, TimeBarLengthsStepEvery24Seconds) {
    struct Case { int iZ, iR; float close, open; };
    const Case cases[] = {
        {1, 47, 0.8f, 0.8f},   {48, 1, 0.8f, 0.8f},   {49, 1, 1.0f, 0.8f},  {96, 1, 1.0f, 0.8f},
        {97, 1, 1.2f, 0.8f},   {240, 1, 1.6f, 0.8f},  {241, 1, 1.8f, 0.8f}, {254, 1, 1.8f, 0.8f},
        {255, 1, 1.8f, 0.8f},  {20, 200, 0.8f, 1.6f}, {0, 60, 1.0f, 1.0f},  {60, 0, 1.0f, 1.0f},
        {0, 0, 0.8f, 0.8f},    {-1, 1, 0.6f, 0.8f},   {-1, 0, 0.6f, 0.6f},
    };
    for (const Case& c : cases) {
        Combo("TimeZmk", 1)->SetItemIndex(c.iZ);
        Combo("TimeRzmk", 1)->SetItemIndex(c.iR);
        auto bars = draw->TimeBarLengths();
        EXPECT_EQ(bars[0], c.close) << "Тз " << c.iZ << " Тр " << c.iR;
        EXPECT_EQ(bars[1], c.open) << "Тз " << c.iZ << " Тр " << c.iR;
    }
    // The lists of the relay on the active page.
    form->PageControl2->SetActivePageIndex(2);
    // Relay 3 follows the same 48-index steps: 200 gives 1.6 and 100 gives 1.2.
    Combo("TimeZmk", 3)->SetItemIndex(200);
    Combo("TimeRzmk", 3)->SetItemIndex(100);
    auto bars = draw->TimeBarLengths();
    EXPECT_EQ(bars[0], 1.6f);
    EXPECT_EQ(bars[1], 1.2f);
}

// BinaryTextToInt weighs each character by its place even when it is not 0 or 1: "12" is 1·2 + 2 =
// 4, "99" is 9·2 + 9 = 27, and the empty text is 0.
TEST_F(Kit, BinaryTextsBothWays) {
    const std::pair<std::string, int32_t> toInt[] = {
        {"", 0}, {"0", 0}, {"1", 1}, {"10", 2}, {"101", 5}, {"000000000101", 5}, {"100000000000", 2048},
        {"111111111111", 4095}, {"2", 2}, {"12", 4}, {"21", 5}, {"99", 27}, {std::string(31, '1'), 2147483647},
    };
    for (const auto& [text, value] : toInt) EXPECT_EQ(draw->BinaryTextToInt(text), value) << text;
    // IntToBinaryText pads to at least two digits, giving "00" and "01". The loop then checks that
    // every value from 0 to 4095 survives the round trip.
    const std::pair<int32_t, std::string> toText[] = {
        {0, "00"}, {1, "01"}, {2, "10"}, {3, "11"}, {4, "100"}, {5, "101"}, {6, "110"}, {8, "1000"},
        {2048, "100000000000"}, {4095, "111111111111"}, {2147483647, std::string(31, '1')},
    };
    for (const auto& [value, text] : toText) EXPECT_EQ(draw->IntToBinaryText(value), text) << value;
    for (int32_t n = 0; n <= 4095; ++n) ASSERT_EQ(draw->BinaryTextToInt(draw->IntToBinaryText(n)), n);
    // A bad character is named; the last one of the text, since the text is read from its end.
    const std::pair<std::string, std::string> bad[] = {{"1 ", "' '"}, {"-1", "'-'"}, {"a1", "'a'"}, {"x1y", "'y'"}};
    for (const auto& [text, named] : bad) {
        try {
            draw->BinaryTextToInt(text);
            ADD_FAILURE() << text;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), named + " is not a valid integer value");
        }
    }
}

// Button1 is hidden, but Click still runs. While its message is up, a 65th series named MyLine
// holds (0, 0)–(20, 50); once the box closes, that series is gone.
TEST_F(Kit, TestButtonDrawsWhileItsMessageIsUp) {
    EXPECT_FALSE(draw->Button1->Visible());
    int seriesDuring = 0;
    // Runs for each box, so seriesDuring keeps the count seen at the last one.
    Headless().Scripted.WhileShown = [&](const TShownBox&) {
        seriesDuring = draw->Chart1->SeriesCount();
        auto* line = dynamic_cast<TLineSeries*>(draw->FindComponent("MyLine"));
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(SamePoints({{0, 0, 255}, {20, 50, 255}}, line));
        EXPECT_EQ(line->LinePen.Width, 2);
    };
    // This grey point is added before the clicks. Afterwards it sits between two points at x 1 and
    // two at x 15, one of each per click, because the series keeps its points ordered by x.
    draw->Line(64)->AddXY(10, 8, "", clGray);
    draw->Button1->Click();
    draw->Button1->Click();
    EXPECT_EQ(seriesDuring, 65);
    ASSERT_EQ(Headless().Scripted.Boxes.size(), 2u);
    EXPECT_EQ(Headless().Scripted.Boxes[0].Text, "Hi! How r u?");
    EXPECT_EQ(draw->FindComponent("MyLine"), nullptr);
    EXPECT_EQ(draw->Chart1->SeriesCount(), 64);
    EXPECT_TRUE(SamePoints({{1, 5, 255}, {1, 5, 255}, {10, 8, clGray}, {15, 5, 255}, {15, 5, 255}}, Line(64)));
    // ClearDiagram empties series 64, including the points added by the clicks.
    draw->ClearDiagram();
    EXPECT_EQ(Line(64)->Count(), 0);
}

}  // namespace
