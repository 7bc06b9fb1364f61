// Diagrams of a relay that follows other events and arming by one loop.
#include "tests/drawing/DrawingFixture.h"

namespace {

using OtherEventsOneLoop = DiagramWindow;
const std::vector<const char*> Events{"AlarmEvent", "OnOffLine"};

TEST_F(OtherEventsOneLoop, PermanentOpenTimeLabelsDependOnTheLoopCount) {
    Relay(1, 1, Events, 255, 30, 0);
    draw->GraphResult(nullptr);
    EXPECT_TRUE(SamePoints({{0, 19, clRed}, {6, 19, clRed}, {6, 33, clRed}, {14, 33, clRed}, {14, 19, clRed}, {20, 19, clRed}},
                           Line(2)));
    EXPECT_DOUBLE_EQ(Line(5)->Point(0).Y, 33.5);   // marker up from the high level
    EXPECT_TRUE(SamePoints({{9, 35}, {6.2, 35}, {6.2, 34.5}, {6, 35}, {6.2, 35.5}, {6.2, 35}}, Line(42)));
    EXPECT_EQ(Lines(10), std::vector<std::string>{"m434"});
    EXPECT_EQ(Lines(11), std::vector<std::string>{"m396"});
    EXPECT_DOUBLE_EQ(Shape(10)->Y0(), 35.5);

    Relay(1, 2, Events, 255, 30, 0, true);
    draw->GraphResult(nullptr);
    EXPECT_DOUBLE_EQ(Line(2)->Point(0).Y, 33);   // the inverted relay rests high
    EXPECT_DOUBLE_EQ(Line(5)->Point(0).Y, 18.5);
    EXPECT_EQ(Lines(10), std::vector<std::string>{"m432"});
    EXPECT_EQ(Lines(11), std::vector<std::string>{"m433"});
    EXPECT_DOUBLE_EQ(Shape(10)->Y0(), 15.5);
    // Labels of the previous drawing that this one does not use are blank.
    EXPECT_TRUE(Shape(12)->Transparent());
}

TEST_F(OtherEventsOneLoop, AllTimesSetOneLoopDrawsBarsWithTheEqualLengthRule) {
    Relay(1, 1, {"AlarmEvent", "OnOffLine", "ErrorFire"}, 1, 47, 4);   // both bars 0.8: Тз gets 1.0
    draw->GraphResult(nullptr);
    const auto& trace = Line(2)->Points();
    std::vector<Pt> head{{0, 19, clRed}, {3, 19, clRed}, {3, 33, clRed}, {5.5, 33, clRed}, {5.5, 19, clRed},
                         {6.3, 19, clRed}, {6.3, 33, clRed}, {7.3, 33, clRed}, {7.3, 19, clRed}, {7.5, 19, clRed},
                         {7.5, 19, clWhite}, {7.7, 19, clRed}};
    ASSERT_GT(trace.size(), head.size());
    for (size_t i = 0; i < head.size(); ++i) {
        EXPECT_NEAR(trace[i].X, head[i].X, 1e-5) << i;
        EXPECT_EQ(trace[i].Y, head[i].Y) << i;
        EXPECT_EQ(trace[i].Color, head[i].Color) << i;
    }
    EXPECT_NEAR(trace.back().X, 20, 1e-9);
    EXPECT_NEAR(trace[trace.size() - 2].X, 17, 1e-5);   // disarming at 17 up to rounding
    // Spans of Тр and Тз, their tips on the markers; the notice span above them.
    EXPECT_NEAR(Line(46)->Point(0).X, 5.7, 1e-6);
    EXPECT_NEAR(Line(46)->Point(5).X, 6.1, 1e-6);
    EXPECT_NEAR(Line(47)->Point(0).X, 6.5, 1e-6);
    EXPECT_NEAR(Line(47)->Point(5).X, 7.1, 1e-6);
    EXPECT_NEAR(Line(48)->Point(7).X, 14.5, 1e-6);
    EXPECT_EQ(Line(40)->Count(), 16);
    EXPECT_EQ(Lines(15), std::vector<std::string>{"Тр"});
    EXPECT_EQ(Lines(16), std::vector<std::string>{"Тз"});
    EXPECT_NEAR(Shape(16)->X0(), 5.5 + 0.8 + 0.5 - 0.2 - 0.1, 1e-6);
    EXPECT_EQ(Lines(17), std::vector<std::string>{"Тд"});
    EXPECT_EQ(Lines(10), std::vector<std::string>{"Взятие ИИ"});
    EXPECT_EQ(Lines(12), std::vector<std::string>{"Снятие ИИ"});
}

TEST_F(OtherEventsOneLoop, OnlyCloseTimeSeveralLoopsHasNoTimeSpan) {
    Relay(1, 4, Events, 0, 10, 0);
    draw->GraphResult(nullptr);
    EXPECT_EQ(Line(46)->Count(), 0);
    EXPECT_TRUE(Shape(63)->Transparent());
    EXPECT_EQ(Lines(10), std::vector<std::string>{"m396"});
    EXPECT_EQ(Lines(11), std::vector<std::string>{"m396"});
    EXPECT_TRUE(SamePoints({{3, 35}, {5.8, 35}, {5.8, 34.5}, {6, 35}, {5.8, 35.5}, {5.8, 35}}, Line(42)));
    // Тз alone: its bar borrows Тр's length and the rule lengthens it, 0.8 + 0.2.
    EXPECT_NEAR(Line(2)->Point(3).X, 7.0, 1e-6);

    // All three times set on the inverted relay: nothing of this group's own.
    Relay(1, 1, Events, 10, 10, 10, true);
    draw->GraphResult(nullptr);
    EXPECT_EQ(Line(2)->Count(), 0);
    EXPECT_EQ(Line(27)->Count(), 200);
}

}  // namespace
