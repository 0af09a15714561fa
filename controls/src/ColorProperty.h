#pragma once

#include <QColor>
#include <QPalette>

#include <cstdint>

// The Qt face of the controls' colour properties. Qt's tools (Designer's
// colour editor, .ui files, QVariant) deal in QColor, while a control keeps
// an OLE colour for late binding and its stored data. A system colour shows
// as the colour the control draws it in; a colour given from Qt is kept as a
// fixed colour (0x00BBGGRR), its alpha dropped.
namespace tarvo {

// The colour `oleColor` is drawn in with `palette`; an invalid QColor for a
// value that is no colour.
QColor shownColor(std::uint32_t oleColor, const QPalette& palette);

// The fixed OLE colour of `color`; an invalid QColor fails with 380
// (invalid property value).
std::uint32_t fixedColor(const QColor& color);

} // namespace tarvo
