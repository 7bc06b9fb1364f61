// The default printer: a print job with a page canvas. The Qt widgetset installs a real one; until
// then a recording printer stands in (tests read what it was asked to do).
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/chart/Canvas.h"

class TPrinter {
public:
    virtual ~TPrinter() = default;
    // Raises Exception when no job can be begun (no printer).
    virtual void BeginDoc() = 0;
    virtual void EndDoc() = 0;
    virtual void Abort() = 0;
    virtual bool Printing() const = 0;
    // Page size in device pixels.
    virtual int PageWidth() const = 0;
    virtual int PageHeight() const = 0;
    // Runs paint on the page's canvas while a job is open, to draw into rect.
    virtual void Draw(const TRect& rect, const std::function<void(TChartCanvas&)>& paint) = 0;
    // The canvas font of the job, in points.
    virtual void SetCanvasFont(const std::string& name, int size, unsigned style) = 0;
};

// What the recording printer was asked, in order: "BeginDoc", "Font Arial 10 0",
// "Draw l t r b" (a chart painted into that rectangle), "EndDoc", "Abort".
class TRecordingPrinter : public TPrinter {
public:
    std::vector<std::string> Calls;
    int Width = 4800, Height = 6600;
    // BeginDoc raises as a missing printer would.
    bool Fails = false;

    void BeginDoc() override;
    void EndDoc() override;
    void Abort() override;
    bool Printing() const override { return FPrinting; }
    int PageWidth() const override { return Width; }
    int PageHeight() const override { return Height; }
    void Draw(const TRect& rect, const std::function<void(TChartCanvas&)>& paint) override;
    void SetCanvasFont(const std::string& name, int size, unsigned style) override;
    void Record(const std::string& call) { Calls.push_back(call); }

private:
    bool FPrinting = false;
};

TPrinter& Printer();
// Installs another printer (nullptr: back to the recording one); the caller keeps ownership.
void SetPrinter(TPrinter* printer);
// The recording printer that stands in when none is installed.
TRecordingPrinter& RecordingPrinter();
