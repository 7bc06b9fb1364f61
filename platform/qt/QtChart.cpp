/*
 * Paints charts through QPainter, both on screen and on a printer. TPainterCanvas maps the chart
 * canvas calls onto one painter, keeping its own current point for MoveTo/LineTo and a text color
 * separate from the pen. TChartWidget builds such a canvas on each paint event and lets the chart
 * paint its whole area. TQtPrinter owns a QPrinter and a QPainter for a job: BeginDoc opens both,
 * Draw paints clipped to a rectangle, and EndDoc or Abort closes the painter. Printing is true
 * exactly while the painter exists.
 */
#include "platform/qt/QtChart.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <memory>
#include <utility>

#include "platform/chart/Printers.h"
#include "platform/qt/QtConvert.h"
#include "platform/vcl/SysUtils.h"

namespace {

class TPainterCanvas : public TChartCanvas {
public:
    explicit TPainterCanvas(QPainter& painter) : FPainter(painter) {}

    void SetPen(TColor color, int width, TPenStyle style) override {
        if (style == TPenStyle::psClear) {
            // A clear pen becomes NoPen, which Rectangle tests in order to fill instead of
            // outline.
            FPainter.setPen(Qt::NoPen);
            return;
        }
        // Round ends, as the system's pens have, so that the corners of a thick stair line close.
        FPainter.setPen(QPen(ToQColor(color), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    void SetBrush(TColor color, TBrushStyle style) override {
        FPainter.setBrush(style == TBrushStyle::bsClear ? QBrush(Qt::NoBrush) : QBrush(ToQColor(color)));
    }
    void SetFont(const std::string& name, int height, unsigned style, TColor color) override {
        QFont font(QString::fromStdString(name));
        // The height is taken as pixels and kept at least 1, so 0 or a negative height gives 1
        // pixel.
        font.setPixelSize(std::max(1, height));
        font.setBold(style & fsBold);
        font.setItalic(style & fsItalic);
        font.setUnderline(style & fsUnderline);
        FPainter.setFont(font);
        // Kept apart from the pen, because text is drawn with the pen and TextOut swaps this color
        // in.
        FTextColor = ToQColor(color);
    }
    // FAt starts at 0,0; LineTo draws from FAt and then moves it, so successive LineTo calls
    // chain.
    void MoveTo(int x, int y) override { FAt = QPoint(x, y); }
    void LineTo(int x, int y) override {
        FPainter.drawLine(FAt, QPoint(x, y));
        FAt = QPoint(x, y);
    }
    void Rectangle(const TRect& r) override {
        // The right and bottom edges lie outside, as with the system's rectangles.
        if (FPainter.pen().style() == Qt::NoPen) {
            // Without a pen, the full rectangle is filled with the brush, or nothing is drawn if
            // the brush is clear too.
            if (FPainter.brush().style() != Qt::NoBrush) FPainter.fillRect(QRect(r.Left, r.Top, r.Width(), r.Height()), FPainter.brush());
            return;
        }
        // A pen outline in Qt covers one pixel beyond the rectangle's width and height, so both
        // shrink by one: Left 0 and Right 10 give a width of 9, which outlines x 0 to 9.
        FPainter.drawRect(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1));
    }
    void Polygon(const std::vector<TPoint>& points) override {
        QPolygon polygon;
        for (const TPoint& p : points) polygon << QPoint(p.X, p.Y);
        // The polygon is filled with the current brush and outlined with the current pen.
        FPainter.drawPolygon(polygon);
    }
    // Metrics of the painter's device: a printer's pixels are not the screen's.
    void TextOut(int x, int y, const std::string& text) override {
        QPen pen = FPainter.pen();
        FPainter.setPen(FTextColor);
        // drawText takes a baseline, so adding the ascent makes y the top of the text; the saved
        // pen is put back so later lines keep their color.
        FPainter.drawText(x, y + FPainter.fontMetrics().ascent(), QString::fromStdString(text));
        FPainter.setPen(pen);
    }
    int TextWidth(const std::string& text) override {
        // Measured with the painter's current font on its own device, so a printer gives printer
        // pixels.
        return FPainter.fontMetrics().horizontalAdvance(QString::fromStdString(text));
    }
    int TextHeight(const std::string&) override { return FPainter.fontMetrics().height(); }
    void IntersectClipRect(const TRect& r) override {
        // Qt::IntersectClip keeps the new clip inside any earlier one, such as the rectangle set
        // by Draw.
        FPainter.setClipRect(QRect(r.Left, r.Top, r.Width(), r.Height()), Qt::IntersectClip);
    }

private:
    QPainter& FPainter;
    QPoint FAt;
    QColor FTextColor = Qt::black;
};

class TChartWidget : public QWidget {
public:
    TChartWidget(TChart* chart, QWidget* parent) : QWidget(parent), FChart(chart) {}

protected:
    void paintEvent(QPaintEvent*) override {
        // A new painter and canvas are made for each paint event, and the chart is given the full
        // widget area.
        QPainter painter(this);
        TPainterCanvas canvas(painter);
        FChart->Paint(canvas, {0, 0, width(), height()});
    }

private:
    TChart* FChart;
};

class TChartPeer : public TQtPeer {
public:
    // The widget is made here and handed to the base peer.
    TChartPeer(TChart* chart, QWidget* parent) : TQtPeer(chart, new TChartWidget(chart, parent)) {}
};

// The default printer of the system, or a PDF file in its place; one page per job.
class TQtPrinter : public TPrinter {
public:
    TQtPrinter() = default;
    explicit TQtPrinter(std::string pdfPath) : FPdfPath(std::move(pdfPath)) {}

    void BeginDoc() override {
        if (FPainter) throw Exception("Printing in progress");
        // A PDF job needs no system printer, so the default-printer check runs only when there is
        // no path.
        if (FPdfPath.empty() && QPrinterInfo::defaultPrinter().isNull())
            throw Exception("There is no default printer currently selected");
        // Each BeginDoc makes a fresh QPrinter. It is kept after EndDoc, so PageWidth and
        // PageHeight still answer between jobs.
        FPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (!FPdfPath.empty()) {
            FPrinter->setOutputFormat(QPrinter::PdfFormat);
            FPrinter->setOutputFileName(QString::fromStdString(FPdfPath));
            FPrinter->setResolution(1200);
            FPrinter->setPageSize(QPageSize(QPageSize::A4));
            FPrinter->setFullPage(true);
        }
        FPainter = std::make_unique<QPainter>();
        // If begin fails, the painter is dropped, so Printing stays false and a later BeginDoc can
        // try again.
        if (!FPainter->begin(FPrinter.get())) {
            FPainter.reset();
            throw Exception("Printer selected is not valid");
        }
    }
    void EndDoc() override {
        if (!FPainter) throw Exception("Printer is not currently printing");
        FPainter->end();
        FPainter.reset();
    }
    void Abort() override {
        // The printer is aborted only while a job is open, and the painter is ended only if it is
        // still active.
        if (FPrinter && FPainter) FPrinter->abort();
        if (FPainter && FPainter->isActive()) FPainter->end();
        FPainter.reset();
    }
    bool Printing() const override { return FPainter != nullptr; }
    // 0 until the first BeginDoc has made a printer.
    int PageWidth() const override { return FPrinter ? FPrinter->width() : 0; }
    int PageHeight() const override { return FPrinter ? FPrinter->height() : 0; }
    void Draw(const TRect& rect, const std::function<void(TChartCanvas&)>& paint) override {
        if (!FPainter) throw Exception("Printer is not currently printing");
        // save and restore keep the clip and any pen, brush or font set during paint from carrying
        // into the next Draw.
        FPainter->save();
        FPainter->setClipRect(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()));
        TPainterCanvas canvas(*FPainter);
        paint(canvas);
        FPainter->restore();
    }
    void SetCanvasFont(const std::string& name, int size, unsigned style) override {
        // The call is ignored when no job is open. The size goes to QFont as points, and only the
        // bold bit of the style is applied.
        if (!FPainter) return;
        QFont font(QString::fromStdString(name), size);
        font.setBold(style & fsBold);
        FPainter->setFont(font);
    }

private:
    std::string FPdfPath;
    std::unique_ptr<QPrinter> FPrinter;
    std::unique_ptr<QPainter> FPainter;
};

}  // namespace

TQtPeer* CreateChartPeer(TChart* chart, QWidget* parent) {
    // Function-local statics: the printer lives until the program ends, and SetPrinter runs only
    // on the first call, so a printer installed later by other code is not replaced when more
    // chart peers are made.
    static TQtPrinter printer;
    static bool installed = (SetPrinter(&printer), true);
    (void)installed;
    return new TChartPeer(chart, parent);
}

// Each call makes a separate printer owned by the caller; it is not installed as the default.
std::unique_ptr<TPrinter> CreatePdfPrinter(const std::string& path) { return std::make_unique<TQtPrinter>(path); }
