/*
 * Gives screen readers what the main window's captions leave out: accessible names for unlabelled
 * controls, a keyboard route to the password label, the step panel's description, and the texts to
 * announce after a step change, a finished password or a copy. The naming functions act on the
 * window's controls directly. The announcement functions only build strings from the step labels
 * or a PasswordStrength and leave speaking them to the caller.
 */
#include "MainWindowAccessibility.h"

#include "PasswordStrength.h"
#include "StepPanel.h"
#include "frmMainWindow.h"

#include "ui/ProgressBar.h"

#include <QAccessible>
#include <QEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Null for a control that is not a QWidget; the indicator loop then skips it.
QWidget* widgetOf(const automation::ObjectRef& control) { return dynamic_cast<QWidget*>(control.get()); }

QString stepName(const frmMainWindow& w)
{
    // With lblStepCount "2" and lblNumSteps "of 5" this gives "Step 2 of 5".
    return QStringLiteral("Step ") + w.lblStepCount->text() + u' ' + w.lblNumSteps->text();
}

// Keeps the password box focusable only while it has the focus: a screen
// reader reads only a control that says it can take the focus.
class FocusOnlyByKey : public QObject {
public:
    explicit FocusOnlyByKey(QWidget* box) : QObject(box) { box->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Once the focus leaves, Tab and clicks pass the box by again; returning false lets the
        // event reach the box as usual.
        if (event->type() == QEvent::FocusOut)
            static_cast<QWidget*>(watched)->setFocusPolicy(Qt::NoFocus);
        return false;
    }
};

} // namespace

void nameControlsForScreenReaders(frmMainWindow& w)
{
    // The graphical arrow buttons say in their tooltips what they do.
    w.cmdPrevStep->setAccessibleName(w.cmdPrevStep->toolTip());
    w.cmdNextStep->setAccessibleName(w.cmdNextStep->toolTip());
    w.txtPassLen->setAccessibleName(QStringLiteral("Password length:"));
    w.txtSeed->setAccessibleName(QStringLiteral("Seed"));
    w.barGenProgress->setAccessibleName(QStringLiteral("Generating the password"));
    // The indicators' captions are the bare numbers of their steps.
    for (const automation::ObjectRef& indicator : w.slbSteps) {
        if (QWidget* widget = widgetOf(indicator))
            widget->setAccessibleName(QStringLiteral("Step ") + widget->property("Caption").toString());
    }
}

void letScreenReadersReachPassword(frmMainWindow& w)
{
    QLabel* box = w.lblPassword;
    // The filter is a child of the box and is deleted with it.
    new FocusOnlyByKey(box);
    auto* key = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_P), &w);
    QObject::connect(key, &QShortcut::activated, box, [box] {
        // Nothing happens while the label is hidden, as while the progress bar stands in for it.
        if (!box->isVisible())
            return;
        // Click focus rather than tab focus, so Tab still skips the box while it holds the focus.
        box->setFocusPolicy(Qt::ClickFocus);
        box->setFocus(Qt::ShortcutFocusReason);
    });
}

void describeStepPanel(frmMainWindow& w)
{
    // Nothing is described when Picture1 is not a StepPanel.
    if (auto* panel = qobject_cast<StepPanel*>(w.Picture1))
        panel->describeStep(stepName(w), w.lblTips->text());
}

QString stepAnnouncement(const frmMainWindow& w) { return stepName(w) + QStringLiteral(". ") + w.lblTips->text(); }

QString readinessAnnouncement(const PasswordStrength& strength)
{
    if (strength.length == 0)
        return QStringLiteral("The password is empty.");
    const QString ready = strength.length == 1 ? QStringLiteral("Password ready, 1 character")
                                                : QStringLiteral("Password ready, %1 characters").arg(strength.length);
    // With a seed of the user's own, the bits are only an upper bound, so the text says "at most"
    // and warns that the seed can recreate the password.
    if (!strength.ownSeed)
        return ready + QStringLiteral(", strength %1 bits.").arg(bitsText(strength.bits));
    return ready + QStringLiteral(", strength at most %1 bits. It was made from a seed of your own: anyone who knows "
                                  "or guesses the seed can recreate it.")
                       .arg(bitsText(strength.bits));
}

QString copyAnnouncement(const QString& companion)
{
    if (companion.isEmpty())
        return QStringLiteral("Password copied to the clipboard.");
    return QStringLiteral("Password copied to the clipboard and to %1.").arg(companion);
}

void showStrengthHint(QLabel& passwordBox, const PasswordStrength& strength)
{
    const QString hint = strengthHint(strength);
    passwordBox.setToolTip(hint);
    passwordBox.setAccessibleDescription(hint);
}
