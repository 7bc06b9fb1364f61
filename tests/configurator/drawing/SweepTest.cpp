// Every combination of what the choice of a diagram reads, drawn in turn: the groups of events, no,
// one or several loops, the three time indexes at each class and at each step of the bar lengths,
// inversion. Run under the sanitizers, this finds any reading or writing out of bounds and any
// undefined arithmetic on the way.
#include "tests/configurator/drawing/DrawingFixture.h"

namespace {

using Sweep = DiagramWindow;

TEST_F(Sweep, EveryCombinationDrawsInsideTheChart) {
    const std::vector<std::vector<const char*>> groups{
        {"AlarmEvent", "OnOffLine"}, {"AlarmEvent", "OnOffAllLine"}, {"AlarmEvent"}, {"OnOffLine"},
        {"OnOffAllLine"}, {"OnOffLine", "OnOffAllLine"}, {}};
    // "---"; two equal bars with different indexes; a longer bar; the longest bar, which the rules
    // lengthen to 2.0; "пост.".
    const int times[] = {0, 1, 2, 49, 241, 242, 255};
    // "---"; a notice longer than short times and shorter than long ones; a longer one; "пост.".
    const int notices[] = {0, 1, 100, 255};
    int drawn = 0, runs = 0;
    for (const auto& events : groups)
        for (int loops : {0, 1, 2}) {
            Relay(1, loops, events, 0, 0, 0);   // the loops and events; the times below, which run no handler
            for (int iR : times)
                for (int iZ : times)
                    for (int iD : notices)
                        for (bool inverted : {false, true}) {
                            if (loops == 0 && (iR != 0 || iD != 0)) continue;   // nothing is drawn: once is enough
                            Combo("TimeRzmk", 1)->SetItemIndex(iR);
                            Combo("TimeZmk", 1)->SetItemIndex(iZ);
                            Combo("TimePeriod", 1)->SetItemIndex(iD);
                            Combo("InvRele", 1)->SetItemIndex(inverted ? 1 : 0);
                            draw->GraphResult(nullptr);
                            ++runs;
                            const auto& trace = Line(2)->Points();
                            drawn += !trace.empty();
                            for (const TChartPoint& p : trace) {
                                ASSERT_TRUE(p.X >= 0 && p.X <= 20 && p.Y >= 19 && p.Y <= 33)
                                    << "(" << p.X << ", " << p.Y << ") Тр " << iR << " Тз " << iZ << " Тд " << iD;
                            }
                            for (int n = 1; n <= 64; ++n)
                                for (const TChartPoint& p : draw->Series[n]->Points())
                                    ASSERT_TRUE(std::isfinite(p.X) && std::isfinite(p.Y)) << "Series" << n;
                        }
        }
    EXPECT_GT(drawn, runs / 2);
}

}  // namespace
