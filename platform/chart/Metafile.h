// A canvas that records a placeable Windows metafile (16-bit records, logical units = pixels).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/chart/Canvas.h"

class TMetafileCanvas : public TChartCanvas {
public:
    // The picture's size in pixels, shown at the given pixels per inch.
    TMetafileCanvas(int width, int height, int pixelsPerInch = 96);

    void SetPen(TColor color, int width, TPenStyle style) override;
    void SetBrush(TColor color, TBrushStyle style) override;
    void SetFont(const std::string& name, int height, unsigned style, TColor color) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Rectangle(const TRect& rect) override;
    void Polygon(const std::vector<TPoint>& points) override;
    void TextOut(int x, int y, const std::string& text) override;
    int TextWidth(const std::string& text) override;
    int TextHeight(const std::string& text) override;
    void IntersectClipRect(const TRect& rect) override;

    // The whole file: placeable header, metafile header, records, end record.
    std::vector<uint8_t> Bytes() const;

private:
    enum Kind { Pen, Brush, Font, Kinds };
    void Record(uint16_t function, const std::vector<uint16_t>& params);
    // Creates the object with the record given, selects it and deletes the one it replaces.
    void Select(Kind kind, uint16_t function, const std::vector<uint16_t>& params);

    int FWidth, FHeight, FPixelsPerInch;
    std::vector<uint16_t> FRecords;   // records as 16-bit words
    uint32_t FMaxRecord = 0;
    std::vector<bool> FSlots;         // object table: which indexes are taken
    int FSelected[Kinds] = {-1, -1, -1};
    std::vector<uint16_t> FCurrent[Kinds];
    TColor FTextColor = -1;
    int FFontHeight = 11;
};
