// Page controls with tab sheets, the status bar and the progress bar.
#pragma once
#include "platform/vcl/Controls.h"

class TPageControl;

class TTabSheet : public TWinControl {
public:
    explicit TTabSheet(TComponent* AOwner) : TWinControl(AOwner) {}
    std::string ClassName() const override { return "TTabSheet"; }
    TPageControl* PageControl() const;
    void SetPageControl(TPageControl* pageControl);
    int PageIndex() const;
    bool TabVisible() const { return FTabVisible; }
    // A hidden tab disappears from the tab row; hiding the active page activates another.
    void SetTabVisible(bool visible);

private:
    bool FTabVisible = true;
};

class TPageControl : public TWinControl {
public:
    explicit TPageControl(TComponent* AOwner) : TWinControl(AOwner) {}
    std::string ClassName() const override { return "TPageControl"; }
    int PageCount() const;
    TTabSheet* Pages(int index) const;
    TTabSheet* ActivePage() const { return FActivePage; }
    int ActivePageIndex() const { return FActivePage ? FActivePage->PageIndex() : -1; }
    // From code: runs no handler.
    void SetActivePage(TTabSheet* page);
    void SetActivePageIndex(int index) { SetActivePage(index >= 0 && index < PageCount() ? Pages(index) : nullptr); }
    TNotifyEvent OnChange;
    // The person clicks the tab of page index (a shown tab): the page becomes active, OnChange runs.
    bool UserSelectPage(int index);

private:
    friend class TTabSheet;
    TTabSheet* FActivePage = nullptr;
};

class TStatusBar : public TWinControl {
public:
    explicit TStatusBar(TComponent* AOwner) : TWinControl(AOwner) {}
    std::string ClassName() const override { return "TStatusBar"; }
    bool SimplePanel() const { return FSimplePanel; }
    void SetSimplePanel(bool simple) { FSimplePanel = simple; Changed(TProp::Style); }
    const std::string& SimpleText() const { return FSimpleText; }
    void SetSimpleText(const std::string& text);

private:
    bool FSimplePanel = false;
    std::string FSimpleText;
};

class TProgressBar : public TWinControl {
public:
    explicit TProgressBar(TComponent* AOwner) : TWinControl(AOwner) {}
    std::string ClassName() const override { return "TProgressBar"; }
    int Min() const { return FMin; }
    int Max() const { return FMax; }
    void SetRange(int min, int max) { FMin = min; FMax = max; Changed(TProp::Position); }
    int Position() const { return FPosition; }
    // Kept within Min..Max.
    void SetPosition(int position);

private:
    int FMin = 0, FMax = 100, FPosition = 0;
};
