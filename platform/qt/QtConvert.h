// Conversions between the component model's values and Qt's: texts, colours, fonts, cursors,
// pictures, file filters, hints and keys.
#pragma once
#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <Qt>
#include <string>

#include "platform/vcl/Controls.h"

inline QString QStr(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }
inline std::string StdStr(const QString& text) { return text.toStdString(); }

QColor ToQColor(TColor color);
TColor FromQColor(const QColor& color);

// The model's fonts name Windows families that Debian does not have: each is mapped to a family
// of like metrics that is there.
QFont ToQFont(const TFont& font);

// False for crDefault (the widget's own cursor).
bool ToQtCursor(TCursor cursor, Qt::CursorShape& shape);

QImage ToQImage(const TBitmap& bitmap);
// A button glyph: the first of the glyphs laid side by side, its bottom-left pixel's colour clear.
QImage GlyphImage(const TBitmap& bitmap);

// "Desc|*.cfg|All|*.*" -> "Desc (*.cfg);;All (*)".
QString QtFileFilter(const std::string& filter);

// What a control's tooltip shows: the short hint, a CR (or CR LF) starting a new line.
QString TooltipText(const std::string& hint);

// The system's virtual-key code of a Qt key (0 when it has none) and the shift state bits.
uint16_t VirtualKey(int qtKey, Qt::KeyboardModifiers modifiers);
unsigned ShiftState(Qt::KeyboardModifiers modifiers);
