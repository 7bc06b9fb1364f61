// Diagrams of a relay that follows arming only: by one loop, or by all loops.
#include <algorithm>

#include "tests/drawing/DrawingFixture.h"

namespace {

using ArmingByOneLoop = DiagramWindow;

TEST_F(ArmingByOneLoop, PermanentTimesAndTheSideOfTheTrace) {
    struct Case { int iR, iZ; bool inverted; double rest; };
    const Case cases[] = {{255, 255, false, 19}, {0, 255, true, 33}, {255, 10, false, 33}, {255, 10, true, 19}};
    for (const Case& c : cases) {
        Relay(1, 1, {"OnOffLine"}, c.iR, c.iZ, 0, c.inverted);
        draw->GraphResult(nullptr);
        ASSERT_EQ(Line(2)->Count(), 6);
        EXPECT_EQ(Line(2)->Point(0).Y, c.rest) << c.iR << " " << c.iZ << " " << c.inverted;
        EXPECT_EQ(Line(5)->Point(0).Y, c.rest == 19 ? 33.5 : 18.5);
    }
    EXPECT_EQ(Lines(10), std::vector<std::string>{"m434"});
    EXPECT_EQ(Lines(11), std::vector<std::string>{"m435"});
    EXPECT_EQ(draw->Label10->Caption(), "Взятие по всем ИИ");   // cases with a permanent time leave the panel
}

TEST_F(ArmingByOneLoop, OnlyOneTimeSecondEventAt152) {
    for (int iR : {1, 100, 254}) {
        Relay(1, 2, {"OnOffLine"}, iR, 0, 0);   // only Тр, not inverted: drawn with the close-time bar
        draw->GraphResult(nullptr);
        EXPECT_NEAR(Line(41)->Point(0).X, 15.2, 1e-5) << iR;
        EXPECT_EQ(Lines(6), std::vector<std::string>{"m401"});
        EXPECT_EQ(Lines(11), std::vector<std::string>{"m437"});
        EXPECT_EQ(Line(2)->Point(0).Y, 33);
    }
    Relay(1, 1, {"OnOffLine"}, 0, 10, 0);
    draw->GraphResult(nullptr);
    EXPECT_EQ(Lines(7), std::vector<std::string>{"Tз"});
    EXPECT_EQ(Line(2)->Point(0).Y, 19);
    EXPECT_EQ(draw->Label11->Caption(), "m403");
}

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
        Relay(1, 3, {"OnOffLine"}, c.iR, c.iZ, 200);
        draw->GraphResult(nullptr);
        EXPECT_NEAR(Line(41)->Point(0).X, c.t2, 0.01) << c.iR;
        EXPECT_EQ(Lines(13), std::vector<std::string>{"m440"});
        // The second event rises from the rest level at t2 and stays on for the close time.
        const auto& t = Line(2)->Points();
        double t2 = Line(41)->Point(0).X;
        auto rise = std::find_if(t.begin(), t.end(), [&](const TChartPoint& p) { return p.X == t2 && p.Y == 33; });
        ASSERT_NE(rise, t.end());
        EXPECT_EQ(std::prev(rise)->Y, 19);
        EXPECT_EQ(std::prev(rise)->X, t2);
        EXPECT_EQ(std::next(rise)->Y, 33);
    }
    // Equal notice: the short variant, second event at 13.7.
    Relay(1, 1, {"OnOffLine"}, 5, 5, 1, true);
    draw->GraphResult(nullptr);
    EXPECT_NEAR(Line(41)->Point(0).X, 13.7, 1e-6);
    EXPECT_EQ(Lines(17), std::vector<std::string>{"m404"});
    EXPECT_DOUBLE_EQ(Line(31)->Point(0).Y, 32.5);   // from 33 down to 12 on the inverted relay
}

}  // namespace

namespace {

using ArmingByAllLoops = DiagramWindow;
const std::vector<const char*> AllLoops{"OnOffAllLine"};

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
    EXPECT_EQ(Line(2)->Count(), 38);
}

TEST_F(ArmingByAllLoops, OneTimeSecondPulseEndsAt132) {
    for (int iZ : {10, 100, 250}) {
        Relay(1, 1, AllLoops, 0, iZ, 0);
        draw->GraphResult(nullptr);
        float Lz = draw->TimeBarLengths()[0];
        const auto& t = Line(2)->Points();
        EXPECT_NEAR(t[t.size() - 2].X, 13.2, 1e-5) << iZ;
        EXPECT_NEAR(Line(33)->Point(0).X, 13.2 - Lz, 1e-5);
        EXPECT_EQ(Lines(6), std::vector<std::string>{"m401"});
    }
}

TEST_F(ArmingByAllLoops, AllTimesSetInvertedMarksInBlack) {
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
