/*
 * Keeps a page control's tab sheets as its child controls, and its active page as a plain pointer
 * that the sheets update through friendship. Page indices count only the TTabSheet children, in
 * the parent's child order, skipping other controls. Changes made from code call Changed without
 * running handlers; UserSelectPage is the path here that runs OnChange.
 */
#include "platform/vcl/ComCtrls.h"

#include "platform/vcl/Forms.h"

TPageControl* TTabSheet::PageControl() const { return dynamic_cast<TPageControl*>(Parent()); }

void TTabSheet::SetPageControl(TPageControl* pageControl) {
    SetParent(pageControl);
    // The first sheet attached becomes active directly, with no ActivePage change reported.
    if (pageControl && !pageControl->FActivePage) pageControl->FActivePage = this;
}

int TTabSheet::PageIndex() const {
    auto* pc = PageControl();
    if (!pc) return -1;
    for (int i = 0; i < pc->PageCount(); ++i)
        if (pc->Pages(i) == this) return i;
    return -1;
}

void TTabSheet::SetTabVisible(bool visible) {
    if (FTabVisible == visible) return;
    FTabVisible = visible;
    Changed(TProp::TabVisible);
    auto* pc = PageControl();
    // This sheet's flag is already false here, so the search picks the first other shown tab. With
    // none left, the control gets no active page.
    if (!visible && pc && pc->FActivePage == this) {
        TTabSheet* next = nullptr;
        for (int i = 0; i < pc->PageCount() && !next; ++i)
            if (pc->Pages(i)->TabVisible()) next = pc->Pages(i);
        pc->SetActivePage(next);
    }
}

int TPageControl::PageCount() const {
    int n = 0;
    for (TControl* c : ControlList())
        if (dynamic_cast<TTabSheet*>(c)) ++n;
    return n;
}

TTabSheet* TPageControl::Pages(int index) const {
    int n = 0;
    for (TControl* c : ControlList())
        if (auto* sheet = dynamic_cast<TTabSheet*>(c))
            if (n++ == index) return sheet;
    return nullptr;
}

void TPageControl::SetActivePage(TTabSheet* page) {
    // A sheet of another page control is ignored; nullptr clears the active page.
    if (page && page->PageControl() != this) return;
    if (FActivePage == page) return;
    FActivePage = page;
    Changed(TProp::ActivePage);
}

bool TPageControl::UserSelectPage(int index) {
    TTabSheet* page = Pages(index);
    if (!CanTakeInput() || !page || !page->TabVisible()) return false;
    // Clicking the tab that is already active counts as handled but runs no OnChange.
    if (page == FActivePage) return true;
    DispatchUserEvent([&] {
        SetActivePage(page);
        if (OnChange) OnChange(this);
    });
    return true;
}

void TStatusBar::SetSimpleText(const std::string& text) {
    FSimpleText = text;
    Changed(TProp::Caption);
}

void TProgressBar::SetPosition(int position) {
    // For example, with range 0..100, 150 becomes 100 and -5 becomes 0. A clamped value equal to
    // the current one reports nothing.
    if (position < FMin) position = FMin;
    if (position > FMax) position = FMax;
    if (position == FPosition) return;
    FPosition = position;
    Changed(TProp::Position);
}
