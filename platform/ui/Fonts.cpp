#include "ui/Fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>

#include <fontconfig/fontconfig.h>

#include <mutex>
#include <thread>

namespace ui {
namespace {

// Only the regular face: Wine's bold Tahoma draws hardly bolder than the
// regular one at dialog sizes, and a bold caption must stand out, so bold is
// synthesised from the regular face instead.
const char* const kTahoma = "/usr/share/wine/fonts/tahoma.ttf";

// Once per process, whoever asks first: the host's FontPreparation or a
// library that registers the face for itself.
void prepareFontConfiguration()
{
    static std::once_flag prepared;
    std::call_once(prepared, [] {
        FcInit();
        // A missing file is no failure: the face then falls back.
        FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(kTahoma));
    });
}

} // namespace

void registerDesignFonts()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        prepareFontConfiguration();
        return;
    }
    // Qt has read (or will read) the font configuration: a face added there
    // now would not reach it, so the face goes to Qt's own database.
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    if (!QFontDatabase::families().contains(QStringLiteral("Tahoma")))
        QFontDatabase::addApplicationFont(QString::fromLatin1(kTahoma));
}

struct FontPreparation::Impl {
    std::thread worker{prepareFontConfiguration};
};

FontPreparation::FontPreparation() : d(std::make_unique<Impl>()) {}

FontPreparation::~FontPreparation() { wait(); }

void FontPreparation::wait()
{
    if (d->worker.joinable())
        d->worker.join();
}

QFont designFont(const QString& family, double points, bool bold)
{
    QFont font(family);
    font.setPointSizeF(points);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

} // namespace ui
