// Diagrams of a relay that follows other events and no arming.
#include "tests/drawing/DrawingFixture.h"

namespace {

using OtherEventsAlone = DiagramWindow;

TEST_F(OtherEventsAlone, PermanentTimeDrawsSixteenTracePoints) {
    struct Case { int iR, iZ; bool inverted; double A; };
    const Case cases[] = {{255, 255, true, 33}, {255, 255, false, 19}, {255, 0, true, 19}, {255, 0, false, 33},
                          {10, 255, false, 19}};
    for (const Case& c : cases) {
        Relay(1, 1, {"AlarmEvent"}, c.iR, c.iZ, 0, c.inverted);
        draw->GraphResult(nullptr);
        ASSERT_EQ(Line(2)->Count(), 16) << c.iR << " " << c.iZ;
        EXPECT_EQ(Line(2)->Point(0).Y, c.A);
        EXPECT_EQ(Line(2)->Point(2).Y, c.A == 33 ? 19 : 33);
        EXPECT_EQ(Line(2)->Point(12).Label, std::string(23, ' '));
        EXPECT_EQ(Line(2)->Point(12).Color, clWhite);
        EXPECT_NEAR(Line(2)->Point(12).X, 10, 1e-9);
    }
    EXPECT_EQ(Lines(63), std::vector<std::string>{"Тд"});
    EXPECT_EQ(Lines(13), std::vector<std::string>{"m439"});
    EXPECT_EQ(draw->Label10->Caption(), "m403");
    EXPECT_EQ(draw->Label11->Width(), 96);
    Relay(1, 3, {"AlarmEvent"}, 255, 0, 0);
    draw->GraphResult(nullptr);
    EXPECT_EQ(Lines(13), (std::vector<std::string>{"m439", "m398"}));
    EXPECT_DOUBLE_EQ(Shape(13)->Y1(), 38);
}

TEST_F(OtherEventsAlone, OneTimeSetOneLoopFirstStretchStopsJustUnder62) {
    Relay(1, 1, {"ErrorFire"}, 0, 10, 0);   // Тз only, not inverted: rests low, rises at 9
    draw->GraphResult(nullptr);
    const auto& t = Line(2)->Points();
    EXPECT_EQ(t[0].Y, 19);
    // (0, A), (3, A), then white and red pairs; the last red one is the first at or past 6.
    size_t i = 2;
    float x = 3;
    while (true) {
        x += 0.2f;
        EXPECT_EQ(t[i].Color, clWhite);
        EXPECT_EQ(t[i].X, (double)x);
        x += 0.2f;
        EXPECT_EQ(t[i + 1].Color, clRed);
        EXPECT_EQ(t[i + 1].X, (double)x);
        i += 2;
        if (x >= 6) break;
    }
    EXPECT_LT(x, 6.2f + 1e-6f);
    EXPECT_GT(x, 6.19f);
    EXPECT_EQ(t[i].X, 9);
    EXPECT_EQ(t[i + 1].Y, 33);
    EXPECT_EQ(Lines(7), std::vector<std::string>{"Tр"});   // Latin T when the trace rests low
    EXPECT_DOUBLE_EQ(Shape(13)->Y0(), 38.5);

    Relay(1, 1, {"ErrorFire"}, 0, 10, 0, true);
    draw->GraphResult(nullptr);
    EXPECT_EQ(Line(2)->Point(0).Y, 33);
    EXPECT_EQ(Lines(7), std::vector<std::string>{"m402"});
}

TEST_F(OtherEventsAlone, BothTimesSetLongerBarRuleAppliesEvenToUnequalBars) {
    Relay(1, 1, {"ErrorFire"}, 60, 10, 0);   // bars 1.0 and 0.8: Тр becomes 1.2
    draw->GraphResult(nullptr);
    EXPECT_NEAR(Line(28)->Point(5).X, 4 + 1.2, 1e-6);
    EXPECT_NEAR(Line(37)->Point(5).X, 4 + 1.2 + 0.8, 1e-6);
    EXPECT_EQ(Lines(11), std::vector<std::string>{"m397"});
    EXPECT_EQ(Line(32)->Count(), 14);   // 7 steps
}

TEST_F(OtherEventsAlone, AllTimesSetSelectsByNoticeAgainstBothTimes) {
    // Тд 5 s against 2.5 s + 2.5 s is not longer: one loop gives the single occurrence at 9.
    Relay(1, 1, {"ErrorFire"}, 5, 5, 1);
    draw->GraphResult(nullptr);
    EXPECT_NEAR(Line(36)->Point(0).X, 9, 1e-9);
    EXPECT_EQ(Lines(8), std::vector<std::string>{"m404"});
    EXPECT_EQ(Line(31)->Count(), 42);   // from 33 down, 21 steps

    // Longer notice, several loops: two occurrences; the second after the pause stretch.
    Relay(1, 2, {"ErrorFire"}, 60, 10, 20, true);
    draw->GraphResult(nullptr);
    float X = 8.1f;   // 6.3 + 1.0 + 0.8
    while (!(X > 10.7)) X += 0.4f;
    double t2 = double(X + 0.9f);
    EXPECT_NEAR(t2, 11.8, 0.05);
    EXPECT_NEAR(Shape(13)->X0(), t2, 1e-5);   // the 406 label starts at t2
    EXPECT_EQ(Lines(13), std::vector<std::string>{"m406"});
    EXPECT_EQ(draw->Label10->Caption(), "  Нет");
    EXPECT_EQ(draw->Label11->Caption(), "  Нет");

    // Not longer, several loops: the pause always ends near 12.2 and t2 is near 13.7.
    Relay(1, 3, {"ErrorFire"}, 60, 10, 1);
    draw->GraphResult(nullptr);
    EXPECT_NEAR(Shape(14)->X0(), 13.7, 0.01);
    EXPECT_EQ(draw->Label10->Caption(), "m403");
}

}  // namespace
