// The choice of a diagram within each family, from the relay's time indexes, inversion and loops alone.
#include <gtest/gtest.h>

#include "configurator/DrawingCases.h"

using namespace relset47x;

namespace {

// One table row: the three index fields, the inversion flag and the loop count, all copied into
// TDiagramInputs, plus Case, the number the chooser must return.
struct Choice {
    int iR, iZ, iD;
    bool Inverted;
    int Loops;
    int Case;
};

// Case is left out, so it only ever serves as the expected answer.
TDiagramInputs Inputs(const Choice& c) {
    TDiagramInputs in;
    in.iR = c.iR;
    in.iZ = c.iZ;
    in.iD = c.iD;
    in.Inverted = c.Inverted;
    in.Loops = c.Loops;
    return in;
}

// Checks every row, since EXPECT_EQ keeps going after a mismatch. The message names the row by its
// indexes in Тр, Тз, Тд order, its inversion and its loops.
template <class F> void ExpectCases(F choose, std::initializer_list<Choice> table) {
    for (const Choice& c : table)
        EXPECT_EQ(choose(Inputs(c)), c.Case) << "Тр " << c.iR << " Тз " << c.iZ << " Тд " << c.iD
                                             << (c.Inverted ? " inverted" : "") << ", loops " << c.Loops;
}

// Cases 1 to 12 each appear exactly once, so every diagram of the family is reached. Rows 5 and 6
// share the indexes 10, 10, 10 and differ only in inversion and loops.
TEST(CaseChoice, OtherEventsWithArmingByOneLoop) {
    ExpectCases(OtherEventsOneLoopCase,
                {{255, 255, 5, true, 1, 1}, {255, 0, 0, false, 2, 2}, {10, 255, 3, true, 1, 3},
                 {0, 255, 0, false, 1, 4}, {10, 10, 10, true, 1, 5}, {10, 10, 10, false, 2, 6},
                 {10, 10, 0, true, 1, 7}, {10, 10, 255, false, 1, 8}, {10, 0, 7, true, 1, 9},
                 {10, 0, 0, false, 2, 10}, {0, 10, 255, true, 1, 11}, {0, 10, 0, false, 1, 12}});
}

// Cases 1 to 13 each appear once. Rows 7 and 8 differ only in loops (1 against 2), and rows 9 and
// 11 differ in the last index, 254 against 255.
TEST(CaseChoice, OtherEventsWithArmingByAllLoops) {
    ExpectCases(OtherEventsAllLoopsCase,
                {{255, 255, 0, true, 1, 1}, {0, 255, 0, false, 1, 2}, {255, 0, 0, true, 1, 3},
                 {255, 10, 0, false, 1, 4}, {0, 10, 5, true, 1, 5}, {0, 10, 255, false, 2, 6},
                 {20, 10, 5, true, 1, 7}, {20, 10, 5, true, 2, 8}, {20, 10, 254, false, 2, 9},
                 {20, 10, 0, true, 1, 10}, {20, 10, 255, false, 1, 11}, {10, 0, 0, true, 2, 12},
                 {10, 0, 5, false, 1, 13}});
}

// A is 33 or 19 in every row and flips with inversion. For example, 255, 255, 0 gives 33 inverted
// and 19 not, while 255, 0, 0 gives the reverse.
TEST(CaseChoice, OtherEventsAloneAndTheirLevel) {
    struct Row {
        Choice C;
        double A;
    };
    for (const Row& r : std::initializer_list<Row>{
             {{255, 255, 0, true, 1, 7}, 33}, {{255, 255, 0, false, 1, 7}, 19}, {{255, 0, 0, true, 1, 7}, 19},
             {{255, 0, 0, false, 1, 7}, 33}, {{0, 10, 0, false, 1, 1}, 19}, {{0, 10, 0, true, 1, 1}, 33},
             {{10, 0, 0, false, 1, 1}, 33}, {{10, 0, 0, true, 2, 1}, 19}, {{20, 10, 0, false, 1, 2}, 33},
             {{20, 10, 255, true, 1, 2}, 19}, {{20, 10, 20, false, 1, 3}, 33}, {{20, 10, 20, true, 2, 4}, 19},
             {{5, 5, 1, false, 2, 5}, 33}, {{5, 5, 1, true, 1, 6}, 19}}) {
        const TOtherEventsAloneCase got = OtherEventsAloneCase(Inputs(r.C));
        EXPECT_EQ(got.Case, r.C.Case) << r.C.iR << " " << r.C.iZ << " " << r.C.iD << " " << r.C.Inverted;
        EXPECT_EQ(got.A, r.A) << r.C.iR << " " << r.C.iZ << " " << r.C.iD << " " << r.C.Inverted;
    }
}

TEST(CaseChoice, ArmingAlone) {
    // A relay with only Тр set is drawn as one with only Тз set and the opposite inversion.
    ExpectCases(OneLoopArmingCase,
                {{255, 255, 0, true, 1, 1}, {0, 255, 9, false, 1, 2}, {255, 10, 0, false, 1, 1},
                 {255, 10, 0, true, 1, 2}, {10, 0, 0, false, 1, 7}, {10, 0, 0, true, 1, 8},
                 {20, 10, 0, true, 1, 3}, {20, 10, 255, false, 1, 4}, {5, 5, 1, true, 1, 5},
                 {20, 10, 200, false, 2, 6}, {0, 10, 0, true, 1, 7}, {0, 10, 5, false, 1, 8}});
    // The swap holds here too: only Тз set (0, 10, 0) gives 3 inverted and 4 not, while only Тр
    // set (10, 0, 0) gives 4 inverted and 3 not.
    ExpectCases(AllLoopsArmingCase,
                {{255, 255, 0, true, 1, 1}, {0, 255, 3, false, 1, 2}, {255, 10, 0, false, 1, 1},
                 {255, 10, 0, true, 1, 2}, {0, 10, 0, true, 1, 3}, {0, 10, 0, false, 1, 4},
                 {10, 0, 0, true, 1, 4}, {10, 0, 0, false, 1, 3}, {20, 10, 255, true, 1, 5},
                 {20, 10, 0, false, 1, 6}, {50, 50, 100, true, 1, 7}, {5, 5, 1, false, 1, 8}});
}

TEST(CaseChoice, NoticeLongerThanBothTimesIsDecidedOnTheIndexes) {
    // 5 s × Тд against 0.5 s × (Тз + Тр): equal is not longer.
    EXPECT_FALSE(LongerNotice(Inputs({5, 5, 1, false, 1, 0})));
    // 5 × 1 = 5 against 0.5 × 9 = 4.5, so it is longer.
    EXPECT_TRUE(LongerNotice(Inputs({5, 4, 1, false, 1, 0})));
    EXPECT_TRUE(LongerNotice(Inputs({60, 10, 20, false, 1, 0})));
    // 5 × 50 = 250 against 0.5 × 508 = 254, so a large Тд index is still shorter.
    EXPECT_FALSE(LongerNotice(Inputs({254, 254, 50, false, 1, 0})));
}

}  // namespace
