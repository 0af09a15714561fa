/*
 * Makes a screen reader speak a message about a control. From Qt 6.8 an announcement event carries
 * it; before that, announce lends the message to the control's accessible description and keeps
 * the control's own description to put back when another control carries a message, when the focus
 * leaves the carrier, or when the announcer is destroyed. Before Qt 6.8, announceNow speaks
 * through a notice widget kept in the control's window.
 */
#include "ui/ScreenReaderAnnouncer.h"

#include "ui/AnnouncementNotice.h"

#include <QAccessible>
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QAccessibleAnnouncementEvent>
#endif
#include <QApplication>
#include <QWidget>

namespace ui {

ScreenReaderAnnouncer::ScreenReaderAnnouncer(QObject* parent) : QObject(parent)
{
    connect(qApp, &QApplication::focusChanged, this, &ScreenReaderAnnouncer::onFocusChanged);
}

ScreenReaderAnnouncer::~ScreenReaderAnnouncer() { release(); }

void ScreenReaderAnnouncer::announce(QWidget* control, const QString& text)
{
    if (!control || text.isEmpty())
        return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent event(control, text);
    QAccessible::updateAccessibility(&event);
#else
    // The own description is saved only when the carrier changes, so a second message on the same
    // control replaces the first instead of being saved as part of the original.
    if (control != m_carrier) {
        release();
        m_carrier = control;
        m_ownDescription = control->accessibleDescription();
    }
    // The message comes first: it is what changed.
    control->setAccessibleDescription(m_ownDescription.isEmpty() ? text : text + u' ' + m_ownDescription);
#endif
}

void ScreenReaderAnnouncer::announceNow(QWidget* control, const QString& text)
{
    if (!control || text.isEmpty())
        return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    announce(control, text);
#else
    QWidget* place = control->window();
    // One notice is made on first use and is moved, not made again, when a later control is in
    // another window.
    if (!m_notice)
        m_notice = new AnnouncementNotice(place);
    else if (m_notice->parentWidget() != place)
        m_notice->setParent(place);
    m_notice->speak(text);
#endif
}

void ScreenReaderAnnouncer::release()
{
    if (m_carrier)
        m_carrier->setAccessibleDescription(m_ownDescription);
    m_carrier.clear();
    m_ownDescription.clear();
}

// The focus leaves before the screen reader learns of it, so the message is
// gone before the control could be read with it again.
void ScreenReaderAnnouncer::onFocusChanged(QWidget* old, QWidget* now)
{
    if (old && old == m_carrier && now != m_carrier)
        release();
}

} // namespace ui
