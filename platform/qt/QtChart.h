// The chart on screen and on paper: a widget that paints the model's chart through a QPainter, and
// the default printer through QPrinter.
#pragma once
#include <QWidget>
#include <memory>
#include <string>

#include "platform/chart/Chart.h"
#include "platform/chart/Printers.h"
#include "platform/qt/QtPeers.h"

// A peer for the chart; the first one also installs the Qt printer as the default printer.
TQtPeer* CreateChartPeer(TChart* chart, QWidget* parent);
// A printer whose jobs go into a PDF file at path: A4, the whole sheet printable, 1200 dots per inch.
// It stands in for a printer where the system has none.
std::unique_ptr<TPrinter> CreatePdfPrinter(const std::string& path);
