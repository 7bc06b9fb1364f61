/*
 * Records drawing calls as a 16-bit Windows metafile held in memory, then writes it out behind a
 * placeable header. Each drawing method turns its arguments into a short list of words and appends
 * one record through Record, which also tracks the largest record for the header. Pens, brushes
 * and fonts go through Select. Select keeps a table of object slots and, for each kind, the
 * parameters of the object currently selected, so repeating the same settings writes nothing. The
 * constructor writes the mapping and text setup records first, and Bytes wraps whatever has been
 * recorded so far.
 */
#include "platform/chart/Metafile.h"

#include <algorithm>
#include <cstdlib>

#include "platform/win/CodePage.h"

namespace {

// Record functions of the 16-bit metafile format.
enum : uint16_t {
    META_EOF = 0x0000, META_SETBKMODE = 0x0102, META_SETMAPMODE = 0x0103, META_SETTEXTALIGN = 0x012E,
    META_SELECTOBJECT = 0x012D, META_DELETEOBJECT = 0x01F0, META_SETTEXTCOLOR = 0x0209,
    META_SETWINDOWORG = 0x020B, META_SETWINDOWEXT = 0x020C, META_LINETO = 0x0213, META_MOVETO = 0x0214,
    META_CREATEPENINDIRECT = 0x02FA, META_CREATEFONTINDIRECT = 0x02FB, META_CREATEBRUSHINDIRECT = 0x02FC,
    META_POLYGON = 0x0324, META_INTERSECTCLIPRECT = 0x0416, META_RECTANGLE = 0x041B, META_EXTTEXTOUT = 0x0A32,
};
// Values written into the mode, alignment, pen and brush records; a clear pen or brush maps to the
// null style.
constexpr uint16_t MM_ANISOTROPIC = 8, TRANSPARENT = 1, TA_TOP_LEFT = 0;
constexpr uint16_t PS_SOLID = 0, PS_NULL = 5, BS_SOLID = 0, BS_NULL = 1;
constexpr uint8_t RUSSIAN_CHARSET = 204;

// Clamps to the signed 16-bit range before taking the word's bits, so 40000 becomes 32767 and -1
// becomes 0xFFFF.
uint16_t S(int v) { return (uint16_t)(int16_t)std::clamp(v, -32768, 32767); }

// COLORREF words: 0x00BBGGRR, low word first.
void AddColor(std::vector<uint16_t>& words, TColor color) {
    uint32_t rgb = ColorToRGB(color);   // 0x00RRGGBB
    // Swaps the red and blue bytes: 0x112233 becomes 0x332211, written as the words 0x2211 and
    // then 0x0033.
    uint32_t ref = ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
    words.push_back(uint16_t(ref & 0xFFFF));
    words.push_back(uint16_t(ref >> 16));
}

// Bytes packed two to a word, little-endian, padded with a zero byte.
void AddBytes(std::vector<uint16_t>& words, const std::string& bytes) {
    // "Ab" gives the single word 0x6241; an odd length pads the last word, so "A" gives 0x0041; an
    // empty string adds nothing.
    for (size_t i = 0; i < bytes.size(); i += 2) {
        uint8_t lo = (uint8_t)bytes[i];
        uint8_t hi = i + 1 < bytes.size() ? (uint8_t)bytes[i + 1] : 0;
        words.push_back(uint16_t(lo | (hi << 8)));
    }
}

size_t Characters(const std::string& utf8) {
    // Counts the bytes that are not UTF-8 continuation bytes (top bits 10), which is one per code
    // point: "Да" is four bytes and counts as 2.
    return (size_t)std::count_if(utf8.begin(), utf8.end(), [](char c) { return ((uint8_t)c & 0xC0) != 0x80; });
}

}  // namespace

TMetafileCanvas::TMetafileCanvas(int width, int height, int pixelsPerInch)
    : FWidth(width), FHeight(height), FPixelsPerInch(pixelsPerInch) {
    // Anisotropic mapping with the window origin at 0,0 and the extent equal to the picture size;
    // pairs of coordinates are written y first, as the records store them reversed.
    Record(META_SETMAPMODE, {MM_ANISOTROPIC});
    Record(META_SETWINDOWORG, {0, 0});
    Record(META_SETWINDOWEXT, {S(height), S(width)});
    // A transparent background keeps text from painting a box behind it, and top-left alignment
    // makes TextOut's y the top of the text.
    Record(META_SETBKMODE, {TRANSPARENT});
    Record(META_SETTEXTALIGN, {TA_TOP_LEFT});
}

void TMetafileCanvas::Record(uint16_t function, const std::vector<uint16_t>& params) {
    // The size is in words and counts the two size words and the function word as well as the
    // parameters, so a MoveTo with two parameters is 5; it is split into a low and a high word.
    uint32_t size = 3 + (uint32_t)params.size();
    FRecords.push_back(uint16_t(size & 0xFFFF));
    FRecords.push_back(uint16_t(size >> 16));
    FRecords.push_back(function);
    FRecords.insert(FRecords.end(), params.begin(), params.end());
    // FMaxRecord feeds the largest-record field of the header in Bytes.
    FMaxRecord = std::max(FMaxRecord, size);
}

void TMetafileCanvas::Select(Kind kind, uint16_t function, const std::vector<uint16_t>& params) {
    // If an object of this kind is already selected with identical parameters, nothing is written,
    // so repeating SetPen with the same values adds no records.
    if (FSelected[kind] >= 0 && FCurrent[kind] == params) return;
    // A new object takes the lowest free place of the object table.
    auto free = std::find(FSlots.begin(), FSlots.end(), false);
    int index = (int)(free - FSlots.begin());
    if (free == FSlots.end()) FSlots.push_back(true); else *free = true;
    // The new object is created and selected before the old one is deleted, so the two never share
    // a slot. For example, with a pen in slot 0 and a brush in slot 1, a second pen takes slot 2
    // and frees 0, and the next new brush takes slot 0 and frees 1.
    Record(function, params);
    Record(META_SELECTOBJECT, {uint16_t(index)});
    if (FSelected[kind] >= 0) {
        Record(META_DELETEOBJECT, {uint16_t(FSelected[kind])});
        FSlots[FSelected[kind]] = false;
    }
    FSelected[kind] = index;
    FCurrent[kind] = params;
}

void TMetafileCanvas::SetPen(TColor color, int width, TPenStyle style) {
    // Pen parameters: the style, the width, a zero word, then the two color words.
    std::vector<uint16_t> p{style == TPenStyle::psClear ? PS_NULL : PS_SOLID, S(width), 0};
    AddColor(p, color);
    Select(Pen, META_CREATEPENINDIRECT, p);
}

void TMetafileCanvas::SetBrush(TColor color, TBrushStyle style) {
    std::vector<uint16_t> p{style == TBrushStyle::bsClear ? BS_NULL : BS_SOLID};
    AddColor(p, color);
    // Brush parameters: the style, the two color words and a trailing zero word.
    p.push_back(0);
    Select(Brush, META_CREATEBRUSHINDIRECT, p);
}

void TMetafileCanvas::SetFont(const std::string& name, int height, unsigned style, TColor color) {
    // The height is stored even when Select writes nothing, and it drives TextWidth and
    // TextHeight.
    FFontHeight = height;
    // The height goes in negated. Bold sets the weight word to 700 and anything else to 400.
    // Italic and underline share one word, and strike-out shares another with the charset byte.
    std::vector<uint16_t> p{S(-height), 0, 0, 0, uint16_t(style & fsBold ? 700 : 400)};
    p.push_back(uint16_t((style & fsItalic ? 1 : 0) | (style & fsUnderline ? 1 << 8 : 0)));
    p.push_back(uint16_t((style & fsStrikeOut ? 1 : 0) | (RUSSIAN_CHARSET << 8)));
    p.push_back(0);   // out and clip precision
    p.push_back(0);   // quality, pitch and family
    // The face is cut to 31 bytes plus a terminating zero byte, so at most 32 bytes or 16 words; a
    // 5-byte name gives 6 bytes and 3 words.
    std::string face = name.substr(0, 31);
    face.push_back('\0');
    AddBytes(p, face);
    Select(Font, META_CREATEFONTINDIRECT, p);
    // Text color is a separate record, written only when it changes; FTextColor starts at -1, so
    // the first SetFont with any other color writes it.
    if (color != FTextColor) {
        std::vector<uint16_t> c;
        AddColor(c, color);
        Record(META_SETTEXTCOLOR, c);
        FTextColor = color;
    }
}

// Coordinates go y first, as in every point record here.
void TMetafileCanvas::MoveTo(int x, int y) { Record(META_MOVETO, {S(y), S(x)}); }

void TMetafileCanvas::LineTo(int x, int y) { Record(META_LINETO, {S(y), S(x)}); }

void TMetafileCanvas::Rectangle(const TRect& r) {
    // The edges go in reverse order: bottom, right, top, left.
    Record(META_RECTANGLE, {S(r.Bottom), S(r.Right), S(r.Top), S(r.Left)});
}

void TMetafileCanvas::Polygon(const std::vector<TPoint>& points) {
    // The point count comes first, then x,y pairs; an empty list still writes a polygon record
    // with a count of 0.
    std::vector<uint16_t> p{uint16_t(points.size())};
    for (const TPoint& pt : points) {
        p.push_back(S(pt.X));
        p.push_back(S(pt.Y));
    }
    Record(META_POLYGON, p);
}

void TMetafileCanvas::TextOut(int x, int y, const std::string& text) {
    // The text is converted to code page 1251 bytes, and the count word holds the number of bytes,
    // not characters; if the conversion yields nothing, no record is written.
    std::string bytes = Utf8ToCp1251(text);
    if (bytes.empty()) return;
    std::vector<uint16_t> p{S(y), S(x), uint16_t(bytes.size()), 0};
    AddBytes(p, bytes);
    Record(META_EXTTEXTOUT, p);
}

// No font metrics without a display: an average glyph is taken as a little over half the height.
int TMetafileCanvas::TextWidth(const std::string& text) {
    // With no font to measure, the width comes from the character count: 3 characters at height 11
    // give 3*11*11/20 = 363/20 = 18 after integer division.
    return (int)(Characters(text) * FFontHeight * 11 / 20);
}

// A height of 11 gives 55/4 = 13.
int TMetafileCanvas::TextHeight(const std::string&) { return FFontHeight * 5 / 4; }

void TMetafileCanvas::IntersectClipRect(const TRect& r) {
    // Same reverse edge order as Rectangle; each clip record narrows the clip and never widens it.
    Record(META_INTERSECTCLIPRECT, {S(r.Bottom), S(r.Right), S(r.Top), S(r.Left)});
}

std::vector<uint8_t> TMetafileCanvas::Bytes() const {
    std::vector<uint16_t> words;
    // Placeable header: key, handle, bounds, units per inch, reserved, checksum of the ten words before it.
    words = {0xCDD7, 0x9AC6, 0, 0, 0, S(FWidth), S(FHeight), uint16_t(FPixelsPerInch), 0, 0};
    // The checksum is the XOR of the ten words above.
    uint16_t sum = 0;
    for (uint16_t w : words) sum ^= w;
    words.push_back(sum);
    // The file size in words counts the 9-word header, the records and the 3-word end record, but
    // not the placeable header.
    uint32_t total = 9 + (uint32_t)FRecords.size() + 3;
    // Slots are never removed, so the table size is the most objects alive at once; it is reported
    // as at least 1 even when no object was created.
    int objects = std::max<int>(1, (int)FSlots.size());
    // Type 1, a header length of 9 words, the version word, the size as low and high words, the
    // object count, the largest record (at least 3, the end record's size) as low and high words,
    // and a zero word.
    std::vector<uint16_t> header{1, 9, 0x0300, uint16_t(total & 0xFFFF), uint16_t(total >> 16),
                                 uint16_t(objects), uint16_t(std::max<uint32_t>(FMaxRecord, 3) & 0xFFFF),
                                 uint16_t(std::max<uint32_t>(FMaxRecord, 3) >> 16), 0};
    words.insert(words.end(), header.begin(), header.end());
    words.insert(words.end(), FRecords.begin(), FRecords.end());
    // The end record: size 3, high size word 0, function META_EOF.
    words.insert(words.end(), {3, 0, META_EOF});
    std::vector<uint8_t> bytes;
    bytes.reserve(words.size() * 2);
    // Each word is written low byte first.
    for (uint16_t w : words) {
        bytes.push_back(uint8_t(w & 0xFF));
        bytes.push_back(uint8_t(w >> 8));
    }
    return bytes;
}
