// The relay-1 preview panel on the main window: what the 80 ms timer does while the Graph caption is red.
#include "tests/configurator/drawing/DrawingFixture.h"

namespace {

using Preview = DiagramWindow;

TEST_F(Preview, WithARedCaptionTheTimerFollowsTheMouseOverTheRelayArea) {
    form->SetBounds(200, 100, form->Width(), form->Height());
    form->Graph->Font().SetColor(clRed);
    TBevel* bevel = form->Bevel10;
    const int bevelLeft = bevel->Left(), bevelTop = bevel->Top();
    // dx, dy: the mouse from the window's left and top edges; page: PageControl1's active page.
    struct Case { int dx, dy, page; bool overArea; };
    const Case cases[] = {
        {36, 91, 1, true},   {444, 329, 1, true},  {200, 200, 1, true},
        {35, 200, 1, false}, {445, 200, 1, false}, {200, 90, 1, false},
        {200, 330, 1, false}, {200, 200, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dx " << c.dx << " dy " << c.dy << " page " << c.page);
        form->PageControl1->SetActivePageIndex(c.page);
        Headless().MousePos = {200 + c.dx, 100 + c.dy};
        // Everything the tick may set, set otherwise first.
        form->GraphPanel->SetVisible(c.overArea);
        Screen->SetCursor(crHandPoint);
        bevel->SetBounds(bevelLeft, bevelTop, 100, 20);
        bevel->Style = TBevelStyle::bsRaised;
        // Each case is the timer's next tick: it restarted after the one before.
        Headless().AdvanceTime(80);
        EXPECT_TRUE(form->Timer2->Enabled());
        if (c.overArea) {
            EXPECT_FALSE(form->GraphPanel->Visible());
            EXPECT_EQ(Screen->Cursor(), crDrag);
            EXPECT_EQ(bevel->Width(), 100);   // the bevel is left alone
            EXPECT_EQ(bevel->Style, TBevelStyle::bsRaised);
        } else {
            EXPECT_TRUE(form->GraphPanel->Visible());
            EXPECT_EQ(Screen->Cursor(), crDefault);
            EXPECT_EQ(bevel->Left(), bevelLeft);
            EXPECT_EQ(bevel->Top(), bevelTop);
            EXPECT_EQ(bevel->Width(), 617);
            EXPECT_EQ(bevel->Height(), 6);
            EXPECT_EQ(bevel->Style, TBevelStyle::bsLowered);
        }
    }
    // Without the red caption a tick changes none of them.
    form->Graph->Font().SetColor(clWindowText);
    Headless().MousePos = {400, 300};
    form->PageControl1->SetActivePageIndex(1);
    Screen->SetCursor(crHandPoint);
    bevel->SetBounds(bevelLeft, bevelTop, 100, 20);
    Headless().AdvanceTime(80);
    EXPECT_TRUE(form->GraphPanel->Visible());
    EXPECT_EQ(Screen->Cursor(), crHandPoint);
    EXPECT_EQ(bevel->Width(), 100);
    EXPECT_TRUE(form->Timer2->Enabled());
}

TEST_F(Preview, PreviewChartHasItsDesignSize) {
    auto* preview = form->Find<TChart>("Chart1");
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->Width(), 414);
    EXPECT_EQ(preview->Height(), 236);
}

}  // namespace
