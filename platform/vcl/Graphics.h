// Colours, fonts, cursors and bitmaps of the class library.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/base/Bitmap.h"   // TBitmap, the base's picture

struct TPoint {
    int X = 0, Y = 0;
    bool operator==(const TPoint&) const = default;
};

struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    // Example: Left 10 and Right 30 give Width 20; a width may come out negative, since nothing
    // orders the edges.
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool operator==(const TRect&) const = default;
};

// 0x00BBGGRR, or a system colour (0x80000000 | index).
using TColor = int32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clNavy = 0x800000;
constexpr TColor clTeal = 0x808000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clPurple = 0x800080;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
// Red is the low byte in this order, so clRed is 0x0000FF and clBlue is 0xFF0000.
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;
// The top bit makes system colours negative as int32_t. ColorToRGB tests for that before it reads
// their index from the low byte.
constexpr TColor clBackground = int32_t(0x80000001);
constexpr TColor clWindowText = int32_t(0x80000008);
constexpr TColor clWindow = int32_t(0x80000005);
constexpr TColor clBtnFace = int32_t(0x8000000F);
constexpr TColor clInfoBk = int32_t(0x80000018);
constexpr TColor clHighlight = int32_t(0x8000000D);

// The colour as 0x00RRGGBB for drawing (system colours in their usual light-theme values).
uint32_t ColorToRGB(TColor color);

using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crArrow = -2;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crHandPoint = -21;

// The bits combine, so fsBold | fsItalic is 3.
enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// Each setter calls Changed, which runs OnChange when a handler is set. SetColor does so only when
// the value differs; the others do so on every call.
class TFont {
public:
    const std::string& Name() const { return FName; }
    void SetName(const std::string& name) { FName = name; Changed(); }
    TColor Color() const { return FColor; }
    void SetColor(TColor color) { if (FColor != color) { FColor = color; Changed(); } }
    int Height() const { return FHeight; }           // negative: character height in pixels
    void SetHeight(int height) { FHeight = height; Changed(); }
    unsigned Style() const { return FStyle; }         // TFontStyle bits
    void SetStyle(unsigned style) { FStyle = style; Changed(); }

    std::function<void()> OnChange;

private:
    void Changed() { if (OnChange) OnChange(); }
    std::string FName = "MS Sans Serif";
    TColor FColor = clWindowText;
    // By the rule on Height(), -11 is an 11-pixel character height.
    int FHeight = -11;
    unsigned FStyle = 0;
};
