#pragma once

#include "platform_export.h"

#include <QLineEdit>

namespace ui {

// A one-line text box. It behaves and looks as a line edit does; only its
// accessibility differs: a screen reader reads its whole text. (Qt's own
// reports every character as a text-attribute run of length zero, and Orca
// then reads a box holding "10" as "1".)
class VEXLO_PLATFORM_EXPORT TextBox : public QLineEdit {
    Q_OBJECT

public:
    explicit TextBox(const QString& text, QWidget* parent = nullptr);
};

} // namespace ui
