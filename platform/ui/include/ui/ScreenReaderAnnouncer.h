#pragma once

#include "platform_export.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace ui {

class AnnouncementNotice;

// Has a screen reader speak a message that no caption on screen carries: a
// new step, a password that is ready, a copy that was made.
//
// Screen readers speak what happens to the control that has the keyboard
// focus, and a focused control's description after its name. So the message
// becomes, for a while, the accessible description of the control that has,
// or is about to take, the focus: a control that takes the focus is read with
// it, and a control that already has it announces the change of its
// description. The control gets its own description back when it loses the
// focus, so the message is spoken once. Nothing on screen changes.
//
// A message about a change that moves no focus goes another way, because
// Qt 6.4 sends the name and description changes without their texts: an
// invisible notification in the window is shown with the message as its
// name, which screen readers speak wherever the focus is.
//
// Where Qt has an announcement event (6.8 and later), that event carries
// every message instead.
class VEXLO_PLATFORM_EXPORT ScreenReaderAnnouncer : public QObject {
    Q_OBJECT

public:
    explicit ScreenReaderAnnouncer(QObject* parent = nullptr);
    ~ScreenReaderAnnouncer() override;

    // Speaks `text` on behalf of `control`, which has the keyboard focus or
    // takes it next. Call it before the focus moves, so that the control is
    // read with the message.
    void announce(QWidget* control, const QString& text);

    // Speaks `text` at once, on behalf of `control`'s window, whatever has
    // the focus.
    void announceNow(QWidget* control, const QString& text);

    // The control that carries the message now, if any.
    QWidget* carrier() const { return m_carrier.data(); }

private:
    void release();
    void onFocusChanged(QWidget* old, QWidget* now);

    QPointer<QWidget> m_carrier;
    QPointer<AnnouncementNotice> m_notice; // speaks what moves no focus
    QString m_ownDescription;
};

} // namespace ui
