// Diagrams of a relay that follows other events and arming by all loops.
#include <algorithm>

#include "tests/drawing/DrawingFixture.h"

namespace {

using OtherEventsAllLoops = DiagramWindow;
// Every test in this file checks the same pair of boxes: an alarm event together with arming by
// all loops.
const std::vector<const char*> Events{"AlarmEvent", "OnOffAllLine"};

TEST_F(OtherEventsAllLoops, PermanentOpenTimeDashedStretchesAndCaptions) {
    Relay(1, 1, Events, 255, 10, 0);
    // GraphResult redraws every series from the combo boxes as they stand, so it has to follow
    // each Relay call before anything is read.
    draw->GraphResult(nullptr);
    const auto& t = Line(2)->Points();
    // The first stretch: red 4.7, then white 4.9 ... red 6.7, then the solid point at 7.
    ASSERT_GT(t.size(), 15u);
    EXPECT_NEAR(t[3].X, 4.7, 1e-6);
    EXPECT_EQ(t[4].Color, clWhite);
    EXPECT_NEAR(t[4].X, 4.9, 1e-5);
    // Points 3 to 13 are eleven points 0.2 apart (4.7, 4.9 ... 6.7), alternating red and white, so
    // index 13 is red again.
    EXPECT_NEAR(t[13].X, 6.7, 1e-5);
    EXPECT_EQ(t[13].Color, clRed);
    EXPECT_EQ(t[14].X, 7);
    // Captions of the form mNNN are the fixture's message-table entries, so m369 is entry 369.
    EXPECT_EQ(Lines(13), std::vector<std::string>{"m369"});
    EXPECT_EQ(Lines(8), std::vector<std::string>{"Тр"});
    EXPECT_EQ(draw->Label10->Caption(), "m434");
    EXPECT_EQ(draw->Label11->Caption(), "m439");
    EXPECT_EQ(draw->Label10->Width(), 96);
    EXPECT_EQ(Line(41)->Count(), 0);

    // With two loops and inversion the trace rests at 33, and series 41, empty for one loop, gets
    // ten points.
    Relay(1, 2, Events, 255, 10, 0, true);
    draw->GraphResult(nullptr);
    EXPECT_EQ(Line(2)->Point(0).Y, 33);
    EXPECT_EQ(Line(41)->Count(), 10);
    EXPECT_EQ(Lines(10), (std::vector<std::string>{"m423", "m424"}));
    EXPECT_EQ(Lines(11), (std::vector<std::string>{"m455", "m421"}));
    EXPECT_EQ(draw->Label11->Caption(), "m454");
}

TEST_F(OtherEventsAllLoops, LongerBarRuleGrowsTheLongerTimeAlways) {
    // The fields run iZ before iR, the reverse of Relay's arguments: Case{2, 1, 1.0, 0.8} sets Тз
    // index 2 and Тр index 1, expecting a close span of 1.0 and an open span of 0.8.
    struct Case { int iZ, iR; double close, open; };
    for (const Case& c : {Case{2, 1, 1.0, 0.8}, Case{254, 1, 2.0, 0.8}, Case{5, 5, 0.8, 0.8}}) {
        Relay(1, 1, Events, c.iR, c.iZ, 0);
        draw->GraphResult(nullptr);
        // Points 0 and 5 of series 28 bound the open-time span, and those of series 37 the
        // close-time span; a failure streams both indexes.
        EXPECT_NEAR(Line(28)->Point(5).X - Line(28)->Point(0).X, c.open, 1e-5) << c.iZ << " " << c.iR;
        EXPECT_NEAR(Line(37)->Point(5).X - Line(37)->Point(0).X, c.close, 1e-5) << c.iZ << " " << c.iR;
    }
    Relay(1, 2, Events, 10, 10, 255);   // Тд "пост." draws as Тд "---"
    draw->GraphResult(nullptr);
    EXPECT_EQ(Lines(13), (std::vector<std::string>{"m415", "m416", "m417", "m418"}));
    EXPECT_DOUBLE_EQ(Shape(11)->X1(), 25);
}

TEST_F(OtherEventsAllLoops, FreeLabelsOfTheEventsAndTimes) {
    Relay(1, 1, Events, 20, 10, 5, true);   // inverted, one loop, all times set
    draw->GraphResult(nullptr);
    EXPECT_EQ(Line(2)->Point(0).Y, 33);
    EXPECT_EQ(Lines(10), std::vector<std::string>{"сн.1"});
    EXPECT_EQ(Lines(11), std::vector<std::string>{"вз.1"});
    EXPECT_EQ(Lines(15), std::vector<std::string>{"10 сек"});
    EXPECT_EQ(Lines(16), std::vector<std::string>{"5 сек"});
    EXPECT_GT(Shape(15)->Y0(), Shape(16)->Y0());   // Тр above Тз
    EXPECT_GT(Shape(17)->Y0(), Shape(15)->Y0());   // Тд above both
    EXPECT_LT(Shape(10)->Y0(), 19);                 // events below the trace

    Relay(1, 2, Events, 20, 10, 5);   // several loops: thirteen labels in twelve shapes
    draw->GraphResult(nullptr);
    EXPECT_EQ(Lines(8), std::vector<std::string>{"m445"});
    EXPECT_EQ(Lines(6), (std::vector<std::string>{"10 сек", "5 сек"}));
    EXPECT_DOUBLE_EQ(Shape(6)->X0(), 12);
    // The expected text is whatever relay 1's TimePeriod combo shows at item 5, not a fixed
    // string.
    EXPECT_EQ(Lines(7), std::vector<std::string>{Combo("TimePeriod", 1)->Text()});
}

TEST_F(OtherEventsAllLoops, OnlyOpenTimeSeveralLoopsPlacesTheNoteAfterTheSecondEvent) {
    // Only Тр is set (index 10); Тз and Тд at item 0.
    Relay(1, 2, Events, 10, 0, 0);
    draw->GraphResult(nullptr);
    EXPECT_EQ(draw->Label10->Caption(), "m403");
    for (int n : {31, 32, 33, 34, 35, 40, 41, 42}) EXPECT_EQ(Line(n)->Count(), 0) << n;
    EXPECT_EQ(Lines(14), std::vector<std::string>{"m407"});
    // The stretch stops after the first red point above 11; the second drop comes 0.5 later.
    double lastRed = Shape(13)->X0() - 0.5;
    EXPECT_GT(lastRed, 11);
    // The stretch ends at the first red point above 11, so that point lies at most one 0.4 dash
    // pair past 11.
    EXPECT_LE(lastRed - 0.4, 11);
    const auto& t = Line(2)->Points();
    // The drop is the first point after the last red one that lies at the low level 19.
    auto drop = std::find_if(t.begin(), t.end(), [&](const TChartPoint& p) { return p.X > lastRed && p.Y == 19; });
    ASSERT_NE(drop, t.end());
    EXPECT_NEAR(drop->X, lastRed + 0.5, 1e-6);
    // The point two before the drop, not the one just before it, is the last red dash point.
    EXPECT_EQ(std::prev(drop, 2)->Color, clRed);
    EXPECT_NEAR(std::prev(drop, 2)->X, lastRed, 1e-6);
}

}  // namespace
