#pragma once

#include "platform_export.h"

#include <QWidget>

namespace ui {

// An empty notification inside a window, zero pixels wide: it shows nothing
// and takes no input. Screen readers speak a notification when it is shown,
// wherever the keyboard focus is, so showing it again with a new name speaks
// that name.
class VEXLO_PLATFORM_EXPORT AnnouncementNotice : public QWidget {
    Q_OBJECT

public:
    explicit AnnouncementNotice(QWidget* window);

    void speak(const QString& text);
};

} // namespace ui
