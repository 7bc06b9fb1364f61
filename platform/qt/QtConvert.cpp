/*
 * Converts the VCL-style values used by the controls into what Qt takes, and Qt key events back
 * into virtual key codes and shift states. The functions share no state: colors and fonts,
 * cursors, bitmaps and button glyphs, file dialog filters, tooltip text and keys each have their
 * own. ToQImage is the base of GlyphImage, and ToQFont picks its families through FamiliesFor.
 */
#include "platform/qt/QtConvert.h"

#include <QStringList>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

#include "platform/vcl/Forms.h"

QColor ToQColor(TColor color) {
    // clNone becomes fully transparent; any other color is made opaque.
    if (color == clNone) return QColor(Qt::transparent);
    return QColor::fromRgb(QRgb(0xFF000000u | ColorToRGB(color)));
}

TColor FromQColor(const QColor& color) {
    // Red goes in the low byte and blue in the high one, and alpha is dropped: red 0x11, green
    // 0x22, blue 0x33 give 0x332211.
    return TColor((uint32_t(color.blue()) << 16) | (uint32_t(color.green()) << 8) | uint32_t(color.red()));
}

static QStringList FamiliesFor(const std::string& name) {
    // Names are matched case-insensitively, and an empty name gets the sans list.
    QString n = QStr(name).toLower();
    static const QStringList sans{"Liberation Sans", "Arimo", "DejaVu Sans", "Sans Serif"};
    if (n == "ms sans serif" || n == "microsoft sans serif" || n == "ms shell dlg" || n == "ms shell dlg 2" ||
        n == "arial" || n == "tahoma" || n == "verdana" || n.isEmpty())
        return sans;
    if (n == "courier new" || n == "courier" || n == "fixedsys" || n == "terminal" || n == "lucida console")
        return {"Liberation Mono", "Cousine", "DejaVu Sans Mono", "Monospace"};
    if (n == "times new roman" || n == "ms serif")
        return {"Liberation Serif", "Tinos", "DejaVu Serif", "Serif"};
    // An unknown name keeps its own family first, with the sans list behind it as fallbacks.
    return QStringList{QStr(name)} + sans;
}

QFont ToQFont(const TFont& font) {
    QFont f;
    f.setFamilies(FamiliesFor(font.Name()));
    // A negative height is the character height in pixels, a positive one the cell height
    // (character plus internal leading, about 1.15 of it in these families).
    int h = font.Height();
    // -13 gives 13 pixels, 15 gives lround(13.04) = 13, and 0 gives 11.
    int pixels = h < 0 ? -h : h > 0 ? int(std::lround(h / 1.15)) : 11;
    f.setPixelSize(std::max(1, pixels));
    f.setBold(font.Style() & fsBold);
    f.setItalic(font.Style() & fsItalic);
    f.setUnderline(font.Style() & fsUnderline);
    f.setStrikeOut(font.Style() & fsStrikeOut);
    return f;
}

bool ToQtCursor(TCursor cursor, Qt::CursorShape& shape) {
    // An unmapped cursor returns false and leaves shape untouched.
    switch (cursor) {
    case crArrow: shape = Qt::ArrowCursor; return true;
    case crHourGlass: shape = Qt::WaitCursor; return true;
    case crDrag: shape = Qt::DragMoveCursor; return true;
    case crHandPoint: shape = Qt::PointingHandCursor; return true;
    default: return false;
    }
}

QImage ToQImage(const TBitmap& bitmap) {
    // An empty bitmap, or one with fewer pixels than width times height, gives a null image;
    // pixels are read row by row at y*Width+x.
    if (bitmap.Empty() || bitmap.Pixels.size() < size_t(bitmap.Width) * size_t(bitmap.Height)) return QImage();
    QImage image(bitmap.Width, bitmap.Height, QImage::Format_RGB32);
    for (int y = 0; y < bitmap.Height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Alpha is forced to 0xFF, so every pixel is opaque.
        for (int x = 0; x < bitmap.Width; ++x) line[x] = 0xFF000000u | bitmap.Pixels[size_t(y) * bitmap.Width + x];
    }
    return image;
}

QImage GlyphImage(const TBitmap& bitmap) {
    QImage all = ToQImage(bitmap);
    if (all.isNull()) return all;
    int w = all.width(), h = all.height();
    // Several glyphs (up, disabled, ...) side by side: the first is the button's picture.
    int count = (w % h == 0 && w / h >= 2 && w / h <= 4) ? w / h : 1;
    QImage glyph = all.copy(0, 0, w / count, h).convertToFormat(QImage::Format_ARGB32);
    // The bottom-left pixel's color marks transparency; every pixel of exactly that color becomes
    // 0, fully transparent.
    QRgb clear = glyph.pixel(0, h - 1);
    for (int y = 0; y < glyph.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(glyph.scanLine(y));
        for (int x = 0; x < glyph.width(); ++x)
            if (line[x] == clear) line[x] = 0;
    }
    return glyph;
}

QString QtFileFilter(const std::string& filter) {
    QStringList parts = QStr(filter).split('|');
    QStringList out;
    // Parts come in description/pattern pairs, and an odd trailing part is ignored:
    // "Text|*.txt;*.log|All|*.*" gives "Text (*.txt *.log);;All (*)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (QString p : parts[i + 1].split(';', Qt::SkipEmptyParts)) {
            p = p.trimmed();
            // On the system of the filters "*.*" means every file, dotted or not.
            if (p == "*.*") p = "*";
            if (!p.isEmpty()) patterns << p;
        }
        // A pair with no usable pattern matches every file.
        if (patterns.isEmpty()) patterns << "*";
        out << parts[i].trimmed() + " (" + patterns.join(' ') + ")";
    }
    return out.join(";;");
}

QString TooltipText(const std::string& hint) {
    QString text = QStr(GetShortHint(hint));
    // CRLF and lone CR both become LF.
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    // Text that Qt would take as rich text is escaped into HTML that keeps whitespace, so it shows
    // literally.
    if (Qt::mightBeRichText(text)) text = Qt::convertFromPlainText(text, Qt::WhiteSpacePre);
    return text;
}

uint16_t VirtualKey(int key, Qt::KeyboardModifiers modifiers) {
    // Keypad keys are checked first, so keypad digits give 96 to 105 (Key_5 gives 101), and the
    // operators get their own codes; without the keypad modifier, the same keys fall through to
    // the main-keyboard codes below.
    if (modifiers & Qt::KeypadModifier) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9) return uint16_t(96 + key - Qt::Key_0);
        switch (key) {
        case Qt::Key_Asterisk: return 106;
        case Qt::Key_Plus: return 107;
        case Qt::Key_Minus: return 109;
        case Qt::Key_Period: case Qt::Key_Comma: return 110;
        case Qt::Key_Slash: return 111;
        default: break;
        }
    }
    // Letters and digits map to their uppercase ASCII codes and digits, and F1 to F24 map to 112
    // to 135.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return uint16_t('A' + key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return uint16_t('0' + key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return uint16_t(112 + key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: case Qt::Key_Backtab: return 9;
    case Qt::Key_Clear: return 12;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Print: return 44;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_NumLock: return 144;
    case Qt::Key_ScrollLock: return 145;
    // Shifted digits of the usual layout: the key is the digit's.
    case Qt::Key_Exclam: return '1';
    case Qt::Key_At: return '2';
    case Qt::Key_NumberSign: return '3';
    case Qt::Key_Dollar: return '4';
    case Qt::Key_Percent: return '5';
    case Qt::Key_AsciiCircum: return '6';
    case Qt::Key_Ampersand: return '7';
    case Qt::Key_ParenLeft: return '9';
    case Qt::Key_ParenRight: return '0';
    // Without the keypad, an asterisk is Shift+8 on the usual layout.
    case Qt::Key_Asterisk: return '8';
    case Qt::Key_Semicolon: case Qt::Key_Colon: return 186;
    case Qt::Key_Equal: case Qt::Key_Plus: return 187;
    case Qt::Key_Comma: case Qt::Key_Less: return 188;
    case Qt::Key_Minus: case Qt::Key_Underscore: return 189;
    case Qt::Key_Period: case Qt::Key_Greater: return 190;
    case Qt::Key_Slash: case Qt::Key_Question: return 191;
    case Qt::Key_QuoteLeft: case Qt::Key_AsciiTilde: return 192;
    case Qt::Key_BracketLeft: case Qt::Key_BraceLeft: return 219;
    case Qt::Key_Backslash: case Qt::Key_Bar: return 220;
    case Qt::Key_BracketRight: case Qt::Key_BraceRight: return 221;
    case Qt::Key_Apostrophe: case Qt::Key_QuoteDbl: return 222;
    // Any key not listed gives 0.
    default: return 0;
    }
}

unsigned ShiftState(Qt::KeyboardModifiers modifiers) {
    // Only Shift, Alt and Ctrl are mapped; other modifiers are dropped.
    unsigned shift = 0;
    if (modifiers & Qt::ShiftModifier) shift |= ssShift;
    if (modifiers & Qt::AltModifier) shift |= ssAlt;
    if (modifiers & Qt::ControlModifier) shift |= ssCtrl;
    return shift;
}
