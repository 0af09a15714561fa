/*
 * A hidden, zero-size, focus-less widget that mouse clicks pass through, which assistive
 * technology sees with the Notification role. A factory installed during static initialization
 * gives every instance that role, and speak() sets its text as the accessible name between a hide
 * and a show.
 */
#include "ui/AnnouncementNotice.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace ui {

namespace {

class AnnouncementNoticeAccessible : public QAccessibleWidget {
public:
    explicit AnnouncementNoticeAccessible(QWidget* notice) : QAccessibleWidget(notice, QAccessible::Notification) {}
};

QAccessibleInterface* noticeAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String(AnnouncementNotice::staticMetaObject.className()))
        return new AnnouncementNoticeAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

// Installed before any notice exists, so that none is ever without it.
struct FactoryInstaller {
    FactoryInstaller() { QAccessible::installFactory(&noticeAccessible); }
};
const FactoryInstaller factoryInstaller;

} // namespace

AnnouncementNotice::AnnouncementNotice(QWidget* window) : QWidget(window)
{
    setObjectName(QStringLiteral("screenReaderNotice"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
    hide();
}

void AnnouncementNotice::speak(const QString& text)
{
    // Hiding first makes the following show a fresh appearance, even when an earlier call left the
    // widget shown.
    hide();
    setAccessibleName(text);
    show();
}

} // namespace ui
