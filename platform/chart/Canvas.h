// What the chart draws on: screen and printer (Qt painter) and metafiles (our own writer) implement it.
#pragma once
#include <string>
#include <vector>

#include "platform/vcl/Graphics.h"

enum class TPenStyle { psSolid, psClear };
enum class TBrushStyle { bsSolid, bsClear };

class TChartCanvas {
public:
    virtual ~TChartCanvas() = default;
    virtual void SetPen(TColor color, int width, TPenStyle style = TPenStyle::psSolid) = 0;
    virtual void SetBrush(TColor color, TBrushStyle style = TBrushStyle::bsSolid) = 0;
    // Character height in pixels; TFontStyle bits.
    virtual void SetFont(const std::string& name, int height, unsigned style, TColor color) = 0;
    virtual void MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;
    // Filled with the brush, outlined with the pen; right and bottom are outside.
    virtual void Rectangle(const TRect& rect) = 0;
    virtual void Polygon(const std::vector<TPoint>& points) = 0;
    // Text (UTF-8) with its top-left corner at x, y, with no background behind the letters.
    virtual void TextOut(int x, int y, const std::string& text) = 0;
    virtual int TextWidth(const std::string& text) = 0;
    virtual int TextHeight(const std::string& text) = 0;
    // From here to the end of the painting, drawing shows only inside rect (right and bottom are
    // outside) and inside what an earlier clip left.
    virtual void IntersectClipRect(const TRect& rect) = 0;
};
