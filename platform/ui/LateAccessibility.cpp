#include "ui/LateAccessibility.h"

#include <QAccessible>
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace ui {

namespace {

void tellActivation(QWidget* window)
{
    QAccessible::State active;
    active.active = true;
    QAccessibleStateChangeEvent activation(window, active);
    QAccessible::updateAccessibility(&activation);
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus->window() == window) {
        QAccessibleEvent focusEvent(focus, QAccessible::Focus);
        QAccessible::updateAccessibility(&focusEvent);
    }
}

// Lives as long as the application object, which deletes it.
class LateStartObserver : public QObject, public QAccessible::ActivationObserver {
public:
    explicit LateStartObserver(QObject* application) : QObject(application)
    {
        QAccessible::installActivationObserver(this);
    }
    ~LateStartObserver() override { QAccessible::removeActivationObserver(this); }

    void accessibilityActiveChanged(bool active) override
    {
        // Only a window that was active before the bridge came up went
        // untold; one activated from now on is told by Qt itself.
        QPointer<QWidget> window = active ? QApplication::activeWindow() : nullptr;
        if (!window)
            return;
        // Qt calls this before the bridge is ready to send: the events go out
        // from the event loop.
        QTimer::singleShot(0, this, [window] {
            if (window && window->isActiveWindow() && QAccessible::isActive())
                tellActivation(window);
        });
    }
};

} // namespace

void retellActiveWindowWhenAccessibilityStarts()
{
    static QPointer<QObject> observer;
    if (!observer && qApp)
        observer = new LateStartObserver(qApp);
}

} // namespace ui
