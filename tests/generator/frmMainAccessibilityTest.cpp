// What a screen reader learns about the main window: a name for every
// control, the step panel named after the step it shows, the indicators and
// the glowing label as labels, the strength of the password shown, and the
// messages it speaks on a new step, a new password and a copy (carried by the
// description of the control that has the focus).
#include "MainWindowFixture.h"
#include "support/PlainTestName.h"

#include "MainWindowAccessibility.h"
#include "PasswordStrength.h"
#include "ui/AnnouncementNotice.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>

#include <functional>

namespace {

// Asks Qt for the accessibility interface that a screen reader would see for the object.
QAccessibleInterface* accessible(QObject* object) { return QAccessible::queryAccessibleInterface(object); }
// dynamic_cast gives null when the referenced object is no widget.
QWidget* widgetOf(const automation::ObjectRef& control) { return dynamic_cast<QWidget*>(control.get()); }

// Every interface below the window, as a screen reader walks the tree.
void walk(QAccessibleInterface* iface, const std::function<void(QAccessibleInterface*)>& visit)
{
    // Visits a parent before its children, depth first, and skips a child index that yields no
    // interface.
    visit(iface);
    for (int i = 0; i < iface->childCount(); ++i) {
        if (QAccessibleInterface* child = iface->child(i))
            walk(child, visit);
    }
}

// Picture1 is the step panel. tip counts steps from 1, while stepTips counts from 0, so tip(1) is
// the first entry.
class MainWindowAccessibilityTest : public ShownMainWindow {
protected:
    QString panelName() { return accessible(w().Picture1)->text(QAccessible::Name); }
    QString panelDescription() { return accessible(w().Picture1)->text(QAccessible::Description); }
    QString tip(int step) { return form.stepTips().at(static_cast<std::size_t>(step - 1)); }
};

// No node may fall back to the generic Client role. Every push button, text box, check box and
// option button must have a non-empty name, and their count must match the fourteen expected.
TEST_F(MainWindowAccessibilityTest, EveryControlThatActsHasANameAndNothingIsAnAnonymousFiller)
{
    int controls = 0;
    walk(accessible(&w()), [&](QAccessibleInterface* iface) {
        // An interface without an object is reported with an empty name in the failure message.
        const QString what = iface->object() ? iface->object()->objectName() : QString();
        EXPECT_NE(iface->role(), QAccessible::Client) << what.toStdString();
        switch (iface->role()) {
        case QAccessible::PushButton:
        case QAccessible::EditableText:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
            ++controls;
            EXPECT_FALSE(iface->text(QAccessible::Name).isEmpty()) << what.toStdString();
            break;
        default: break;
        }
    });
    // Eight buttons, two text boxes, two check boxes, two option buttons.
    EXPECT_EQ(controls, 14);
}

// A control's object name and the accessible name it must carry.
struct NamedControl {
    const char* control;
    const char* name;
};

// Makes gtest print the control's object name for a parameter, instead of its bytes.
void PrintTo(const NamedControl& c, std::ostream* out) { *out << c.control; }

class ControlNameTest : public MainWindowAccessibilityTest, public ::testing::WithParamInterface<NamedControl> {};

TEST_P(ControlNameTest, NamesTheControl)
{
    // Array members are found by their object name with the index in parentheses, such as
    // "optSeed(1)".
    auto* control = w().findChild<QWidget*>(QString::fromLatin1(GetParam().control));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(accessible(control)->text(QAccessible::Name), QString::fromUtf8(GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(
    Controls, ControlNameTest,
    ::testing::Values(NamedControl{"cmdPrevStep", "Display previous step"},
                      NamedControl{"cmdNextStep", "Display next step"},
                      NamedControl{"txtPassLen", "Password length:"}, NamedControl{"txtSeed", "Seed"},
                      NamedControl{"cmdGenerate", "Generate"}, NamedControl{"cmdSave", "Save"},
                      NamedControl{"optSeed(1)", "Let me specify"},
                      NamedControl{"chkNonPrintChars", "Allow non-printable characters"},
                      NamedControl{"slbSteps(0)", "Step 1"}, NamedControl{"slbSteps(4)", "Step 5"},
                      NamedControl{"XGlowLabel1", "Tovin"}), testnames::PlainTestName());

// Naming for screen readers must leave the visible texts alone. The arrow buttons keep empty
// captions and their tooltips, the length box keeps "10", and the length label keeps its '&'
// access-key marker.
TEST_F(MainWindowAccessibilityTest, NamingChangesNoCaptionOrTooltip)
{
    EXPECT_TRUE(w().cmdPrevStep->text().isEmpty());
    EXPECT_TRUE(w().cmdNextStep->text().isEmpty());
    EXPECT_EQ(w().cmdPrevStep->toolTip(), QStringLiteral("Display previous step"));
    EXPECT_EQ(w().cmdNextStep->toolTip(), QStringLiteral("Display next step"));
    EXPECT_EQ(w().txtPassLen->text(), QStringLiteral("10"));
    EXPECT_EQ(w().lblStep1Labels[0]->text(), QStringLiteral("Password &length:"));
}

TEST_F(MainWindowAccessibilityTest, TheStepPanelIsAPanelNamedAfterStepOneAtLoad)
{
    // The panel is reported as a Grouping, named for step 1 of 5, and described by step 1's tip.
    EXPECT_EQ(accessible(w().Picture1)->role(), QAccessible::Grouping);
    EXPECT_EQ(panelName(), QStringLiteral("Step 1 of 5"));
    EXPECT_EQ(panelDescription(), tip(1));
}

TEST_F(MainWindowAccessibilityTest, TabIntoTheSeedOptionRenamesThePanelAndLeavesTheFocus)
{
    // The first Tab from the initial focus lands on the first seed option, which belongs to step
    // 2. The panel renames itself, and the focus stays on the option.
    press(Qt::Key_Tab);
    EXPECT_EQ(focusName(), QStringLiteral("optSeed(0)"));
    EXPECT_EQ(panelName(), QStringLiteral("Step 2 of 5"));
    EXPECT_EQ(panelDescription(), tip(2));
}

TEST_F(MainWindowAccessibilityTest, EveryStepNamesThePanelWithItsTip)
{
    // Copy is enabled, so the arrows reach every step's control.
    form.Generate();
    w().cmdPrevStep->click(); // 3
    w().cmdPrevStep->click(); // 2
    w().cmdPrevStep->click(); // 1
    for (int step = 1; step <= 5; ++step) {
        EXPECT_EQ(form.currentStep(), step);
        EXPECT_EQ(panelName(), QStringLiteral("Step %1 of 5").arg(step));
        EXPECT_EQ(panelDescription(), tip(step));
        if (step < 5)
            w().cmdNextStep->click();
    }
}

TEST_F(MainWindowAccessibilityTest, IndicatorsReadTheCurrentStepAsCurrent)
{
    // Reads the description of each of the five step indicators, in order.
    const auto descriptions = [this] {
        QStringList texts;
        for (const auto& indicator : w().slbSteps)
            texts << accessible(widgetOf(indicator))->text(QAccessible::Description);
        return texts;
    };
    const QString on = QStringLiteral("current");
    const QString off = QStringLiteral("not current");
    // Only the indicator of the current step reads "current". The first Tab moves that to the
    // second indicator.
    EXPECT_EQ(descriptions(), (QStringList{on, off, off, off, off}));
    press(Qt::Key_Tab);
    EXPECT_EQ(descriptions(), (QStringList{off, on, off, off, off}));
}

TEST_F(MainWindowAccessibilityTest, EveryControlThatActsCanBeReachedByKeyboard)
{
    // With Copy enabled and the seed box usable, every acting control can take the focus. Thirty
    // presses in each direction are enough to cycle through all of them.
    form.Generate();                    // Copy is enabled from now on
    w().optSeed[1]->setChecked(true); // and the seed box
    QSet<QString> reached;
    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        for (int i = 0; i < 30; ++i) {
            press(key);
            reached << focusName();
        }
    }
    // The option that is not selected is passed over by Tab; its access key
    // (and the arrow keys) reach it.
    press(Qt::Key_U, Qt::AltModifier);
    reached << focusName();

    QSet<QString> controls;
    for (QWidget* control : w().findChildren<QWidget*>()) {
        const QAccessible::Role role = accessible(control)->role();
        if (role == QAccessible::PushButton || role == QAccessible::EditableText || role == QAccessible::CheckBox
            || role == QAccessible::RadioButton)
            controls << control->objectName();
    }
    // The fourteen acting controls are counted by role, the same way as in the naming test, and
    // none of them may be missing from the reached set.
    EXPECT_EQ(controls.size(), 14);
    EXPECT_EQ(controls - reached, QSet<QString>());
}

TEST_F(MainWindowAccessibilityTest, ThePasswordBoxTellsTheStrengthOfThePasswordItShows)
{
    // Before the first password, the password box has neither a tooltip nor a description.
    EXPECT_TRUE(w().lblPassword->toolTip().isEmpty());
    EXPECT_TRUE(accessible(w().lblPassword)->text(QAccessible::Description).isEmpty());

    form.Generate();
    // 10 characters from 95 codes give 10 × log2(95) = 10 × 6.57 ≈ 65.7 bits.
    const QString systemTime = QStringLiteral("Strength: 65.7 bits. 10 characters, each drawn from the system's random "
                                              "source as one of 95 possible codes.");
    EXPECT_EQ(w().lblPassword->toolTip(), systemTime);
    EXPECT_EQ(accessible(w().lblPassword)->text(QAccessible::Description), systemTime);

    // A run that stops on a length that is no number keeps the password, and its hint.
    w().txtPassLen->setText(QStringLiteral("many"));
    dialogs.answerMessageBox(ui::MessageResult::OK);
    form.Generate();
    EXPECT_EQ(w().lblPassword->toolTip(), systemTime);

    // With an own seed, the strength reads "at most 32 bits" whatever the length and character
    // options, and the description always matches the tooltip.
    w().txtPassLen->setText(QStringLiteral("20"));
    w().chkSymbolChars->setChecked(true);
    w().optSeed[1]->setChecked(true);
    w().txtSeed->setText(QStringLiteral("1234"));
    form.Generate();
    EXPECT_TRUE(w().lblPassword->toolTip().startsWith(QStringLiteral("Strength: at most 32 bits. This password was "
                                                                      "made from a seed of your own")));
    EXPECT_EQ(accessible(w().lblPassword)->text(QAccessible::Description), w().lblPassword->toolTip());
}

// What is spoken is the description of the control that has the focus.
class AnnouncementTest : public MainWindowAccessibilityTest {
protected:
    // A control's announcement is carried in its accessible description.
    static QString spokenBy(QWidget* control) { return accessible(control)->text(QAccessible::Description); }
    QString stepText(int step) { return QStringLiteral("Step %1 of 5. ").arg(step) + tip(step); }
    QWidget* focused() const { return QApplication::focusWidget(); }
    // What moves no focus is spoken by an empty notification shown anew.
    QString noticeSays()
    {
        // If the notice is missing or hidden, it says nothing and an empty string is returned.
        // Otherwise it must take no screen room, never take the focus, and have the Notification
        // role.
        auto* notice = w().findChild<ui::AnnouncementNotice*>();
        if (!notice || !notice->isVisible())
            return {};
        EXPECT_TRUE(notice->geometry().isEmpty()) << "the notice takes no room on screen";
        EXPECT_EQ(notice->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(accessible(notice)->role(), QAccessible::Notification);
        return accessible(notice)->text(QAccessible::Name);
    }
};

// A step is announced on the control that enters it. The control that gave up the focus drops its
// message, and a second control in the same step gets none.
TEST_F(AnnouncementTest, EachStepIsAnnouncedOnceByTheControlThatEntersIt)
{
    EXPECT_EQ(spokenBy(w().txtPassLen), stepText(1));
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), w().optSeed[0]);
    EXPECT_EQ(spokenBy(w().optSeed[0]), stepText(2));
    EXPECT_EQ(spokenBy(w().txtPassLen), QString()) << "a control leaves its message behind with the focus";

    // Another control of the same step: no second announcement.
    press(Qt::Key_S, Qt::AltModifier);
    ASSERT_EQ(focused(), w().chkSymbolChars);
    EXPECT_EQ(spokenBy(w().chkSymbolChars), QString());
    EXPECT_EQ(spokenBy(w().optSeed[0]), QString());

    // An access key into another step.
    press(Qt::Key_L, Qt::AltModifier);
    ASSERT_EQ(focused(), w().txtPassLen);
    EXPECT_EQ(spokenBy(w().txtPassLen), stepText(1));
}

// An arrow button keeps its tooltip as its description. When the step it opens has no control the
// focus can move to, the step is spoken through the notice instead. Step 3 moves the focus to
// Generate, and step 4 does not, because Copy is still disabled.
TEST_F(AnnouncementTest, TheArrowButtonsAnnounceTheStepOnTheControlThatEndsWithTheFocus)
{
    // Left alone, an arrow button is described by its tooltip.
    const QString ownDescription = w().cmdNextStep->toolTip();
    w().cmdNextStep->setFocus();
    EXPECT_EQ(spokenBy(w().cmdNextStep), ownDescription) << "the arrow belongs to no step";
    // Step 2 has no control of its own: the arrow keeps the focus, and the
    // step is spoken on its own.
    press(Qt::Key_Space);
    ASSERT_EQ(form.currentStep(), 2);
    EXPECT_EQ(focused(), w().cmdNextStep);
    EXPECT_EQ(noticeSays(), stepText(2));
    EXPECT_EQ(spokenBy(w().cmdNextStep), ownDescription);
    // Step 3 moves the focus to Generate, which is read with the step.
    w().cmdNextStep->click();
    ASSERT_EQ(focused(), w().cmdGenerate);
    EXPECT_EQ(spokenBy(w().cmdGenerate), stepText(3));
    EXPECT_EQ(spokenBy(w().cmdNextStep), ownDescription);
    // Copy is disabled before the first password: the arrow speaks again.
    w().cmdNextStep->setFocus();
    w().cmdNextStep->click();
    ASSERT_EQ(form.currentStep(), 4);
    EXPECT_EQ(focused(), w().cmdNextStep);
    EXPECT_EQ(noticeSays(), stepText(4));
}

// Generate moves the focus to Copy. Copy then speaks the readiness line followed by step 4's text,
// and the password itself is never included.
TEST_F(AnnouncementTest, GenerateAnnouncesReadinessLengthAndStrengthButNeverThePassword)
{
    const QString password = form.Generate();
    ASSERT_EQ(focused(), w().cmdCopy);
    const QString ready = QStringLiteral("Password ready, 10 characters, strength 65.7 bits.");
    EXPECT_EQ(spokenBy(w().cmdCopy), ready + u' ' + stepText(4));
    EXPECT_FALSE(spokenBy(w().cmdCopy).contains(password));

    // Again from Copy, where the step does not change: only the news.
    w().optSeed[1]->setChecked(true);
    w().txtSeed->setText(QStringLiteral("77"));
    w().cmdCopy->setFocus();
    form.Generate();
    EXPECT_EQ(focused(), w().cmdCopy);
    EXPECT_EQ(noticeSays(),
              QStringLiteral("Password ready, 10 characters, strength at most 32 bits. It was made from a seed of "
                             "your own: anyone who knows or guesses the seed can recreate it."));
}

// Copy moves the focus to Close. Close speaks the copy message followed by step 5's text, and
// Copy's own description is cleared.
TEST_F(AnnouncementTest, CopyAnnouncesTheClipboard)
{
    form.Generate();
    form.Copy();
    ASSERT_EQ(focused(), w().cmdClose);
    EXPECT_EQ(spokenBy(w().cmdClose), QStringLiteral("Password copied to the clipboard. ") + stepText(5));
    EXPECT_EQ(spokenBy(w().cmdCopy), QString());
}

// After Generate, Copy and several focus moves and clicks, the password box's strength
// description, Copy's caption and the Previous tooltip are all unchanged.
TEST_F(AnnouncementTest, AnnouncementsLeaveCaptionsTooltipsAndOwnDescriptionsAlone)
{
    form.Generate();
    const QString strength = w().lblPassword->accessibleDescription();
    form.Copy();
    w().cmdNextStep->setFocus();
    w().cmdPrevStep->setFocus();
    w().cmdPrevStep->click();
    EXPECT_EQ(w().lblPassword->accessibleDescription(), strength);
    EXPECT_EQ(w().cmdCopy->text(), QStringLiteral("&Copy"));
    EXPECT_EQ(w().cmdPrevStep->toolTip(), QStringLiteral("Display previous step"));
}

// The printable range has 95 codes. 16 characters give 16 × 6.57 ≈ 105.1 bits and 1 character
// gives 6.6 bits. A length of 0 gives only "The password is empty.", and an own seed caps the
// strength at 32 bits.
TEST(AnnouncementTextTest, ReadinessSaysLengthAndStrengthInWords)
{
    const CodeRange printable = codeRange(false, false);
    const struct {
        bool ownSeed;
        std::int32_t length;
        const char* spoken;
    } cases[] = {
        {false, 16, "Password ready, 16 characters, strength 105.1 bits."},
        {false, 1, "Password ready, 1 character, strength 6.6 bits."},
        {false, 0, "The password is empty."},
        {true, 16, "Password ready, 16 characters, strength at most 32 bits. It was made from a seed of your own: "
                   "anyone who knows or guesses the seed can recreate it."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readinessAnnouncement(passwordStrength(c.ownSeed, c.length, printable)), QString::fromUtf8(c.spoken));
    EXPECT_EQ(copyAnnouncement(QString()), QStringLiteral("Password copied to the clipboard."));
    // A named target adds "and to" followed by that name. Without a name, only the clipboard is
    // mentioned.
    EXPECT_EQ(copyAnnouncement(QStringLiteral("Mirrak")), QStringLiteral("Password copied to the clipboard and to Mirrak."));
}

// Alt+P focuses the password box, whose accessible name is the password. The box's focus policy
// stays NoFocus, so Tab and mouse clicks still pass it by.
TEST_F(AnnouncementTest, AltPReachesThePasswordBoxWhichTabAndClicksStillPass)
{
    const QString password = form.Generate();
    press(Qt::Key_P, Qt::AltModifier);
    ASSERT_EQ(focused(), w().lblPassword);
    EXPECT_EQ(accessible(w().lblPassword)->text(QAccessible::Name), password);
    EXPECT_TRUE(accessible(w().lblPassword)->state().focusable);
    EXPECT_TRUE(accessible(w().lblPassword)->state().focused);

    press(Qt::Key_Tab);
    EXPECT_NE(focused(), w().lblPassword);
    EXPECT_EQ(w().lblPassword->focusPolicy(), Qt::NoFocus);
    QTest::mouseClick(w().lblPassword, Qt::LeftButton);
    EXPECT_NE(focused(), w().lblPassword) << "a click passes the box by, as before";
}

// Orca reads a text box by its attribute runs: one run must cover the whole
// text, or "10" is read as "1".
TEST_F(MainWindowAccessibilityTest, TextBoxesAreReadWhole)
{
    for (QLineEdit* box : {w().txtPassLen, w().txtSeed}) {
        box->setText(QStringLiteral("1234"));
        QAccessibleTextInterface* text = accessible(box)->textInterface();
        ASSERT_NE(text, nullptr) << box->objectName().toStdString();
        EXPECT_EQ(accessible(box)->role(), QAccessible::EditableText);
        EXPECT_EQ(text->characterCount(), 4);
        EXPECT_EQ(text->text(0, 4), QStringLiteral("1234"));
        EXPECT_EQ(accessible(box)->text(QAccessible::Value), QStringLiteral("1234"));
        // From the first and the last offset alike, the attribute run must span the whole text, 0
        // to 4.
        for (int offset : {0, 3}) {
            int start = -1;
            int end = -1;
            text->attributes(offset, &start, &end);
            EXPECT_EQ(start, 0);
            EXPECT_EQ(end, 4);
        }
        // A selection starting at 1 with length 2 covers the characters "23".
        box->setSelection(1, 2);
        int start = -1;
        int end = -1;
        text->selection(0, &start, &end);
        EXPECT_EQ(text->selectionCount(), 1);
        EXPECT_EQ(text->text(start, end), QStringLiteral("23"));
    }
    // The length box takes its accessible name from its label, without the '&' access-key marker.
    EXPECT_EQ(accessible(w().txtPassLen)->text(QAccessible::Name), QStringLiteral("Password length:"));
}

} // namespace
