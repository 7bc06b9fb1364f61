// Printing on paper as tests see it: the print job goes into a PDF file, which poppler's pdftoppm
// renders back as a picture.
#pragma once
#include <QImage>
#include <functional>
#include <memory>
#include <string>

#include "platform/qt/QtChart.h"
#include "tests/support/Capture.h"

// Runs print (a person's click on a print button) with a printer whose jobs go into the file pdf as
// the default printer, then puts the recording printer back; print's result.
inline bool PrintIntoPdf(const std::string& pdf, const std::function<bool()>& print) {
    std::unique_ptr<TPrinter> printer = CreatePdfPrinter(pdf);
    SetPrinter(printer.get());
    bool done = print();
    SetPrinter(nullptr);
    return done;
}

// The first page of pdf as poppler renders it at dpi, saved beside it as a PNG file; null if none came.
inline QImage RenderedPage(const std::string& pdf, int dpi) {
    Capture("pdftoppm -r " + std::to_string(dpi) + " -png -singlefile '" + pdf + "' '" + pdf + "' 2>&1");
    return QImage(QString::fromStdString(pdf + ".png"));
}
