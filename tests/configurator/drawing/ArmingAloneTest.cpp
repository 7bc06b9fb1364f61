// Diagrams of a relay that follows arming only: by one loop, or by all loops.
#include <algorithm>

#include "tests/configurator/drawing/DrawingFixture.h"

namespace {

using ArmingByOneLoop = DiagramWindow;

// Each row gives the case name and the loop count (1, or 2 for several loops). Next come the open,
// close and notice items (0 for not set, 255 for permanent) and whether the relay is inverted.
// Then it lists the expected points of series 2, expectations for other series and for labels, and
// optional single points written as series, point index and exact single-precision x.
TEST_F(ArmingByOneLoop, EveryCaseAsWritten) {
    // Running x positions are single precision: from 9 in pairs of 0.2 until past 12 ends at 12.1999969,
    // and 1.5 later comes 13.7. The long notice runs x from u + 3.5 until past 10.7: bars 0.8 and 1.0
    // start it at 8.1 and end it at 10.8999977 (t2 11.8); bars 1.0 and 1.0 start it at 8.3, its red
    // point near 10.7 is 10.6999979, under it, and it ends at 11.1 (t2 12.0). With one time set the red
    // points of the first loop end at 7.8, the pairs run from white 8.0 to red 12.2 and the red points
    // after them reach t2 = 15.2 (the sum near 15.0 is a hair under it).
    const std::vector<Row> rows{
        {"case 2: Тз permanent", 1, 10, 255, 0, false, TTrace()(0, 19)(4, 19)(4, 33)(16, 33)(16, 19)(20, 19),
         {Marker(5, 4, 33, 5, 0), {42, 7, 35, 6}, Marker(9, 16, 33, 5, 0), {43, 19, 35, 6}},
         {Label(10, 4.5, 36, {"m434"}), Label(11, 16.5, 36, {"m435"})}},
        {"case 1: Тз permanent, inverted, several loops", 2, 0, 255, 0, true,
         TTrace()(0, 33)(4, 33)(4, 19)(16, 19)(16, 33)(20, 33), {Marker(5, 4, 19, 5, 1), {42, 7, 17, 6}},
         {Label(10, 4.5, 16, {"m432"}), Label(11, 16.5, 16, {"m433"})}},
        {"case 1: Тр permanent", 1, 255, 10, 0, false, TTrace()(0, 33)(4, 33)(4, 19)(16, 19)(16, 33)(20, 33),
         {Marker(9, 16, 19, 5, 1)}, {Label(10, 4.5, 16, {"m434"}), Label(11, 16.5, 16, {"m435"})}},
        {"case 4: Тд not set", 1, 20, 10, 0, false,
         TTrace()(0, 19)(2.8, 19)(2.8, 33)(3.6, 33)(3.6, 19)(4.6, 19)(4.6, 33)(5.6, 19)(9, 19).Pairs(9, 19, 8)(13.7, 19)
             (13.7, 33)(14.5, 33)(14.5, 19)(15.5, 33)(16.5, 19)(20, 19),
         {{37, 3.6, 16, 6}, Grey(40, 2.8, 33, 37), Grey(32, 2.8, 19, 14), {28, 2.8, 16, 6}, {42, 2.8, 35, 4},
          Grey(35, 3.6, 19, 15), Grey(61, 4.6, 19, 15), Grey(41, 13.7, 33, 37), Grey(31, 15.5, 19, 15),
          {44, 13.7, 35, 4}, {38, 13.7, 16, 6}, {48, 14.5, 16, 6}, Grey(33, 13.7, 19, 15), Grey(34, 14.5, 19, 15),
          Grey(4, 15.5, 19, 15), Empty(64), Empty(50)},
         {{8, {"m401"}, 3.0, 3.4, 17.9, 16.9}, {7, {"m402"}, 3.9, 4.3, 17.9, 16.9}, {6, {"m401"}, 13.9, 14.3, 17.9, 16.9},
          {16, {"m402"}, 14.7, 15.2, 17.9, 16.9}, {12, {"m434"}, 2.8, 10, 35.5, 37}, {11, {"m439"}, 13.7, 18, 35.5, 37},
          Blank(63)},
         {}, "m403", "m403"},
        {"case 3: Тд permanent, inverted, several loops", 2, 20, 10, 255, true,
         TTrace()(0, 33)(2.8, 33)(2.8, 19)(3.6, 19)(3.6, 33)(4.6, 33)(4.6, 19)(5.6, 33)(9, 33).Pairs(9, 33, 8)(13.7, 33)
             (13.7, 19)(14.5, 19)(14.5, 33)(15.5, 19)(16.5, 33)(20, 33),
         {{37, 3.6, 36, 6}, Grey(40, 2.8, 19, 15), Grey(32, 2.8, 33, 41), {42, 2.8, 16, 4}, Grey(64, 13.7, 33, 41),
          {50, 2.8, 32, 6}, {38, 13.7, 35, 6}},
         {{8, {"m401"}, 3.0, 3.4, 37.9, 36.9}, {6, {"m401"}, 13.9, 14.3, 37.4, 36.4},
          {63, {"m404"}, 8.05, 8.45, 33.5, 32.5}, Blank(12), Blank(11)},
         {}, "m403", "m403"},
        {"case 6: long notice, several loops, bars 0.8 and 1.0", 2, 60, 10, 200, false,
         TTrace()(0, 19)(2.8, 19)(2.8, 33)(3.6, 33)(3.6, 19)(4.6, 19)(4.6, 33)(5.1, 33).White(5.3, 33)(5.5, 33)
             .White(5.7, 33)(5.9, 33).White(6.1, 33)(6.3, 33).White(6.5, 33)(6.7, 33).White(6.9, 33)(7.4, 33)(7.4, 19)
             (8.1, 19).Pairs(8.1, 19, 7).White(11.1, 19)(11.8, 19)(11.8, 33)(12.6, 33)(12.6, 19)(13.6, 19)(13.6, 33)
             (14.1, 33).White(14.3, 33)(14.5, 33).White(14.7, 33)(14.9, 33).White(15.1, 33)(15.3, 33).White(15.5, 33)
             (15.7, 33).White(15.9, 33)(16.4, 33)(16.4, 19)(20, 19),
         {Grey(40, 2.8, 33, 38), Grey(32, 2.8, 19, 12), {28, 2.8, 16, 6}, {37, 3.6, 16, 6}, {42, 2.8, 35, 4},
          Grey(35, 3.6, 19, 15), {46, 2.8, 13.5, 6}, Grey(33, 7.4, 19, 12), Grey(41, 11.8, 33, 38),
          Grey(34, 11.8, 19, 12), {38, 11.8, 16, 6}, {48, 12.6, 16, 6}, Grey(5, 12.6, 19, 15), {44, 11.8, 35, 4},
          Grey(9, 13.6, 19, 15), {50, 11.8, 13.5, 6}, Grey(4, 16.4, 19, 12), Grey(31, 4.6, 19, 15)},
         {{8, {"m401"}, 3.0, 3.4, 17.9, 16.9}, {7, {"m402"}, 3.9, 4.3, 17.9, 16.9}, {17, {"m404"}, 4.9, 5.3, 14.7, 14.2},
          {6, {"m401"}, 12.0, 12.4, 17.9, 16.9}, {16, {"m402"}, 12.8, 13.3, 17.9, 16.9},
          {15, {"m404"}, 13.9, 14.3, 14.7, 14.2}, {12, {"m432"}, 2.8, 10, 35.5, 37}, {11, {"m437"}, 11.8, 18, 35.5, 37},
          {13, {"m440"}, 2.6, 7.6, 12, 11}, {14, {"m441"}, 11.6, 16.6, 12, 11}},
         {}, "m403", "m403"},
        {"case 6: long notice, bars 1.0 and 1.0", 1, 50, 50, 200, false,
         TTrace()(0, 19)(2.8, 19)(2.8, 33)(3.8, 33)(3.8, 19)(4.8, 19)(4.8, 33)(5.3, 33).White(5.5, 33)(5.7, 33)
             .White(5.9, 33)(6.1, 33).White(6.3, 33)(6.5, 33).White(6.7, 33)(6.9, 33).White(7.1, 33)(7.6, 33)(7.6, 19)
             (8.3, 19).Pairs(8.3, 19, 7).White(11.3, 19)(12, 19)(12, 33)(13, 33)(13, 19)(14, 19)(14, 33)(14.5, 33)
             .White(14.7, 33)(14.9, 33).White(15.1, 33)(15.3, 33).White(15.5, 33)(15.7, 33).White(15.9, 33)(16.1, 33)
             .White(16.3, 33)(16.8, 33)(16.8, 19)(20, 19),
         {Grey(41, 12, 33, 38)},
         {{13, {"m436"}, 3.2, 7.2, 12, 11}, {14, {"m438"}, 12.4, 16.4, 12, 11}, {11, {"m439"}, 12, 18, 35.5, 37}},
         {{2, 31, 10.6999979f}}},
        {"case 5: notice equal to both times, inverted", 1, 5, 5, 1, true,
         TTrace()(0, 33)(2.8, 33)(2.8, 19)(3.6, 19)(3.6, 33)(4.4, 33)(9, 33).Pairs(9, 33, 8)(13.7, 33)(13.7, 19)
             (14.5, 19)(14.5, 33)(20, 33),
         {Grey(40, 2.8, 33, 38), Grey(32, 2.8, 19, 12), Grey(41, 13.7, 33, 38), Grey(31, 4.4, 33, 12),
          Grey(4, 15.3, 33, 11), Grey(33, 13.7, 19, 12), Grey(34, 14.5, 19, 15), {46, 2.8, 13.5, 6},
          {50, 13.7, 13.5, 6}},
         {{17, {"m404"}, 3.3, 3.8, 14.7, 14.2}, {15, {"m404"}, 14.2, 14.7, 14.7, 14.2}, {13, {"m436"}, 1.6, 5.6, 12, 11},
          {14, {"m438"}, 12.5, 16.5, 12, 11}, {12, {"m434"}, 2.8, 10, 35.5, 37}, {11, {"m439"}, 13.7, 18, 35.5, 37},
          {6, {"m401"}, 13.9, 14.3, 17.9, 16.9}, {16, {"m402"}, 14.6, 15.1, 17.9, 16.9}},
         {{2, 22, 12.1999969f}}},
        {"case 6: short, several loops", 2, 5, 5, 1, false,
         TTrace()(0, 19)(2.8, 19)(2.8, 33)(3.6, 33)(3.6, 19)(4.4, 19)(9, 19).Pairs(9, 19, 8)(13.7, 19)(13.7, 33)
             (14.5, 33)(14.5, 19)(20, 19),
         {Grey(31, 4.4, 19, 12), Grey(4, 15.3, 19, 12)},
         {{17, {"Тд"}, 3.3, 3.8, 14.7, 14.2}, {13, {"m440"}, 1.1, 6.1, 12, 11}, {14, {"m441"}, 12.0, 17.0, 12, 11},
          {12, {"m432"}, 2.8, 10, 35.5, 37}, {11, {"m437"}, 13.7, 18, 35.5, 37}}},
        {"case 7: only Тр", 1, 1, 0, 0, false,
         TTrace()(0, 33)(4, 33)(4, 19)(4.8, 19)(4.8, 33).Reds(4.8, 33, 16).Pairs(7.8, 33, 11).Reds(12.4, 33, 15)(15.2, 19)
             (16, 19)(16, 33)(20, 33),
         {Grey(40, 4, 33, 38), Grey(41, 15.2, 33, 38), Grey(32, 4, 19, 15), {42, 4, 35, 4}, {44, 15.2, 35, 4},
          {28, 4, 16, 6}, {37, 15.2, 16, 6}, Grey(35, 4.8, 19, 15), Grey(33, 15.2, 19, 15), Grey(34, 16, 19, 15)},
         {{6, {"m401"}, 4.1, 4.7, 16.4, 18}, {7, {"m401"}, 15.3, 15.9, 16.4, 18}, {13, {"m436"}, 2.4, 6.4, 15, 14},
          {12, {"m434"}, 4, 10, 35.5, 37}, {11, {"m439"}, 15.2, 18, 35.5, 37}, {14, {"m438"}, 13.6, 17.6, 15, 14}},
         {}, "m403", "m403"},
        {"case 8: only Тз, several loops", 2, 0, 10, 0, false,
         TTrace()(0, 19)(4, 19)(4, 33)(4.8, 33)(4.8, 19).Reds(4.8, 19, 16).Pairs(7.8, 19, 11).Reds(12.4, 19, 15)(15.2, 33)
             (16, 33)(16, 19)(20, 19),
         {}, {{6, {"Tз"}, 4.1, 4.7, 16.4, 18}, {7, {"Tз"}, 15.3, 15.9, 16.4, 18}, {12, {"m432"}, 4, 10, 35.5, 37},
              {11, {"m437"}, 15.2, 18, 35.5, 37}, {13, {"m436"}, 2.4, 6.4, 15, 14}, {14, {"m438"}, 13.6, 17.6, 15, 14}}},
        {"case 7: the longest bar", 1, 254, 0, 0, false,
         TTrace()(0, 33)(4, 33)(4, 19)(5.8, 19)(5.8, 33).Reds(5.8, 33, 11).Pairs(7.8, 33, 11).Reds(12.4, 33, 15)(15.2, 19)
             (17, 19)(17, 33)(20, 33)},
    };
    // Every row is drawn with only the one-loop arming box ticked.
    for (const Row& row : rows) ExpectDiagram({"OnOffLine"}, row);
}

// A permanent time with no notice draws the 6-point step, and its resting side depends on which
// time is permanent. A permanent close time rests at 19 and a permanent open time alone at 33.
// Inversion swaps the two, and both permanent rest like a permanent close time.
TEST_F(ArmingByOneLoop, PermanentTimesAndTheSideOfTheTrace) {
    struct Case { int iR, iZ; bool inverted; double rest; };
    const Case cases[] = {{255, 255, false, 19}, {0, 255, true, 33}, {255, 10, false, 33}, {255, 10, true, 19}};
    for (const Case& c : cases) {
        Relay(1, 1, {"OnOffLine"}, c.iR, c.iZ, 0, c.inverted);
        draw->GraphResult(nullptr);
        // Asserted so that the Y read from point 0 belongs to the 6-point permanent shape.
        ASSERT_EQ(Line(2)->Count(), 6);
        EXPECT_EQ(Line(2)->Point(0).Y, c.rest) << c.iR << " " << c.iZ << " " << c.inverted;
        // Series 5 starts half a unit beyond the opposite level: 33.5 when the trace rests at 19
        // and 18.5 when it rests at 33.
        EXPECT_EQ(Line(5)->Point(0).Y, c.rest == 19 ? 33.5 : 18.5);
    }
    // These labels come from the last case, the inverted relay with a permanent open time.
    EXPECT_EQ(Lines(10), std::vector<std::string>{"m434"});
    EXPECT_EQ(Lines(11), std::vector<std::string>{"m435"});
    EXPECT_EQ(draw->Label10->Caption(), "Взятие по всем ИИ");   // a permanent time sets no caption
}

// With only the open time set, the second event lands at 15.2 for any bar from item 1 to 254,
// because the red points after the pairs run to that fixed end. The tolerance covers the
// single-precision sum that comes out a hair under 15.2.
TEST_F(ArmingByOneLoop, OnlyOneTimeSecondEventAt152) {
    for (int iR : {1, 100, 254}) {
        Relay(1, 2, {"OnOffLine"}, iR, 0, 0);   // only Тр, not inverted: drawn with the close-time bar
        draw->GraphResult(nullptr);
        EXPECT_NEAR(Line(41)->Point(0).X, 15.2, 1e-5) << iR;
        EXPECT_EQ(Lines(6), std::vector<std::string>{"m401"});
        EXPECT_EQ(Lines(11), std::vector<std::string>{"m437"});
        // With only the open time set the trace rests at 33.
        EXPECT_EQ(Line(2)->Point(0).Y, 33);
    }
    // With only the close time set, on one loop, the trace rests at 19, and the marker label reads
    // Tз as written in the table.
    Relay(1, 1, {"OnOffLine"}, 0, 10, 0);
    draw->GraphResult(nullptr);
    EXPECT_EQ(Lines(7), std::vector<std::string>{"Tз"});
    EXPECT_EQ(Line(2)->Point(0).Y, 19);
    EXPECT_EQ(draw->Label11->Caption(), "m403");
}

// With both times set, a permanent notice draws grey series 64 with 16 points, series 50 at y 12
// and the label on series 63, and it lengthens series 32 from 10 to 16 points. With no notice,
// series 64 and 50 stay empty.
TEST_F(ArmingByOneLoop, BothTimesPermanentNoticeAddsItsSpan) {
    Relay(1, 1, {"OnOffLine"}, 20, 10, 255);
    draw->GraphResult(nullptr);
    EXPECT_EQ(Line(64)->Count(), 16);   // 19 down to 11
    EXPECT_DOUBLE_EQ(Line(64)->Point(15).Y, 11);
    EXPECT_EQ(Line(64)->Point(0).Color, clGray);
    EXPECT_DOUBLE_EQ(Line(50)->Point(0).Y, 12);
    EXPECT_EQ(Lines(63), std::vector<std::string>{"m404"});
    EXPECT_EQ(Line(32)->Count(), 16);
    Relay(1, 1, {"OnOffLine"}, 20, 10, 0);
    draw->GraphResult(nullptr);
    EXPECT_EQ(Line(64)->Count(), 0);
    EXPECT_EQ(Line(50)->Count(), 0);
    EXPECT_EQ(Line(32)->Count(), 10);   // 19 down to 14
    EXPECT_EQ(Lines(12), std::vector<std::string>{"m434"});
}

TEST_F(ArmingByOneLoop, AllTimesLongNoticeSecondEventAfterThePause) {
    struct Case { int iR, iZ; double t2; };
    // Bars 1.0 and 0.8 start the pause at 8.1 + 3.5 ... the first x above 10.7 gives t2.
    for (const Case& c : {Case{60, 10, 11.8}, Case{50, 50, 12.0}}) {
        // A second argument above 1 gives the several-loop labels, as 2 does in the table.
        Relay(1, 3, {"OnOffLine"}, c.iR, c.iZ, 200);
        draw->GraphResult(nullptr);
        // For bars 1.0 and 0.8 the notice ends at 10.8999977, and for 1.0 and 1.0 at 11.1. t2
        // comes 0.9 later in each case, at 11.8 and 12.0, and the float drift stays inside 0.01.
        EXPECT_NEAR(Line(41)->Point(0).X, c.t2, 0.01) << c.iR;
        EXPECT_EQ(Lines(13), std::vector<std::string>{"m440"});
        // The second event rises from the rest level at t2 and stays on for the close time.
        const auto& t = Line(2)->Points();
        // t2 is read back from series 41 so that the exact float matches the trace point in the
        // search below.
        double t2 = Line(41)->Point(0).X;
        // The point at (t2, 33) must be preceded by one at the same x on 19, giving a vertical
        // rise, and followed by one still at 33.
        auto rise = std::find_if(t.begin(), t.end(), [&](const TChartPoint& p) { return p.X == t2 && p.Y == 33; });
        // Asserted before std::prev and std::next reach its neighbours.
        ASSERT_NE(rise, t.end());
        EXPECT_EQ(std::prev(rise)->Y, 19);
        EXPECT_EQ(std::prev(rise)->X, t2);
        EXPECT_EQ(std::next(rise)->Y, 33);
    }
    // Equal notice: the short variant, second event at 13.7.
    Relay(1, 1, {"OnOffLine"}, 5, 5, 1, true);
    draw->GraphResult(nullptr);
    // With equal times the short variant applies and t2 is 13.7, the same as the case with no
    // notice.
    EXPECT_NEAR(Line(41)->Point(0).X, 13.7, 1e-6);
    EXPECT_EQ(Lines(17), std::vector<std::string>{"m404"});
    EXPECT_DOUBLE_EQ(Line(31)->Point(0).Y, 32.5);   // from 33 down to 12 on the inverted relay
}

}  // namespace

namespace {

using ArmingByAllLoops = DiagramWindow;
// Only the all-loops arming box is ticked for this suite.
const std::vector<const char*> AllLoops{"OnOffAllLine"};

// The permanent cases walk the trace in whole steps, edges included.
TTrace Walk(bool plain) {
    TTrace t;
    // The plain walk rests at 19 up to x 7, jumps straight to 33, holds to 13, steps down 33 to 19
    // at x 13, then runs at 19 to 20. That gives 8 + 7 + 15 + 8 = 38 points.
    if (plain) {
        for (int x = 0; x <= 7; ++x) t(x, 19);
        for (int x = 7; x <= 13; ++x) t(x, 33);
        for (int y = 33; y >= 19; --y) t(13, y);
        for (int x = 13; x <= 20; ++x) t(x, 19);
    } else {
        for (int x = 0; x <= 7; ++x) t(x, 33);
        for (int y = 33; y >= 19; --y) t(7, y);
        // Starts at 8 because the step down already placed (7, 19).
        for (int x = 8; x <= 13; ++x) t(x, 19);
        // Stops at 32 because the next loop begins with (13, 33).
        for (int y = 19; y <= 32; ++y) t(13, y);
        for (int x = 13; x <= 20; ++x) t(x, 33);
    }
    return t;
}

// One time set: rest up to 6, the rise at 7 in whole steps, the pulse L long.
TTrace OneTime(double rest, double on, double L) {
    TTrace t;
    for (int x = 0; x <= 6; ++x) t(x, rest);
    // k runs 0 to 14 because the two levels are 14 apart, and the sign follows which one is
    // higher, so rest 19 and on 33 climb 19, 20 … 33 at x 7.
    for (int k = 0; k <= 14; ++k) t(7, rest + (on > rest ? k : -k));
    // The pulse ends with a drop back to rest at 7 + L. With L 0.8 that is (7.8, 33) and then
    // (7.8, 19), where the row's red-white pairs take over.
    return t(7 + L, on)(7 + L, rest);
}

// Every row is drawn with only the all-loops box ticked. Rows with a permanent time use Walk, and
// rows with one time set build on OneTime.
TEST_F(ArmingByAllLoops, EveryCaseAsWritten) {
    // One time set: w runs from 0.2 in single precision while 13 − L > 7 + L + w; with L 0.8 that is
    // 11 red-white pairs and t2 = 7.8 + 4.5999999 → 12.4 (13.2 − L); with L 1.8, 6 pairs and t2 11.4.
    // Both times set, Тд not: t2 = 16 − 2·Lz − Lr; the stretch is tested before each pass, so with the
    // longest bars (Lz 2.0, Lr 1.8: u + Lz + 0.3 = 10.1, t2 = 10.2) it adds nothing and the trace goes
    // on at t2 with the second Тз pulse at its level.
    // Long notice: x runs from u + 2.7 until past 10.7; bars 0.8 and 1.0 start it at 8.5 and end it at
    // 10.9 (t2 11.8); bars 1.0 and 1.0 start it at 8.7, its red point near 10.7 is 10.6999979, under it,
    // so it ends at 11.1 (t2 12.0).
    const std::vector<Row> rows{
        {"case 2: Тз permanent", 1, 0, 255, 3, false, Walk(true),
         {Grey(40, 7, 19, 14), Grey(41, 13, 19, 14), {42, 7, 16, 4}, {44, 13, 16, 4}},
         {{12, {"m434"}, 7.5, 12, 15.5, 14}, {11, {"m439"}, 13.5, 18, 15.5, 14}}},
        {"case 1: Тр permanent, several loops", 2, 255, 10, 3, false, Walk(false),
         {Grey(40, 7, 33, 38), Grey(41, 13, 33, 38), {42, 7, 35, 4}, {44, 13, 35, 4}},
         {{12, {"m420"}, 7, 12, 35.5, 37}, {11, {"m423", "m424"}, 13, 18, 36.5, 38}}},
        {"case 4: only Тз", 1, 0, 10, 0, false,
         OneTime(19, 33, 0.8).RedWhite(7.8, 19, 11)(12.4, 33)(13.2, 33)(13.2, 19)(20, 19),
         {Grey(40, 7, 33, 38), Grey(41, 7.8, 33, 38), Grey(32, 7, 19, 14), {42, 7, 15, 4}, {28, 7, 35, 6},
          Grey(33, 12.4, 33, 38), Grey(34, 13.2, 33, 38), Grey(35, 12.4, 19, 14), {44, 12.4, 15, 4},
          {37, 12.4, 35, 6}},
         {{6, {"m401"}, 7.1, 7.7, 35.4, 37}, {7, {"m401"}, 12.5, 13.1, 35.4, 37}, {12, {"m434"}, 7.3, 12, 14, 13},
          {11, {"m439"}, 12.7, 17.4, 14, 13}},
         {{33, 0, 12.4f}, {2, 46, 12.4f}}},
        {"case 3: only Тр, several loops", 2, 10, 0, 0, false,
         OneTime(33, 19, 0.8).RedWhite(7.8, 33, 11)(12.4, 19)(13.2, 19)(13.2, 33)(20, 33),
         {Grey(40, 7, 19, 14), Grey(41, 7.8, 19, 14), Grey(32, 7, 33, 38), {42, 7, 35, 4}, {28, 7, 15, 6}},
         {{6, {"m401"}, 7.1, 7.7, 15.4, 17}, {7, {"m401"}, 12.5, 13.1, 15.4, 17}, {12, {"m432"}, 7.3, 12, 35.5, 36.5},
          {11, {"m437"}, 12.7, 17.4, 35.5, 36.5}}},
        {"case 4: the longest bar", 1, 0, 250, 0, false,
         OneTime(19, 33, 1.8).RedWhite(8.8, 19, 6)(11.4, 33)(13.2, 33)(13.2, 19)(20, 19)},
        {"case 6: Тд not set", 1, 20, 10, 0, false,
         TTrace()(0, 19)(4, 19)(4, 33)(4.8, 33)(4.8, 19)(5.8, 19)(5.8, 33)(6.6, 33)(6.6, 19)(6.9, 19).Pairs(6.9, 19, 16)
             (13.4, 19)(13.4, 33)(14.2, 33)(14.2, 19)(15.2, 19)(15.2, 33)(16, 33)(16, 19)(20, 19),
         {Grey(41, 4, 19, 14), Grey(32, 4.8, 19, 14), Grey(40, 4, 33, 38), Grey(31, 5.8, 19, 14), {28, 4, 16, 6},
          {42, 4, 35, 4}, {37, 4.8, 16, 6}, {38, 13.4, 16, 6}, {46, 14.2, 16, 6}, {44, 13.4, 35, 4},
          Grey(33, 13.4, 33, 38), Grey(34, 13.4, 19, 14), Grey(35, 14.2, 19, 14), Grey(4, 15.2, 19, 14), Empty(64),
          Empty(50)},
         {{7, {"m401"}, 4.2, 4.6, 17.9, 16.9}, {8, {"Тр"}, 5.1, 5.5, 17.9, 16.9}, {6, {"Тз"}, 13.6, 14.0, 17.9, 16.9},
          {16, {"Тр"}, 14.5, 14.9, 17.9, 16.9}, {12, {"m434"}, 4, 10, 35.5, 37}, {11, {"m439"}, 13.4, 18, 35.5, 37},
          Blank(63)}},
        {"case 6: the longest bars, Тд permanent", 1, 245, 250, 255, false,
         TTrace()(0, 19)(4, 19)(4, 33)(6, 33)(6, 19)(7.8, 19)(7.8, 33)(9.8, 33)(9.8, 19)(10.1, 19)(10.2, 19)(10.2, 33)
             (12.2, 33)(12.2, 19)(14, 19)(14, 33)(16, 33)(16, 19)(20, 19),
         {Grey(41, 4, 19, 11), Grey(64, 16, 19, 11), {50, 4, 12, 6}, {38, 10.2, 16, 6}},
         {{63, {"m404"}, 9.8, 10.2, 13.5, 12.5}, {6, {"Тз"}, 11.0, 11.4, 17.9, 16.9}}},
        {"case 5: the longest bars, inverted", 1, 245, 250, 0, true,
         TTrace()(0, 33)(4, 33)(4, 19)(6, 19)(6, 33)(7.8, 33)(7.8, 19)(9.8, 19)(9.8, 33)(10.1, 33)(10.2, 33)(10.2, 19)
             (12.2, 19)(12.2, 33)(14, 33)(14, 19)(16, 19)(16, 33)(20, 33),
         {Empty(64), {38, 10.2, 35, 6}},
         {{8, {"m402"}, 6.7, 7.1, 35.7, 36.7}, {12, {"m434"}, 4.3, 10, 13.5, 14.5}, {11, {"m439"}, 10.5, 18, 13.5, 14.5},
          Blank(63)}},
        {"case 8: long notice, several loops", 2, 60, 10, 200, false,
         TTrace()(0, 19)(4, 19)(4, 33)(4.8, 33)(4.8, 19)(5.8, 19)(5.8, 33)(6.3, 33).White(6.5, 33)(6.7, 33)
             .White(6.9, 33)(7.1, 33).White(7.3, 33)(7.8, 33)(7.8, 19)(8.5, 19).Pairs(8.5, 19, 6).White(11.1, 19)
             (11.8, 19)(11.8, 33)(12.6, 33)(12.6, 19)(13.6, 19)(13.6, 33)(14.1, 33).White(14.3, 33)(14.5, 33)
             .White(14.7, 33)(14.9, 33).White(15.1, 33)(15.6, 33)(15.6, 19)(20, 19),
         {Grey(40, 4, 33, 38), Grey(32, 4, 19, 12), Grey(35, 4.8, 19, 15), Grey(33, 7.8, 19, 12),
          Grey(41, 11.8, 33, 38), Grey(34, 11.8, 19, 12), Grey(5, 12.6, 19, 15), Grey(9, 13.6, 19, 15),
          Grey(4, 15.6, 19, 12), Grey(31, 5.8, 19, 15), {46, 4, 13.5, 6}, {50, 11.8, 13.5, 6}},
         {{8, {"m401"}, 4.2, 4.6, 17.9, 16.9}, {7, {"m402"}, 5.1, 5.5, 17.9, 16.9}, {17, {"m404"}, 5.7, 6.1, 14.7, 14.2},
          {6, {"m401"}, 12.0, 12.4, 17.9, 16.9}, {16, {"m402"}, 12.8, 13.3, 17.9, 16.9},
          {15, {"m404"}, 13.5, 13.9, 14.7, 14.2}, {12, {"m432"}, 4, 10, 35.5, 37}, {11, {"m437"}, 11.8, 18, 35.5, 37},
          {13, {"m440"}, 3.4, 8.4, 12, 11}, {14, {"m441"}, 11.2, 16.2, 12, 11}},
         {}, "m403", "m403"},
        {"case 7: long notice, inverted, bars 1.0 and 1.0", 1, 50, 50, 100, true,
         TTrace()(0, 33)(4, 33)(4, 19)(5, 19)(5, 33)(6, 33)(6, 19)(6.5, 19).White(6.7, 19)(6.9, 19).White(7.1, 19)
             (7.3, 19).White(7.5, 19)(8, 19)(8, 33)(8.7, 33).Pairs(8.7, 33, 6).White(11.3, 33)(12, 33)(12, 19)(13, 19)
             (13, 33)(14, 33)(14, 19)(14.5, 19).White(14.7, 19)(14.9, 19).White(15.1, 19)(15.3, 19).White(15.5, 19)
             (16, 19)(16, 33)(20, 33),
         {Marker(40, 4, 19, 6, 1), Marker(32, 4, 33, 9, 0), Marker(41, 12, 19, 6, 1), Marker(34, 12, 33, 9, 0),
          Marker(35, 5, 33, 6, 0), Marker(31, 6, 33, 6, 0), Marker(33, 8, 33, 9, 0), Marker(5, 13, 33, 6, 0),
          Marker(9, 14, 33, 6, 0), Marker(4, 16, 33, 9, 0), {28, 4, 36, 6}, {46, 4, 39.5, 6}, {50, 12, 39.5, 6},
          {42, 4, 15, 4}, {44, 12, 15, 4}},
         {{8, {"m401"}, 4.3, 4.7, 37.9, 36.9}, {7, {"m402"}, 5.3, 5.7, 37.9, 36.9}, {17, {"m404"}, 5.8, 6.2, 40.7, 40.2},
          {15, {"Тд"}, 13.8, 14.2, 40.7, 40.2}, {13, {"m436"}, 3.5, 8.5, 42.5, 41.5},
          {14, {"m438"}, 11.5, 16.5, 42.5, 41.5}, {12, {"m434"}, 4, 10, 15.5, 17}, {11, {"m439"}, 12, 18, 15.5, 17}},
         {{2, 25, 10.6999979f}}, "m403", "m403"},
        {"case 8: short, one loop", 1, 5, 5, 1, false,
         TTrace()(0, 19)(4, 19)(4, 33)(4.8, 33)(4.8, 19)(5.6, 19)(9, 19).Pairs(9, 19, 8)(13.7, 19)(13.7, 33)(14.5, 33)
             (14.5, 19)(20, 19),
         {Grey(41, 13.7, 33, 38), Grey(31, 5.6, 19, 12), Grey(33, 13.7, 19, 12), Grey(34, 14.5, 19, 15),
          Grey(4, 15.3, 19, 12), {44, 13.7, 35, 4}, {38, 13.7, 16, 6}, {46, 4, 13.5, 6}, {48, 14.5, 16, 6},
          {50, 13.7, 13.5, 6}},
         {{6, {"m401"}, 13.9, 14.3, 17.9, 16.9}, {17, {"m404"}, 4.5, 5.0, 14.7, 14.2},
          {16, {"m402"}, 14.6, 15.1, 17.9, 16.9}, {15, {"m404"}, 14.2, 14.7, 14.7, 14.2}, {13, {"m436"}, 2.8, 6.8, 12, 11},
          {14, {"m438"}, 12.5, 16.5, 12, 11}, {12, {"m434"}, 4, 10, 35.5, 37}, {11, {"m439"}, 13.7, 18, 35.5, 37}}},
        {"case 7: short, inverted, several loops", 2, 5, 5, 1, true,
         TTrace()(0, 33)(4, 33)(4, 19)(4.8, 19)(4.8, 33)(5.6, 33)(9, 33).Pairs(9, 33, 8)(13.7, 33)(13.7, 19)(14.5, 19)
             (14.5, 33)(20, 33),
         {Marker(41, 13.7, 19, 6, 1), Marker(31, 5.6, 33, 9, 0)},
         {{6, {"Тз"}, 13.9, 14.3, 37.9, 36.9}, {16, {"Тp"}, 14.6, 15.1, 37.9, 36.9}, {17, {"Тд"}, 4.5, 5.0, 40.7, 40.2},
          {15, {"Тд"}, 14.2, 14.7, 40.7, 40.2}, {13, {"m440"}, 2.3, 7.3, 42.5, 41.5},
          {14, {"m441"}, 12.0, 17.0, 42.5, 41.5}}},
    };
    for (const Row& row : rows) ExpectDiagram(AllLoops, row);
}

// The point counts come straight from Walk: 38 for the plain walk and 51 for the other.
TEST_F(ArmingByAllLoops, PermanentTimeWalksTheTraceInWholeSteps) {
    Relay(1, 1, AllLoops, 0, 255, 3);
    draw->GraphResult(nullptr);
    EXPECT_EQ(Line(2)->Count(), 38);
    EXPECT_EQ(Lines(11), std::vector<std::string>{"m439"});
    Relay(1, 2, AllLoops, 255, 10, 3);   // permanent Тр, plain relay: drawn upside down
    draw->GraphResult(nullptr);
    EXPECT_EQ(Line(2)->Count(), 51);
    EXPECT_EQ(Line(2)->Point(0).Y, 33);
    EXPECT_EQ(Lines(11), (std::vector<std::string>{"m423", "m424"}));
    // Both arming boxes with no other event come here too.
    Relay(1, 1, {"OnOffLine", "OnOffAllLine"}, 0, 255, 0);
    draw->GraphResult(nullptr);
    // Ticking the one-loop box as well still gives the 38-point plain walk.
    EXPECT_EQ(Line(2)->Count(), 38);
}

// Whatever the close time's bar length L, the second pulse ends at 13.2 and series 33 starts L
// before it. Item 10 gives L 0.8 and 12.4, and item 250 gives L 1.8 and 11.4.
TEST_F(ArmingByAllLoops, OneTimeSecondPulseEndsAt132) {
    struct Case { int iZ; double L; };
    for (const Case c : {Case{10, 0.8}, Case{100, 1.2}, Case{250, 1.8}}) {
        Relay(1, 1, AllLoops, 0, c.iZ, 0);
        draw->GraphResult(nullptr);
        const auto& t = Line(2)->Points();
        // The point before last is the drop to rest at 13.2, and the last point carries the line
        // on to 20.
        EXPECT_NEAR(t[t.size() - 2].X, 13.2, 1e-5) << c.iZ;
        EXPECT_NEAR(Line(33)->Point(0).X, 13.2 - c.L, 1e-5);
        EXPECT_EQ(Lines(6), std::vector<std::string>{"m401"});
    }
}

TEST_F(ArmingByAllLoops, AllTimesSetInvertedMarksInBlack) {
    // On the inverted relay, series 41 is marked in black at y 18.5, and the plain relay further
    // down gets grey.
    Relay(1, 1, AllLoops, 50, 50, 100, true);   // long notice, bars 1.0 each: t2 12.0
    draw->GraphResult(nullptr);
    EXPECT_NEAR(Line(41)->Point(0).X, 12.0, 1e-5);
    EXPECT_EQ(Line(41)->Point(0).Color, clBlack);
    EXPECT_DOUBLE_EQ(Line(41)->Point(0).Y, 18.5);
    EXPECT_EQ(Lines(15), std::vector<std::string>{"Тд"});
    EXPECT_EQ(draw->Label10->Caption(), "m403");
    EXPECT_NEAR(Shape(14)->X1() - Shape(14)->X0(), 5, 1e-5);

    Relay(1, 1, AllLoops, 60, 10, 100);   // plain: grey marks; bars 1.0 and 0.8 give t2 11.8
    draw->GraphResult(nullptr);
    EXPECT_NEAR(Line(41)->Point(0).X, 11.8, 1e-5);
    EXPECT_EQ(Line(41)->Point(0).Color, clGray);
    EXPECT_NEAR(Shape(14)->X1() - Shape(14)->X0(), 4, 1e-5);   // one loop: narrower
}

// With both times set and a permanent notice, series 64 and its label are drawn only on the plain
// relay. The inverted relay leaves series 64 empty and shape 63 transparent.
TEST_F(ArmingByAllLoops, BothTimesPermanentNoticeOnlyOnThePlainRelay) {
    Relay(1, 2, AllLoops, 10, 20, 255);
    draw->GraphResult(nullptr);
    EXPECT_EQ(Line(64)->Count(), 16);
    EXPECT_EQ(Lines(63), std::vector<std::string>{"m404"});
    EXPECT_EQ(Lines(11), std::vector<std::string>{"m442"});
    EXPECT_DOUBLE_EQ(Line(41)->Points().back().Y, 11);
    Relay(1, 2, AllLoops, 10, 20, 255, true);
    draw->GraphResult(nullptr);
    EXPECT_EQ(Line(64)->Count(), 0);
    EXPECT_TRUE(Shape(63)->Transparent());
    EXPECT_EQ(Lines(8), std::vector<std::string>{"m402"});
}

}  // namespace
