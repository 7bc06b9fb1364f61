// Diagrams of a relay that follows other events and arming by all loops.
#include "tests/configurator/drawing/DrawingFixture.h"

namespace {

using OtherEventsAllLoops = DiagramWindow;
// Other events plus arming by all loops; ExpectDiagram gives these to relay 1 in every row.
const std::vector<const char*> Events{"AlarmEvent", "OnOffAllLine"};

// All thirteen cases appear, some twice. In case 4, Pairs(4.7, 33, 5) runs white 4.9, red 5.1, …
// red 6.7, so trace point 11 is the red point near 6.3, pinned to 6.2999983.
TEST_F(OtherEventsAllLoops, EveryCaseAsWritten) {
    // Dashed stretches: a single-precision running x from the red point before it, white and red
    // points 0.2 apart, stopping after the red point that meets the limit. Sums that land a hair
    // below their decimal: 4.7 → 4.6999998, each step rounds down a little more, and eight steps later the
    // red point near 6.3 is 6.2999983, under 6.3, so one more pair follows (to 6.7); likewise the red
    // point near 15.3 is 15.2999983 (on to 15.7).
    // Case 11 with Тз 2, Тр 1: the rule of these diagrams makes Lz 1.0 (Lr 0.8); the stretch starts at
    // 5.3 + 2·0.8 + 1.0 + 0.7 = 8.6 and ends on the first red point at or past 16.5, 16.6.
    // Case 13, several loops, Тр 10 (Lr 0.8): x1 = 7 + 0.8000000119 → 7.8000002; the stretch stops after
    // the first red point above 11, 11.3999968; x2 = 11.3999968 + 0.5 → 11.8999968.
    const double M = 26;
    // Fields follow DiagramWindow::Row: name, loops, Тр, Тз, Тд, inversion, the trace of series 2,
    // first points of other series, label boxes, exact x values and captions. M is the middle
    // level where cases 7 to 9 draw their dashed stretch, between 19 and 33. Grey(40, 3, 33, 38)
    // expects a first point at 33.5 and 2 × 5 = 10 points.
    const std::vector<Row> rows{
        {"case 2: Тз permanent", 1, 10, 255, 0, false, TTrace()(3, 19)(9, 19)(9, 33)(13, 33)(13, 19)(18, 19),
         {Empty(40), Empty(42)}},
        {"case 1: Тз permanent, inverted", 1, 255, 255, 0, true, TTrace()(3, 33)(9, 33)(9, 19)(13, 19)(13, 33)(18, 33)},
        {"case 4: Тр permanent, one loop", 1, 255, 10, 0, false,
         TTrace()(0, 19)(3, 19)(3, 33)(4.7, 33).Pairs(4.7, 33, 5)(7, 33)(7, 19)(8.7, 19).Pairs(8.7, 19, 7)(12, 19)
             (12, 33)(13.7, 33).Pairs(13.7, 33, 5)(16, 33)(16, 19)(20, 19),
         {Grey(40, 3, 33, 38), Grey(32, 12, 19, 15), Grey(31, 7, 19, 15), Grey(33, 7, 33, 38), Grey(34, 12, 33, 38),
          Empty(41), {42, 3, 35, 4}, {60, 7, 35, 4}, {25, 12, 35, 4}, {28, 7, 16, 6}, Empty(44)},
         {{8, {"Тр"}, 9.2, 9.8, 17.5, 16.5}, {12, {"m434"}, 3, 7, 35.5, 37}, {13, {"m369"}, 7, 12, 35.5, 37},
          {14, {"m434"}, 12, 16, 35.5, 37}, {11, {"m397"}, 7, 12, 14.5, 13.3}, Blank(10)},
         {{2, 11, 6.2999983f}, {2, 41, 15.2999983f}}, "m434", "m439"},
        {"case 3: Тр permanent, inverted, several loops", 2, 255, 10, 0, true,
         TTrace()(0, 33)(3, 33)(3, 19)(4.7, 19).Pairs(4.7, 19, 5)(7, 19)(7, 33)(8.7, 33).Pairs(8.7, 33, 7)(12, 33)
             (12, 19)(13.7, 19).Pairs(13.7, 19, 5)(16, 19)(16, 33)(20, 33),
         {Grey(40, 3, 33, 38), Grey(41, 16, 33, 38), Grey(32, 12, 19, 15), {42, 3, 35, 4}, {44, 16, 35, 4}},
         {{12, {"m420"}, 3, 12, 35.5, 37}, {13, {"m399"}, 7, 12, 35.5, 37}, {14, {"m453", "m398"}, 12, 16, 36.5, 38.5},
          {10, {"m423", "m424"}, 16, 19, 36.5, 38.5}, {11, {"m455", "m421"}, 7.5, 13, 14.5, 13.3}},
         {}, "m420", "m454"},
        {"case 6: Тз set, Тр not, one loop", 1, 0, 10, 7, false, TTrace()(2, 19)(8, 19)(8, 33)(10, 33)(10, 19)(18, 19),
         {Empty(32)}},
        {"case 6: several loops", 2, 0, 10, 0, false,
         TTrace()(2, 19)(8, 19)(8, 33)(10, 33)(10, 19)(10.5, 19).White(11, 19)(11.5, 19).White(12, 19)(12.5, 19)
             .White(12.75, 19)(13, 19)(13, 33)(15, 33)(15, 19)(18, 19)},
        {"case 5: inverted", 1, 0, 10, 0, true, TTrace()(2, 33)(8, 33)(8, 19)(10, 19)(10, 33)(18, 33)},
        {"case 9: all times set, one loop", 1, 20, 10, 5, false,
         TTrace()(2, 19)(5.5, 19)(5.5, 33)(7.5, 33)(7.5, 19)(8, 19)(8, 33)(8.5, 33)(8.5, 19)(8.75, 19).White(8.75, M)
             (9, M).White(9.25, M)(9.5, M).White(9.75, M).White(9.75, 19)(10, 19)(10, 33)(10.5, 33)(10.5, 19)(11, 19)
             (11, 33)(13, 33)(13, 19)(18, 19)},
        {"case 7: inverted, one loop", 1, 20, 10, 5, true,
         TTrace()(2, 33)(5.5, 33)(5.5, 19)(7.5, 19)(7.5, 33)(8, 33)(8, 19)(8.5, 19)(8.5, 33)(8.75, 33).White(8.75, M)
             (9, M).White(9.25, M)(9.5, M).White(9.75, M).White(9.75, 33)(10, 33)(10, 19)(10.5, 19)(10.5, 33)(11, 33)
             (11, 19)(13, 19)(13, 33)(18, 33)},
        {"case 9: several loops", 2, 20, 10, 5, false,
         TTrace()(2, 19)(5.5, 19)(5.5, 33)(7.5, 33)(7.5, 19)(8, 19)(8, 33)(8.5, 33)(8.5, 19)(8.75, 19).White(8.75, M)
             (9, M).White(9.25, M)(9.5, M).White(9.75, M).White(9.75, 19)(10, 19)(10, 33)(12, 33)(12, 19)(12.5, 19)
             (12.5, 33)(13, 33)(13, 19)(13.25, 19).White(13.25, M)(13.5, M).White(13.75, M)(14, M).White(14.25, M)
             .White(14.25, 19)(14.5, 19)(14.5, 33)(16, 33)(16, 19)(19, 19)},
        {"case 8: inverted, several loops", 2, 20, 10, 5, true,
         TTrace()(2, 33)(5.5, 33)(5.5, 19)(7.5, 19)(7.5, 33)(8, 33)(8, 19)(8.5, 19)(8.5, 33)(8.75, 33).White(8.75, M)
             (9, M).White(9.25, M)(9.5, M).White(9.75, M).White(9.75, 33)(10, 33)(10, 19)(12, 19)(12, 33)(12.5, 33)
             (12.5, 19)(13, 19)(13, 33)(13.25, 33).White(13.25, M)(13.5, M).White(13.75, M)(14, M).White(14.25, M)
             .White(14.25, 33)(14.5, 33)(14.5, 19)(16, 19)(16, 33)(19, 33)},
        {"case 11: Тд not set, one loop", 1, 1, 2, 0, false,
         TTrace()(0, 19)(2.8, 19)(2.8, 33)(3.5, 33).White(3.7, 33)(3.9, 33).White(4.1, 33)(4.3, 33).White(4.6, 33)
             (5.3, 33)(5.3, 19)(6.1, 19)(6.1, 33)(7.1, 33)(7.1, 19)(7.9, 19)(7.9, 33)(8.6, 33).Pairs(8.6, 33, 20)
             (17.2, 33)(17.2, 19)(20, 19),
         {Grey(40, 2.8, 33, 38), Grey(32, 5.3, 19, 12), Grey(35, 17.2, 19, 12), Grey(33, 6.1, 19, 15),
          Grey(34, 7.1, 19, 15), Grey(41, 17.2, 33, 38), {42, 2.8, 35, 4}, {44, 17.2, 35, 4}, {28, 5.3, 16, 6},
          {37, 6.1, 16, 6}, {38, 5.3, 13, 6}},
         {{6, {"m402"}, 5.4, 6.0, 16.4, 18}, {7, {"m401"}, 6.3, 6.9, 18, 16.4}, {8, {"m404"}, 10.95, 11.55, 14.9, 13.2},
          {13, {"m415", "m449"}, 10.45, 12.05, 7.4, 11.4}, {12, {"m434"}, 2.8, 10, 35.5, 37},
          {11, {"m439"}, 17.2, 25, 35.5, 37}},
         {}, "m434", "m439"},
        {"case 10: Тд permanent, inverted, several loops", 2, 1, 2, 255, true,
         TTrace()(0, 33)(2.8, 33)(2.8, 19)(3.5, 19).White(3.7, 19)(3.9, 19).White(4.1, 19)(4.3, 19).White(4.6, 19)
             (5.3, 19)(5.3, 33)(6.1, 33)(6.1, 19)(7.1, 19)(7.1, 33)(7.9, 33)(7.9, 19)(8.6, 19).Pairs(8.6, 19, 20)
             (17.2, 19)(17.2, 33)(20, 33),
         {Grey(40, 2.8, 33, 38), Grey(32, 5.3, 19, 12), {38, 5.3, 13, 6}},
         {{13, {"m415", "m416", "m417", "m418"}, 10.45, 12.05, 7.4, 11.4}, {12, {"m420"}, 2.8, 10, 35.5, 37},
          {11, {"m439", "m451", "m452"}, 17.2, 25, 37, 39}},
         {}, "m420", "m450"},
        {"case 13: only Тр, one loop", 1, 10, 0, 0, false,
         TTrace()(2, 19)(5.5, 19)(5.5, 33)(8, 33)(10, 33)(10, 19)(10.5, 19)(10.5, 33)(16, 33)(16, 19)(19, 19), {}, {},
         {}, "m403", "m403"},
        {"case 12: only Тр, inverted, one loop", 1, 10, 0, 0, true,
         TTrace()(2, 33)(5.5, 33)(5.5, 19)(8, 19)(10, 19)(10, 33)(10.5, 33)(10.5, 19)(16, 19)(16, 33)(19, 33)},
        {"case 12: several loops", 2, 10, 0, 0, true,
         TTrace()(2, 33)(5.5, 33)(5.5, 19)(8, 19)(8, 33)(8.5, 33)(8.5, 19)(9, 19).White(9.5, 19)(10, 19)
             .White(10.5, 19)(11, 19).White(11.5, 19)(11.75, 19)(12, 19)(12, 33)(12.5, 33)(12.5, 19)(16, 19)(16, 33)
             (19, 33)},
        {"case 13: several loops", 2, 10, 0, 0, false,
         TTrace()(0, 19)(2.8, 19)(2.8, 33)(6, 33)(6, 19)(6.8, 19)(6.8, 33)(7.8, 33).Pairs(7.8, 33, 9)(11.9, 33)(11.9, 19)
             (12.7, 19)(12.7, 33)(17, 33)(17, 19)(20, 19),
         {Empty(31), Empty(32), Empty(33), Empty(34), Empty(35), Empty(40), Empty(41), Empty(42)},
         {{12, {"m399"}, 2.8, 7, 35.5, 37}, {13, {"m406"}, 11.9, 14.9, 35.5, 37}, {14, {"m407"}, 9.15, 15.15, 12, 11}},
         {{2, 7, 7.8000002f}, {2, 25, 11.3999968f}, {2, 26, 11.8999968f}}, "m403", "m403"},
    };
    // ExpectDiagram sets relay 1 from the row and redraws with GraphResult before comparing.
    for (const Row& row : rows) ExpectDiagram(Events, row);
}

// Widths are the x span between points 0 and 5 of series 28 (open) and 37 (close). The larger
// index gets one 0.2 step beyond TimeBarLengths: Тз 2 gives 1.0 where that method gives 0.8, and
// Тз 254 gives 2.0, past its 1.8 ceiling. Equal indexes stay at 0.8.
TEST_F(OtherEventsAllLoops, LongerBarRuleGrowsTheLongerTimeAlways) {
    struct Case { int iZ, iR; double close, open; };
    for (const Case& c : {Case{2, 1, 1.0, 0.8}, Case{254, 1, 2.0, 0.8}, Case{5, 5, 0.8, 0.8}}) {
        // Relay takes Тр before Тз, so c.iR goes in before c.iZ.
        Relay(1, 1, Events, c.iR, c.iZ, 0);
        draw->GraphResult(nullptr);
        EXPECT_NEAR(Line(28)->Point(5).X - Line(28)->Point(0).X, c.open, 1e-5) << c.iZ << " " << c.iR;
        EXPECT_NEAR(Line(37)->Point(5).X - Line(37)->Point(0).X, c.close, 1e-5) << c.iZ << " " << c.iR;
    }
    Relay(1, 2, Events, 10, 10, 255);   // Тд "пост." draws as Тд "---"
    draw->GraphResult(nullptr);
    // These are the same four lines and the same right edge of 25 as the case 10 row, whose Тд is
    // 255.
    EXPECT_EQ(Lines(13), (std::vector<std::string>{"m415", "m416", "m417", "m418"}));
    EXPECT_DOUBLE_EQ(Shape(11)->X1(), 25);
}

TEST_F(OtherEventsAllLoops, FreeLabelsOfTheEventsAndTimes) {
    // Inverted with one loop, so the trace starts on the high level 33. The label texts are
    // compared as they stand, and the positions only relative to each other and to 19.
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

    // The two times share shape 6 as two lines, which is how thirteen labels fit in twelve shapes.
    Relay(1, 2, Events, 20, 10, 5);   // several loops: thirteen labels in twelve shapes
    draw->GraphResult(nullptr);
    EXPECT_EQ(Lines(8), std::vector<std::string>{"m445"});
    EXPECT_EQ(Lines(6), (std::vector<std::string>{"10 сек", "5 сек"}));
    EXPECT_DOUBLE_EQ(Shape(6)->X0(), 12);
    // The expected line is read from relay 1's TimePeriod list itself, whatever that list holds.
    EXPECT_EQ(Lines(7), std::vector<std::string>{Combo("TimePeriod", 1)->Text()});
}

}  // namespace
