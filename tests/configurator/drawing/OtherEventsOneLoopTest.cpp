// Diagrams of a relay that follows other events and arming by one loop.
#include "tests/configurator/drawing/DrawingFixture.h"

namespace {

using OtherEventsOneLoop = DiagramWindow;
const std::vector<const char*> Events{"AlarmEvent", "OnOffLine"};
const std::vector<std::string> Arming3{"Взятие", "любого", "ИИ"}, Event3{"Событие", "взятого", "ИИ"};

// The stretch of these diagrams: the red point x1 + 0.2, then n white-red pairs from x1.
TTrace& Stretch(TTrace& t, double x1, double y, int n) { return t(x1 + 0.2, y).Pairs(x1, y, n); }

TEST_F(OtherEventsOneLoop, EveryCaseAsWritten) {
    // Bars: index 1..47 gives 0.8; the equal-length rule adds 0.2 to the bar of the larger index.
    // Single-precision values, from the written sums evaluated in extended precision and rounded once:
    //   case 6, one loop, Тр 1 and Тз 47 (Lr 0.8, Lz 1.0): E = 5.5 + 0.8000000119 + 1 → 7.3000002,
    //   X = 17 − 1 − 0.8000000119 − 2.5 → 12.6999998. The stretch goes on while E + w <= X − 0.2 = 12.5:
    //   13 pairs, the last red point at 12.5.
    //   case 6, several loops, both indexes 1 (0.8 each): E = 4.5 + 1.6000000238 = 6.1000000238 → 6.0999999,
    //   T = E + 2 = 8.0999999046, halfway between two floats, → 8.1000004 (the even one),
    //   U = T + 2 + 1.6000000238 = 11.7000004053 → 11.7000008. First stretch: after four pairs
    //   E + w = 6.0999999 + 1.8000002 = 7.9000001 <= T − 0.2 = 7.9000004, so a fifth pair follows;
    //   second stretch: after four pairs U + w = 11.7000008 + 1.8000002 = 13.5000010 is past
    //   U + 2 − 0.2 = 13.5000008: four pairs.
    //   case 8, several loops, both indexes 145 (1.4 each, equal indexes): E = 8 + 2.7999999523
    //   → 10.8000002, Y = 15 − 1.3999999762 → 13.6000004; after six pairs E + w = 13.4000006 is past
    //   Y − 0.2 = 13.4000004: six pairs.
    //   case 12, several loops, Тз 10 (Lz 1.0): from 7 to 13, strict test; after 14 pairs the running
    //   w is 5.7999988, so 7 + w stays under 12.8 and a fifteenth pair follows.
    const std::vector<Row> rows{
        {"case 2: Тр permanent, one loop", 1, 255, 30, 0, false,
         TTrace()(0, 19)(6, 19)(6, 33)(14, 33)(14, 19)(20, 19),
         {Marker(5, 6, 33, 5, 0), {42, 9, 35, 6}, Marker(9, 14, 33, 5, 0), {43, 17, 35, 6}},
         {Label(10, 6.5, 36, {"m434"}), Label(11, 14.5, 36, {"m396"}), Blank(12)}},
        {"case 1: Тр permanent, inverted, several loops", 2, 255, 30, 0, true,
         TTrace()(0, 33)(6, 33)(6, 19)(14, 19)(14, 33)(20, 33),
         {Marker(5, 6, 19, 5, 1), {42, 9, 17, 6}, Marker(9, 14, 19, 5, 1), {43, 17, 17, 6}},
         {Label(10, 6.5, 16, {"m432"}), Label(11, 14.5, 16, {"m433"})}},
        {"case 3: Тз permanent, inverted", 1, 10, 255, 3, true,
         TTrace()(0, 33)(6, 33)(6, 19)(14, 19)(14, 33)(20, 33),
         {Marker(5, 6, 19, 5, 1), Marker(9, 14, 19, 5, 1)},
         {Label(10, 6.5, 16, {"m396"}), Label(11, 14.5, 16, {"m439"})}},
        {"case 4: Тз permanent, several loops", 2, 0, 255, 0, false,
         TTrace()(0, 19)(6, 19)(6, 33)(14, 33)(14, 19)(20, 19),
         {Marker(5, 6, 33, 5, 0), Marker(9, 14, 33, 5, 0)},
         {Label(10, 6.5, 36, {"m399"}), Label(11, 14.5, 36, {"m437"})}},
        {"case 5: all times set, inverted: nothing of its own", 1, 10, 10, 10, true, TTrace(),
         {Empty(5), Empty(42)}, {Blank(10)}},
        {"case 6, one loop", 1, 1, 47, 4, false,
         Stretch(TTrace()(0, 19)(3, 19)(3, 33)(5.5, 33)(5.5, 19)(6.3, 19)(6.3, 33)(7.3, 33)(7.3, 19), 7.3, 19, 13)
             (12.7, 19)(12.7, 33)(13.5, 33)(13.5, 19)(14.5, 19)(14.5, 33)(17, 33)(17, 19)(20, 19),
         {Marker(5, 3, 19, 5, 1), {42, 5, 17, 6}, Marker(9, 5.5, 19, 5, 1), {43, 7.5, 17, 6},
          Marker(34, 5.5, 33, 5, 0), Marker(35, 5.5, 33, 9, 0), Marker(40, 14.5, 33, 9, 0), {48, 5.7, 39, 10},
          Marker(33, 6.3, 33, 5, 0), Marker(32, 7.3, 33, 5, 0), {46, 5.7, 35, 10}, {47, 6.5, 35, 10},
          Marker(41, 17, 19, 5, 1), {44, 19, 17, 6}},
         {Label(10, 3.3, 16, {"Взятие ИИ"}), Label(11, 5.8, 16, {"Событие ИИ"}), Label(17, 9.5, 40, {"Тд"}),
          Label(15, 5.7, 36, {"Тр"}), Label(16, 6.6, 36, {"Тз"}), Label(12, 17.3, 16, {"Снятие ИИ"})},
         {{32, 0, 7.3000002f}, {2, 7, 7.3000002f}, {2, 36, 12.6999998f}}},
        {"case 6, several loops, both indexes 1", 2, 1, 1, 4, false,
         Stretch(Stretch(TTrace()(0, 19)(2.5, 19)(2.5, 33)(4.5, 33)(4.5, 19)(5.3, 19)(5.3, 33)(6.1, 33)(6.1, 19),
                         6.1, 19, 5)(8.1, 19)(8.1, 33)(10.1, 33)(10.1, 19)(10.9, 19)(10.9, 33)(11.7, 33)(11.7, 19),
                 11.7, 19, 4)(13.7, 19)(13.7, 33)(15.2, 33)(15.2, 19)(20, 19),
         // The event's marker, arrow and label end at T; the arming marker stands twice.
         {Marker(5, 2.5, 19, 5, 1), Marker(41, 2.5, 19, 5, 1), {42, 4, 17, 6}, Marker(9, 8.1, 19, 5, 1),
          {43, 9.6, 17, 6}, Marker(34, 4.5, 33, 5, 0), Marker(35, 4.5, 33, 9, 0), Marker(40, 8.1, 33, 9, 0),
          {48, 4.7, 39, 10}, Marker(33, 5.3, 33, 5, 0), Marker(32, 6.1, 33, 5, 0), {46, 4.7, 35, 10},
          {47, 5.5, 35, 10}, Empty(44)},
         {Label(10, 2.8, 14, Arming3), Label(11, 8.4, 14, Event3), Label(17, 6.3, 40, {"Тд"}),
          Label(15, 4.7, 36, {"Тр"}), Label(16, 5.5, 36, {"Тз"}), Blank(12)},
         {{32, 0, 6.0999999f}, {2, 7, 6.0999999f}, {2, 8, 6.0999999f}, {9, 0, 8.1000004f}, {2, 20, 8.1000004f},
          {40, 0, 8.1000004f}, {2, 26, 11.7000008f}}},
        {"case 7: Тд not set, inverted", 1, 20, 30, 0, true,
         Stretch(TTrace()(0, 33)(5, 33)(5, 19)(8, 19)(8, 33)(8.8, 33)(8.8, 19)(9.8, 19)(9.8, 33), 9.8, 33, 10)
             (14, 33)(14, 19)(15, 19)(15, 33)(20, 33),
         {Marker(5, 5, 33, 5, 0), {42, 7, 35, 6}, Marker(9, 8, 33, 5, 0), {43, 10, 35, 6}, Marker(34, 8, 19, 5, 1),
          Marker(33, 8.8, 19, 5, 1), Marker(32, 9.8, 19, 5, 1), {46, 8.2, 17, 10}, {47, 9, 17, 10},
          Marker(35, 15, 33, 5, 0), {45, 17, 35, 6}},
         {Label(10, 5.3, 36, {"Взятие ИИ"}), Label(11, 8.3, 36, {"Событие ИИ"}), Label(15, 8.2, 16, {"Тр"}),
          Label(16, 9.1, 16, {"Тз"}), Label(12, 15.3, 36, {"Снятие ИИ"})},
         {{32, 0, 9.8000002f}}},
        {"case 8: Тд permanent, several loops, equal indexes 145", 2, 145, 145, 255, false,
         Stretch(TTrace()(0, 19)(5, 19)(5, 33)(8, 33)(8, 19)(9.4, 19)(9.4, 33)(10.8, 33)(10.8, 19), 10.8, 19, 6)
             (13.6, 19)(13.6, 33)(15, 33)(15, 19)(20, 19),
         {Marker(5, 5, 19, 5, 1), Marker(32, 10.8, 33, 5, 0), Marker(35, 15, 19, 5, 1), {45, 17, 17, 6}},
         {Label(10, 5.3, 15, {"Взятие", "любого ИИ"}), Label(11, 8.3, 15, {"Событие", "взятого ИИ"}),
          Label(12, 15.3, 15, {"Снятие", "взятого ИИ"}), Label(15, 8.5, 36, {"Тр"}), Label(16, 9.9, 36, {"Тз"})},
         {{32, 0, 10.8000002f}, {2, 22, 13.6000004f}}},
        {"case 9: only Тр, inverted (the rule makes its bar 1.0)", 1, 1, 0, 0, true,
         TTrace()(0, 33)(5, 33)(5, 19)(9.5, 19)(9.5, 33)(10.5, 33)(10.5, 19)(15, 19)(15, 33)(20, 33),
         {Marker(5, 5, 33, 5, 0), {42, 8, 35, 6}, Marker(9, 15, 33, 5, 0), {43, 18, 35, 6}, Marker(34, 9.5, 33, 5, 0),
          {44, 12.5, 35, 6}, Marker(32, 9.5, 19, 5, 1), Marker(33, 10.5, 19, 5, 1), {46, 9.7, 17, 10}},
         {Label(10, 5.5, 36, {"Взятие ИИ"}), Label(11, 10, 36, {"Событие ИИ"}), Label(12, 15.5, 36, {"Снятие ИИ"}),
          Label(63, 9.8, 16, {"Тр"})}},
        {"case 10: only Тр, one loop", 1, 1, 0, 0, false,
         TTrace()(0, 19)(5, 19)(5, 33)(9.5, 33)(9.5, 19)(10.5, 19)(10.5, 33)(15, 33)(15, 19)(20, 19),
         {Marker(5, 5, 19, 5, 1), {42, 8, 17, 6}, Marker(34, 9.5, 19, 5, 1), Marker(32, 9.5, 33, 5, 0),
          {46, 9.7, 35, 10}},
         {Label(10, 5.5, 16, {"m434"}), Label(11, 10, 16, {"m396"}), Label(12, 15.5, 16, {"m439"}),
          Label(63, 9.8, 36, {"m402"})}},
        {"case 10: only Тр, several loops", 2, 1, 0, 0, false,
         TTrace()(0, 19)(5, 19)(5, 33)(9.5, 33)(9.5, 19)(10.5, 19)(10.5, 33)(15, 33)(15, 19)(20, 19), {},
         {Label(10, 5.5, 16, {"Взятие любого ИИ"}), Label(11, 10, 16, {"Событие взятого ИИ"}),
          Label(12, 15.5, 16, {"Снятие взятого ИИ"}), Label(63, 9.8, 36, {"Тр"})}},
        {"case 11: only Тз, inverted, one loop", 1, 0, 10, 0, true,
         TTrace()(0, 33)(9, 33)(9, 19)(10, 19)(10, 33)(20, 33),
         {Marker(5, 9, 19, 5, 1), {42, 6, 17, 6}, Marker(9, 10, 19, 5, 1), {43, 13, 17, 6}, Marker(32, 9, 33, 5, 0),
          Marker(33, 10, 33, 5, 0), {46, 9.2, 35, 10}},
         {Label(10, 6, 16, {"m396"}), Label(11, 10.5, 16, {"m439"}), Label(63, 9.3, 36, {"m401"})}},
        {"case 12: only Тз, one loop", 1, 0, 10, 0, false,
         TTrace()(0, 19)(9, 19)(9, 33)(10, 33)(10, 19)(20, 19),
         {Marker(5, 9, 33, 5, 0), {42, 6, 35, 6}, Marker(32, 9, 19, 5, 1), {46, 9.2, 16, 10}},
         {Label(10, 6, 36, {"m396"}), Label(11, 10.5, 36, {"m396"}), Label(63, 9.3, 17, {"m401"})}},
        {"case 12: only Тз, several loops", 2, 0, 10, 0, false,
         Stretch(TTrace()(0, 19)(6, 19)(6, 33)(7, 33)(7, 19), 7, 19, 15)(13, 19)(13, 33)(14, 33)(14, 19)(20, 19),
         {Marker(5, 6, 33, 5, 0), {42, 3, 35, 6}, Marker(9, 14, 33, 5, 0), {43, 17, 35, 6}, Empty(46), Empty(32)},
         {Label(10, 3, 36, {"m396"}), Label(11, 14.5, 36, {"m396"}), Blank(63)}},
        {"case 11: only Тз, inverted, several loops", 2, 0, 10, 0, true,
         Stretch(TTrace()(0, 33)(6, 33)(6, 19)(7, 19)(7, 33), 7, 33, 15)(13, 33)(13, 19)(14, 19)(14, 33)(20, 33),
         {Marker(5, 6, 19, 5, 1), {42, 3, 17, 6}, Marker(9, 14, 19, 5, 1)},
         {Label(10, 3, 16, {"m396"}), Label(11, 14.5, 16, {"m439"})}},
    };
    for (const Row& row : rows) ExpectDiagram(Events, row);
}

}  // namespace
