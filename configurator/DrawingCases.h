// What the timing diagrams read of the shown relay, and the choice of a case within each family of
// diagrams: pure functions of those inputs.
#pragma once

namespace relset47x {

struct TDiagramInputs {
    int N = 1;                      // the shown relay
    int iR = 0, iZ = 0, iD = 0;     // item indexes of TimeRzmk, TimeZmk, TimePeriod
    bool Inverted = false;          // InvRele's index is not 0
    int Loops = 1;                  // loops bound to the relay
};

// A time index that names a time: 1..254 (0 is "---", 255 "пост.").
inline bool TimeSet(int index) { return index >= 1 && index <= 254; }
// The notice duration in seconds is longer than the two times together: 5·Тд > 0.5·Тз + 0.5·Тр,
// decided on the indexes.
inline bool LongerNotice(const TDiagramInputs& in) { return 10 * in.iD > in.iZ + in.iR; }

// Other events with arming by one loop: cases 1 to 12.
int OtherEventsOneLoopCase(const TDiagramInputs& in);
// Other events with arming by all loops: cases 1 to 13.
int OtherEventsAllLoopsCase(const TDiagramInputs& in);
// Other events alone: cases 1 to 7 (3 to 6 with all three times set), and the level A the trace
// starts and ends at.
struct TOtherEventsAloneCase {
    int Case;
    double A;
};
TOtherEventsAloneCase OtherEventsAloneCase(const TDiagramInputs& in);
// Arming by one loop alone, and by all loops alone: cases 1 to 8.
int OneLoopArmingCase(const TDiagramInputs& in);
int AllLoopsArmingCase(const TDiagramInputs& in);

}  // namespace relset47x
