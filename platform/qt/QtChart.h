// The chart on screen and on paper: a widget that paints the model's chart through a QPainter, and
// the default printer through QPrinter.
#pragma once
#include <QWidget>

#include "platform/chart/Chart.h"
#include "platform/qt/QtPeers.h"

// A peer for the chart; the first one also installs the Qt printer as the default printer.
TQtPeer* CreateChartPeer(TChart* chart, QWidget* parent);
