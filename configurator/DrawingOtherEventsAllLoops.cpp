// Diagrams of a relay that follows other events and arming by all loops: the plain relay is written
// out and the inverted one exchanges the two levels; several cases set the panel's condition captions.
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "configurator/Drawing.h"
#include "configurator/Main.h"

namespace relset47x {

// Maps the inputs to a case from 1 to 13, or to 0 when no test matches. Each test yields one case
// for an inverted relay and another for a plain one. Only the all-three-times test also looks at
// the loop count: it gives 7 for one loop or 8 for several when inverted, and 9 for any count when
// plain. The tests run in order, so an earlier one wins: with iZ and iR both 255 the result is 1
// or 2, never 3 or 4.
int OtherEventsAllLoopsCase(const TDiagramInputs& in) {
    const int z = in.iZ, r = in.iR, d = in.iD;
    const bool inv = in.Inverted, several = in.Loops >= 2;
    if (z == 255) return inv ? 1 : 2;
    if (r == 255) return inv ? 3 : 4;
    if (TimeSet(z) && r == 0) return inv ? 5 : 6;
    if (TimeSet(z) && TimeSet(r) && TimeSet(d)) return inv ? (several ? 8 : 7) : 9;
    if (TimeSet(z) && TimeSet(r)) return inv ? 10 : 11;
    if (z == 0 && TimeSet(r)) return inv ? 12 : 13;
    // Combinations that no test covers, such as iZ and iR both 0, give 0; OtherEventsAllLoops then
    // leaves the cleared diagram empty.
    return 0;
}

namespace {

// Labels given only by text and extent: events go below the trace, times above it (Тр over Тз,
// Тд over both), in the shapes that the reset blanks.
struct TFreeLabels {
    // Event items go under the trace. Each time kind gets its own box bottom, one unit tall: Close
    // at 35, Open at 37, Notice at 39.
    enum TKind { Event, Open, Close, Notice };
    struct TItem {
        TKind Kind;
        std::string Text;
        double X0, X1;
    };
    // Place walks Items in insertion order and hands out shapes in that same order, so the order
    // of the events and time calls decides which shape each label gets.
    std::vector<TItem> Items;

    // Calls place once per box, passing its x range, y range, text lines and a shape number from
    // one of two fixed pools. An item whose pool is used up is skipped, so at most seven event
    // boxes and five time boxes appear.
    template <class TPlace> void Place(TPlace place) const {
        const int eventShapes[] = {10, 11, 12, 13, 14, 63, 8};
        const int timeShapes[] = {15, 16, 17, 6, 7};
        size_t e = 0, t = 0;
        size_t times = 0;
        // The time items are counted before the loop because pairing is allowed only when they
        // outnumber the five time shapes.
        for (const TItem& item : Items) times += item.Kind != Event;
        for (size_t i = 0; i < Items.size(); ++i) {
            const TItem& item = Items[i];
            if (item.Kind == Event) {
                if (e < std::size(eventShapes)) place(item.X0, item.X1, 15.7, 14.5, {item.Text}, eventShapes[e++]);
                continue;
            }
            if (t >= std::size(timeShapes)) continue;
            // More time labels than shapes: a Тр label and the Тз label after it share one box, in two lines.
            bool pair = times > std::size(timeShapes) && item.Kind == Open && i + 1 < Items.size() &&
                        Items[i + 1].Kind == Close && t + 1 == std::size(timeShapes) - 1;
            // t + 1 == 4 means t is 3, so the pair takes the fourth time shape and leaves the
            // fifth for what follows. Take six labels: Open, Close, Notice, Open, Close, Notice.
            // The first three take 15, 16 and 17. The second Open arrives with t at 3 and pairs
            // with its Close in shape 6. The last Notice gets 7, so all six fit.
            if (pair) {
                // The shared box runs from the Open item's X0 to the Close item's X1 and spans y
                // 36 to 38, across both single-label heights.
                place(item.X0, Items[i + 1].X1, 36, 38, {item.Text, Items[i + 1].Text}, timeShapes[t++]);
                // Skips the Close item, whose text is already in the pair's box.
                ++i;
                continue;
            }
            // Events continued above, so only Notice reaches the last choice, 39.
            double y0 = item.Kind == Open ? 37 : item.Kind == Close ? 35 : 39;
            place(item.X0, item.X1, y0, y0 + 1, {item.Text}, timeShapes[t++]);
        }
    }
};

}  // namespace

// Clears the diagram, picks the case and draws its trace through level. Cases 3/4 and 10/11 place
// their boxes and captions directly and return early. The other cases queue event and time labels
// in a TFreeLabels, which places them after the switch.
void TDrawForm::OtherEventsAllLoops(const TDiagramInputs& in) {
    // L and H are the two y values of the trace, and M lies halfway between them. level leaves M
    // in place, so the stretches drawn at M in cases 7 to 9 do not move when mirrored.
    constexpr double L = 19, H = 33, M = 26;
    const int c = OtherEventsAllLoopsCase(in);
    const bool several = in.Loops >= 2;
    // The time lambda uses these three combo texts: TimeRzmk for Open items, TimeZmk for Close and
    // TimePeriod for Notice.
    const std::string open = MainForm->Relay<TComboBox>("TimeRzmk", in.N)->Text();
    const std::string close = MainForm->Relay<TComboBox>("TimeZmk", in.N)->Text();
    const std::string notice = MainForm->Relay<TComboBox>("TimePeriod", in.N)->Text();
    // Clearing comes before the case-0 return, so inputs without a case leave an empty diagram
    // instead of the previous one.
    ClearDiagram();
    if (c == 0) return;
    // The plain relay is written out; the inverted one exchanges the two levels.
    const bool mirror = c == 1 || c == 3 || c == 5 || c == 7 || c == 8 || c == 10 || (c == 12 && !several);
    // Exchanges L and H when mirrored and leaves every other y alone: 19 becomes 33, 33 becomes
    // 19, 26 stays 26.
    auto level = [mirror](double y) { return !mirror || y == M ? y : y == L ? H : L; };
    // Only points drawn through this helper, through dash or with an explicit level call are
    // mirrored; direct Trace calls with raw levels are not.
    auto trace = [&](std::initializer_list<TTracePoint> points) {
        for (const TTracePoint& p : points) Trace(p.X, level(p.Y), p.Color);
    };
    TFreeLabels free;
    using K = TFreeLabels;
    // Appends each (text, x0, x1) as an Event item, keeping the list order.
    auto events = [&](std::initializer_list<std::tuple<std::string, double, double>> list) {
        for (auto& [text, x0, x1] : list) free.Items.push_back({K::Event, text, x0, x1});
    };
    auto time = [&](K::TKind kind, double x0, double x1) {
        free.Items.push_back({kind, kind == K::Open ? open : kind == K::Close ? close : notice, x0, x1});
    };
    // Points given W as their colour are traced in white; the lists interleave them with plain
    // points in the stretches where they appear.
    const TColor W = clWhite;

    switch (c) {
    case 1:
    case 2:
        // One pulse between 9 and 13: at H for case 2, and at L for case 1 through level.
        trace({{3, L}, {9, L}, {9, H}, {13, H}, {13, L}, {18, L}});
        // Several loops add the second loop's arming and an all-disarmed event at each end, six
        // events in all, within the seven event shapes.
        if (several)
            events({{Message(MsgShortAllDisarmed), 2.5, 3.5},
                    {Message(MsgShortArmed1), 4.5, 5.5},
                    {Message(MsgShortArmed2), 6.5, 7.5},
                    {Message(MsgShortEvent), 8.5, 9.5},
                    {Message(MsgShortDisarmed1), 12.5, 13.5},
                    {Message(MsgShortAllDisarmed), 15.5, 16.5}});
        else
            events({{Message(MsgShortDisarmed1), 2.5, 3.5},
                    {Message(MsgShortArmed1), 4.5, 5.5},
                    {Message(MsgShortEvent), 8.5, 9.5},
                    {Message(MsgShortDisarmed1), 12.5, 13.5}});
        break;
    case 3:
    case 4: {
        // Traces to the start point, then dashes at the same mirrored level up to until.
        auto dash = [&](double from, double y, double until) {
            Trace(from, level(y));
            DashedStretch(from, until, level(y), AtOrPast);
        };
        trace({{0, L}, {3, L}, {3, H}});
        dash(4.7, H, 6.3);
        trace({{7, H}, {7, L}});
        dash(8.7, L, 11.3);
        trace({{12, L}, {12, H}});
        dash(13.7, H, 15.3);
        trace({{16, H}, {16, L}, {20, L}});
        // The markers, arrows and boxes of this case use fixed H and L and do not pass through
        // level, so only the trace differs between 3 and 4.
        GreyMarker(3, H, 5, Up, Series40);
        // Only case 3 marks the fall at 16 and points an arrow at it.
        if (c == 3) GreyMarker(16, H, 5, Up, Series41);
        GreyMarker(12, L, 4, Down, Series32);
        GreyMarker(7, L, 4, Down, Series31);
        GreyMarker(7, H, 5, Up, Series33);
        GreyMarker(12, H, 5, Up, Series34);
        DrawPointerArrow42(3, 6.6, 35);
        if (c == 3) DrawPointerArrow44(16, 19, 35);
        DrawPointerArrow60(7, 9.5, 35);
        DrawPointerArrow25(12, 15.5, 35);
        DrawDimensionArrow28(7, 12, 16);
        PlaceBox(9.2, 9.8, 17.5, 16.5, {"Тр"}, Series8);
        if (!several) {
            PlaceBox(3, 7, 35.5, 37, {Message(MsgLoopArmed)}, Series12);
            PlaceBox(7, 12, 35.5, 37, {Message(c == 4 ? MsgHeldOpenEvent : MsgLoopEvent)}, Series13);
            PlaceBox(12, 16, 35.5, 37, {Message(c == 4 ? MsgLoopArmed : MsgEventOver)}, Series14);
            if (c == 3) PlaceBox(16, 19, 35.5, 37, {Message(MsgLoopDisarmed)}, Series10);
            PlaceBox(7, 12, 14.5, 13.3, {Message(MsgSpanNote)}, Series11);
            // This function calls SetCaptions only in cases 3/4, 10/11 and 13.
            SetCaptions(Message(MsgLoopArmed), Message(MsgLoopDisarmed));
        } else {
            PlaceBox(3, 12, 35.5, 37, {Message(MsgAllLoopsArmed)}, Series12);
            PlaceBox(7, 12, 35.5, 37, {Message(MsgArmedLoopEvent)}, Series13);
            if (c == 4) {
                PlaceBox(12, 16, 36.5, 38.5, {Message(MsgAllLoopsArmed)}, Series14);
                PlaceBox(7.5, 13, 14.5, 13.3, {Message(MsgLaterSpanNote), Message(MsgNoteLine2)}, Series11);
            } else {
                PlaceBox(12, 16, 36.5, 38.5, {Message(MsgEventOver), Message(MsgOfSeveralLoops)}, Series14);
                PlaceBox(16, 19, 36.5, 38.5, {Message(MsgAllLoopsDisarmed), Message(MsgAllLoopsDisarmed2)}, Series10);
                PlaceBox(7.5, 13, 14.5, 13.3, {Message(MsgLaterSpanNoteMirrored), Message(MsgNoteLine2)}, Series11);
            }
            SetCaptions(Message(MsgAllLoopsArmed), Message(MsgLeaveCaptionHeld));
        }
        // Returns before free.Place; this case queued no free labels.
        return;
    }
    case 5:
    case 6:
        if (!several) {
            trace({{2, L}, {8, L}, {8, H}, {10, H}, {10, L}, {18, L}});
            events({{Message(MsgShortDisarmed1), 2, 3},
                    {Message(MsgShortArmed1), 4, 5},
                    {Message(MsgShortEvent), 7.5, 8.5},
                    {Message(MsgShortDisarmed1), 12, 13}});
            // A single Close label over the pulse from 8 to 10.
            time(K::Close, 8, 10);
        } else {
            // Several loops draw two pulses, 8 to 10 and 13 to 15, with white points from 11 to
            // 12.75 in the low stretch between them; each pulse gets a Close label.
            trace({{2, L}, {8, L}, {8, H}, {10, H}, {10, L}, {10.5, L}, {11, L, W}, {11.5, L}, {12, L, W}, {12.5, L},
                   {12.75, L, W}, {13, L}, {13, H}, {15, H}, {15, L}, {18, L}});
            events({{Message(MsgShortAllDisarmed), 1.5, 2.5},
                    {Message(MsgShortArmed1), 3.5, 4.5},
                    {Message(MsgShortArmed2), 5, 6},
                    {Message(MsgShortEvent), 7.5, 8.5},
                    {Message(MsgShortDisarmed2), 12.5, 13.5},
                    {Message(MsgShortDisarmed1), 15.5, 16.5},
                    {Message(MsgShortAllDisarmed), 17, 18}});
            time(K::Close, 8, 10);
            time(K::Close, 13, 15);
        }
        break;
    case 7:
    case 8:
    case 9:
        // Shared start of cases 7 to 9: a pulse from 5.5 to 7.5, a short one from 8 to 8.5, a
        // stretch at M with white points from 8.75 to 9.75, then a rise at 10.
        trace({{2, L}, {5.5, L}, {5.5, H}, {7.5, H}, {7.5, L}, {8, L}, {8, H}, {8.5, H}, {8.5, L}, {8.75, L},
               {8.75, M, W}, {9, M}, {9.25, M, W}, {9.5, M}, {9.75, M, W}, {9.75, L, W}, {10, L}, {10, H}});
        // Case 7 only occurs with one loop, so this branch draws 7 and one-loop 9. Case 8 and
        // several-loop 9 take the longer second half.
        if (c != 8 && !several) {
            trace({{10.5, H}, {10.5, L}, {11, L}, {11, H}, {13, H}, {13, L}, {18, L}});
            // Case 7 uses literal event texts where case 9 uses Message texts; the x ranges are
            // the same.
            if (c == 7)
                events({{"сн.1", 1.5, 2.5}, {"вз.1", 5, 6}, {"соб.1", 7, 8}, {"сн.1", 12.5, 13.5}});
            else
                events({{Message(MsgShortDisarmed1), 1.5, 2.5},
                        {Message(MsgShortArmed1), 5, 6},
                        {Message(MsgShortEvent), 7, 8},
                        {Message(MsgShortDisarmed1), 12.5, 13.5}});
            // Three time labels fit in the five time shapes, so no pairing happens in this branch.
            time(K::Open, 7.5, 8.1);
            time(K::Close, 8, 8.6);
            time(K::Notice, 7.5, 11.1);
        } else {
            trace({{12, H}, {12, L}, {12.5, L}, {12.5, H}, {13, H}, {13, L}, {13.25, L}, {13.25, M, W}, {13.5, M},
                   {13.75, M, W}, {14, M}, {14.25, M, W}, {14.25, L, W}, {14.5, L}, {14.5, H}, {16, H}, {16, L},
                   {19, L}});
            events({{Message(MsgShortAllDisarmed), 1.5, 2.5},
                    {Message(MsgShortArmed1), 3.5, 4.5},
                    {Message(MsgShortArmed2), 5, 6},
                    {Message(MsgShortEvent), 7, 8},
                    {Message(MsgShortDisarmed2), 11.5, 12.5},
                    {Message(MsgShortDisarmed1), 15.5, 16.5},
                    {Message(MsgShortAllDisarmed), 17, 18}});
            // Six time labels exceed the five shapes, so TFreeLabels::Place joins the second Open
            // and Close (12 to 13.1) in one box.
            time(K::Open, 7.5, 8.1);
            time(K::Close, 8, 8.6);
            time(K::Notice, 7.5, 10.1);
            time(K::Open, 12, 12.6);
            time(K::Close, 12.5, 13.1);
            time(K::Notice, 12, 14.6);
        }
        break;
    case 10:
    case 11: {
        // Lz and Lr go through LongerBarRule before any x position below uses them; only the
        // segment ending at 5.3 is drawn before that call.
        auto [Lz, Lr] = Bars();
        trace({{0, L}, {2.8, L}, {2.8, H}, {3.5, H}, {3.7, H, W}, {3.9, H}, {4.1, H, W}, {4.3, H}, {4.6, H, W},
               {5.3, H}, {5.3, L}});
        LongerBarRule(in, Lz, Lr);
        // The trace drops at 5.3, stays low for Lr, is high for Lz, is low for Lr again and rises
        // at b. With Lr 1 and Lz 2 it rises at 6.3, falls at 8.3 and rises again at b = 9.3.
        const long double b = 5.3L + 2 * Lr + Lz;
        trace({{5.3L + Lr, L}, {5.3L + Lr, H}, {5.3L + Lr + Lz, H}, {5.3L + Lr + Lz, L}, {b, L}, {b, H},
               {b + 0.7L, H}});
        // This call does not go through the trace helper, so it applies level itself and the
        // dashes follow the mirror.
        DashedStretch(b + 0.7L, 16.5, level(H), AtOrPast);
        trace({{17.2, H}, {17.2, L}, {20, L}});
        GreyMarker(2.8, H, 5, Up, Series40);
        GreyMarker(5.3, L, 7, Down, Series32);
        GreyMarker(17.2, L, 7, Down, Series35);
        GreyMarker(5.3L + Lr, L, 4, Down, Series33);
        GreyMarker(5.3L + Lr + Lz, L, 4, Down, Series34);
        GreyMarker(17.2, H, 5, Up, Series41);
        DrawPointerArrow42(2.8, 5.3, 35);
        DrawPointerArrow44(17.2, 19.9, 35);
        DrawDimensionArrow28(5.3, 5.3L + Lr, 16);
        DrawDimensionArrow36(5.3L + Lr, 5.3L + Lr + Lz, 16);
        DrawDimensionArrow38(5.3, 17.2, 13);
        // The open and close labels are boxes 0.6 wide, centred on their bars, e.g. 5.3 + Lr/2 ±
        // 0.3.
        PlaceBox(5.3L + Lr / 2 - 0.3L, 5.3L + Lr / 2 + 0.3L, 16.4, 18, {Message(MsgOpenTime)}, Series6);
        PlaceBox(5.3L + Lr + Lz / 2 - 0.3L, 5.3L + Lr + Lz / 2 + 0.3L, 18, 16.4, {Message(MsgCloseTime)}, Series7);
        PlaceBox(10.95, 11.55, 14.9, 13.2, {Message(MsgNoticeTime)}, Series8);
        if (!several) {
            PlaceBox(10.45, 12.05, 7.4, 11.4, {Message(MsgHeldNoteLine1), Message(MsgHeldNoteOneLoop)}, Series13);
            PlaceBox(2.8, 10, 35.5, 37, {Message(MsgLoopArmed)}, Series12);
            PlaceBox(17.2, 25, 35.5, 37, {Message(MsgLoopDisarmed)}, Series11);
            SetCaptions(Message(MsgLoopArmed), Message(MsgLoopDisarmed));
        } else {
            PlaceBox(10.45, 12.05, 7.4, 11.4,
                     {Message(MsgHeldNoteLine1), Message(MsgHeldNoteLine2), Message(MsgHeldNoteLine3),
                      Message(MsgHeldNoteLine4)},
                     Series13);
            PlaceBox(2.8, 10, 35.5, 37, {Message(MsgAllLoopsArmed)}, Series12);
            PlaceBox(17.2, 25, 37, 39, {Message(MsgLoopDisarmed), Message(MsgDisarmedLine2), Message(MsgDisarmedLine3)},
                     Series11);
            SetCaptions(Message(MsgAllLoopsArmed), Message(MsgLeaveCaptionTimed));
        }
        return;
    }
    // Case 0 returned early and every other case has its own label, so only 12 and 13 reach here.
    // Only 13 sets captions, and it does so before drawing.
    default:   // 12 and 13: only Тр set
        if (c == 13) SetCaptions(Message(MsgConditionCaption), Message(MsgConditionCaption));
        // With one loop both cases share this trace; case 12 is mirrored through level and case 13
        // is not.
        if (!several) {
            trace({{2, L}, {5.5, L}, {5.5, H}, {8, H}, {10, H}, {10, L}, {10.5, L}, {10.5, H}, {16, H}, {16, L},
                   {19, L}});
            events({{Message(MsgShortDisarmed1), 1.5, 2.5},
                    {Message(MsgShortArmed1), 5, 6},
                    {Message(MsgShortEvent), 9.5, 10.5},
                    {Message(MsgShortDisarmed1), 15.5, 16.5}});
            time(K::Open, 10, 10.6);
        } else if (c == 12) {
            trace({{2, H}, {5.5, H}, {5.5, L}, {8, L}, {8, H}, {8.5, H}, {8.5, L}, {9, L}, {9.5, L, W}, {10, L},
                   {10.5, L, W}, {11, L}, {11.5, L, W}, {11.75, L}, {12, L}, {12, H}, {12.5, H}, {12.5, L}, {16, L},
                   {16, H}, {19, H}});
            events({{Message(MsgShortAllDisarmed), 1.5, 2.5},
                    {Message(MsgShortArmed1), 3.5, 4.5},
                    {Message(MsgShortArmed2), 5, 6},
                    {Message(MsgShortEvent), 7.5, 8.5},
                    {Message(MsgShortDisarmed2), 11.5, 12.5},
                    {Message(MsgShortDisarmed1), 15.5, 16.5},
                    {Message(MsgShortAllDisarmed), 17, 18}});
            time(K::Open, 8, 8.6);
            time(K::Open, 12, 12.6);
        } else {
            const long double Lr = Bars().Lr;
            trace({{0, L}, {2.8, L}, {2.8, H}, {6, H}, {6, L}, {6 + Lr, L}, {6 + Lr, H}});
            // x1, the stretch's end and x2 are single precision.
            const long double x1 = Single(7 + Lr);
            Trace(x1, H);
            // DashedStretch returns where the stretch ends, and the second pulse starts 0.5 after
            // it, at x2.
            const long double x = DashedStretch(x1, 11, H, Past);
            const long double x2 = Single(x + 0.5L);
            trace({{x2, H}, {x2, L}, {x2 + Lr, L}, {x2 + Lr, H}, {17, H}, {17, L}, {20, L}});
            // The event boxes refer to the last event drawn, the second pulse at x2.
            const long double xr = x2, mid = xr + (x2 + 0.5L - xr) / 2;
            PlaceBox(2.8, 7, 35.5, 37, {Message(MsgArmedLoopEvent)}, Series12);
            PlaceBox(xr, xr + 3, 35.5, 37, {Message(MsgOtherLoopEvent)}, Series13);
            PlaceBox(mid - 3, mid + 3, 12, 11, {Message(MsgLaterSpanNote)}, Series14);
        }
        break;
    }
    // Places the queued labels after the switch; only cases 1/2, 5/6, 7 to 9 and 12/13 get here.
    // TShapeId(n) turns each pool number into a shape id.
    free.Place([this](double x0, double x1, double y0, double y1, std::initializer_list<std::string> lines, int n) {
        PlaceBox(x0, x1, y0, y1, lines, TShapeId(n));
    });
}

}  // namespace relset47x
