#pragma once

#include "automation/StdFont.h"
#include "ui/OleColor.h"
#include "ui/UserControl.h"

#include <QColor>
#include <QEvent>
#include <QWidget>

#include <cstdlib>
#include <ostream>

// Helpers that the tests of both controls share.

// Readable colours in failure messages.
inline void PrintTo(const QColor& color, std::ostream* out) { *out << color.name().toStdString(); }

namespace tarvo::testing {

// A container that offers its controls one ambient font object.
class TestHost : public QWidget, public ui::AmbientHost {
public:
    automation::FontRef font = automation::StdFont::create(QStringLiteral("DejaVu Sans"), 9);
    automation::FontRef ambientFont() const override { return font; }
};

inline QColor systemColor(std::uint32_t oleColor) { return *ui::oleColorToQColor(oleColor); }

// Colours of the rendering that antialiasing may blend a little at edges.
inline bool near(const QColor& actual, const QColor& expected, int tolerance = 24)
{
    return std::abs(actual.red() - expected.red()) <= tolerance
           && std::abs(actual.green() - expected.green()) <= tolerance
           && std::abs(actual.blue() - expected.blue()) <= tolerance;
}

// Counts the paints a widget receives; with Parts::Included, also those of
// the widgets inside it, which draw the parts of a control.
class PaintCounter : public QObject {
public:
    enum class Parts { Excluded, Included };
    explicit PaintCounter(QWidget* widget, Parts parts = Parts::Excluded)
    {
        widget->installEventFilter(this);
        if (parts == Parts::Included) {
            for (QWidget* part : widget->findChildren<QWidget*>())
                part->installEventFilter(this);
        }
    }
    int paints = 0;

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace tarvo::testing
