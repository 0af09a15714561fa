// What a screen reader learns about the controls in any host: labels named
// by their captions, the shaped label's enabled look as "current", and no
// anonymous part.
#include "ControlTestSupport.h"

#include "tarvo/XGlowLabel.h"
#include "tarvo/XShpLabel.h"
#include "support/PlainTestName.h"

#include <QAccessible>

#include <gtest/gtest.h>

namespace tarvo::testing {
namespace {

// Each control is created as a child of host, so host deletes it when the fixture ends; initNew
// runs before any property is set.
class ControlAccessibilityTest : public ::testing::Test {
protected:
    template <typename Control>
    Control* newControl()
    {
        auto* control = new Control(&host);
        control->initNew();
        return control;
    }

    // The returned interface belongs to Qt's accessibility cache, so the tests query it afresh
    // each time and never delete it.
    static QAccessibleInterface* accessible(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

    TestHost host;
};

struct CaptionCase {
    const char* caption;
    const char* name;
};

class CaptionNameTest : public ControlAccessibilityTest, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(CaptionNameTest, BothControlsReadAsTheirCaptionWithoutAccessKeyMarks)
{
    auto* shaped = newControl<XShpLabel>();
    auto* glowing = newControl<XGlowLabel>();
    // Both controls get the same caption, so one parameter checks that they strip access-key marks
    // alike.
    shaped->setCaption(QString::fromUtf8(GetParam().caption));
    glowing->setCaption(QString::fromUtf8(GetParam().caption));
    EXPECT_EQ(accessible(shaped)->text(QAccessible::Name), QString::fromUtf8(GetParam().name));
    EXPECT_EQ(accessible(glowing)->text(QAccessible::Name), QString::fromUtf8(GetParam().name));
}

// A single & is dropped, && reads as one &, a trailing & vanishes and an empty caption gives an
// empty name; PlainTestName gives each instance its test name.
INSTANTIATE_TEST_SUITE_P(Captions, CaptionNameTest,
                         ::testing::Values(CaptionCase{"Tovin", "Tovin"}, CaptionCase{"1", "1"},
                                           CaptionCase{"R&D", "RD"}, CaptionCase{"R&&D", "R&D"},
                                           CaptionCase{"Trailing&", "Trailing"}, CaptionCase{"", ""}), testnames::PlainTestName());

TEST_F(ControlAccessibilityTest, BothControlsAreLabelsWithNothingInside)
{
    // The casts give the initializer list one element type, so both controls run through the same
    // checks.
    for (QWidget* control : {static_cast<QWidget*>(newControl<XShpLabel>()),
                             static_cast<QWidget*>(newControl<XGlowLabel>())}) {
        QAccessibleInterface* iface = accessible(control);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), QAccessible::StaticText) << control->metaObject()->className();
        // No children are reported even though the glowing label holds an inner caption widget, so
        // a reader meets one label per control.
        EXPECT_EQ(iface->childCount(), 0) << control->metaObject()->className();
        EXPECT_FALSE(iface->state().focusable);
    }
}

TEST_F(ControlAccessibilityTest, TheGlowingLabelsInnerCaptionIsNoFiller)
{
    auto* glowing = newControl<XGlowLabel>();
    glowing->setCaption(QStringLiteral("Tovin"));
    // Found by object name; reached directly, the inner widget still answers as static text named
    // by the caption.
    auto* caption = glowing->findChild<QWidget*>(QStringLiteral("lblCaption"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(accessible(caption)->role(), QAccessible::StaticText);
    EXPECT_EQ(accessible(caption)->text(QAccessible::Name), QStringLiteral("Tovin"));
}

TEST_F(ControlAccessibilityTest, TheShapedLabelsEnabledLookReadsAsCurrent)
{
    auto* indicator = newControl<XShpLabel>();
    EXPECT_EQ(accessible(indicator)->text(QAccessible::Description), QStringLiteral("current"));
    EXPECT_FALSE(accessible(indicator)->state().disabled);

    indicator->setEnabledProperty(false);
    EXPECT_EQ(accessible(indicator)->text(QAccessible::Description), QStringLiteral("not current"));
    EXPECT_TRUE(accessible(indicator)->state().disabled);

    // The control's own state counts, not its host's.
    indicator->setEnabledProperty(true);
    // Disabling the host disables its children as widgets, yet the description stays current: it
    // follows the Enabled property, not the widget's effective state.
    host.setEnabled(false);
    EXPECT_EQ(accessible(indicator)->text(QAccessible::Description), QStringLiteral("current"));
}

TEST_F(ControlAccessibilityTest, ANameOrDescriptionTheHostGivesWins)
{
    auto* indicator = newControl<XShpLabel>();
    indicator->setCaption(QStringLiteral("2"));
    // Names set through Qt's own accessible properties outrank both the caption-derived name and
    // the current description.
    indicator->setAccessibleName(QStringLiteral("Step 2"));
    indicator->setAccessibleDescription(QStringLiteral("the seed"));
    EXPECT_EQ(accessible(indicator)->text(QAccessible::Name), QStringLiteral("Step 2"));
    EXPECT_EQ(accessible(indicator)->text(QAccessible::Description), QStringLiteral("the seed"));
}

TEST_F(ControlAccessibilityTest, TheGlowingLabelsDisabledCaptionReadsAsDisabled)
{
    auto* glowing = newControl<XGlowLabel>();
    glowing->setEnabledProperty(false);
    EXPECT_TRUE(accessible(glowing)->state().disabled);
}

TEST_F(ControlAccessibilityTest, AControlAlreadyInItsHostWhenMadeIsStillALabel)
{
    // Made by a factory, then placed: the interface is asked for only now.
    auto* loose = new XShpLabel;
    // Parented only after construction and without initNew, like a control a factory made; from
    // here on host owns and deletes it.
    loose->setParent(&host);
    EXPECT_EQ(accessible(loose)->role(), QAccessible::StaticText);
}

} // namespace
} // namespace tarvo::testing
