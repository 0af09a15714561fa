#pragma once

#include "platform_export.h"

#include <QFont>
#include <QString>

#include <memory>

namespace ui {

// The forms ask for Tahoma and Verdana. Debian ships a metric-compatible
// Tahoma with Wine's fonts, outside fontconfig's folders; it is added to the
// font configuration as an application font. Faces that stay missing fall
// back through fontconfig (DejaVu Sans), never failing.
//
// Reading the font configuration takes about as long as connecting to the
// display, so it runs on another thread: make a FontPreparation before the
// QApplication and call wait() (or let it go) before the first widget.
class VEXLO_PLATFORM_EXPORT FontPreparation {
public:
    FontPreparation();
    ~FontPreparation();
    FontPreparation(const FontPreparation&) = delete;
    FontPreparation& operator=(const FontPreparation&) = delete;

    void wait();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Registers the faces the forms ask for in Qt's font database, for a library
// whose host may not have made a FontPreparation. Call it on the GUI thread.
// Does nothing before the host's QGuiApplication exists, nor when the face
// is there already.
VEXLO_PLATFORM_EXPORT void registerDesignFonts();

// A font of the given face and size with every attribute set explicitly, so
// that it does not inherit boldness or size from a container's font.
VEXLO_PLATFORM_EXPORT QFont designFont(const QString& family, double points, bool bold = false);

} // namespace ui
