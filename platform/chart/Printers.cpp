/*
 * Implements the recording printer and the global choice of printer. The recording printer checks
 * the begin/draw/end order through FPrinting and appends each call to Calls as a string. Its Draw
 * also runs the paint callback on a throwaway metafile canvas of the page size, so an exception
 * thrown while painting reaches the caller. Printer returns the installed printer if there is one,
 * otherwise the recording one.
 */
#include "platform/chart/Printers.h"

#include "platform/chart/Metafile.h"
#include "platform/vcl/SysUtils.h"

void TRecordingPrinter::BeginDoc() {
    // Fails is tested before the in-progress check, so a failing printer raises the same error
    // whether or not a job is open.
    if (Fails) throw Exception("There is no default printer currently selected");
    if (FPrinting) throw Exception("Printing in progress");
    FPrinting = true;
    Record("BeginDoc");
}

void TRecordingPrinter::EndDoc() {
    if (!FPrinting) throw Exception("Printer is not currently printing");
    FPrinting = false;
    Record("EndDoc");
}

// Abort neither checks nor raises, and it is recorded even when no job is open.
void TRecordingPrinter::Abort() {
    FPrinting = false;
    Record("Abort");
}

void TRecordingPrinter::Draw(const TRect& rect, const std::function<void(TChartCanvas&)>& paint) {
    if (!FPrinting) throw Exception("Printer is not currently printing");
    Record("Draw " + std::to_string(rect.Left) + " " + std::to_string(rect.Top) + " " +
           std::to_string(rect.Right) + " " + std::to_string(rect.Bottom));
    // Painted for real, so that a failure while painting shows as it would on paper.
    TMetafileCanvas page(Width, Height);
    // The painted canvas is discarded when Draw returns; only the Draw entry remains in Calls.
    paint(page);
}

void TRecordingPrinter::SetCanvasFont(const std::string& name, int size, unsigned style) {
    Record("Font " + name + " " + std::to_string(size) + " " + std::to_string(style));
}

namespace {
TPrinter* Installed = nullptr;
}

TRecordingPrinter& RecordingPrinter() {
    // Created on first use and shared by every caller, including Printer when nothing is
    // installed.
    static TRecordingPrinter printer;
    return printer;
}

TPrinter& Printer() { return Installed ? *Installed : RecordingPrinter(); }

void SetPrinter(TPrinter* printer) { Installed = printer; }
