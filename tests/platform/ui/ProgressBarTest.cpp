// The progress bar of the generator: its exact value and when it paints.
#include "ui/ProgressBar.h"

#include "core/AutomationError.h"

#include <QPaintEvent>
#include <QTest>

#include <limits>

#include <gtest/gtest.h>

namespace {

class CountingBar : public ui::ProgressBar {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++paints;
        ui::ProgressBar::paintEvent(event);
    }
};

// A step is painted by the next turn of the event loop, not inside the call:
// a generation sets a step per character and must not pay for painting each
// one on top of its pauses.
TEST(ProgressBar, AStepIsPaintedLaterByTheEventLoop)
{
    CountingBar bar;
    bar.resize(200, 20);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    QCoreApplication::processEvents();

    const int before = bar.paints;
    bar.setExactValue(50.4f);
    EXPECT_EQ(bar.paints, before) << "the bar painted inside the call";
    EXPECT_EQ(bar.value(), 50);
    EXPECT_FLOAT_EQ(bar.exactValue(), 50.4f);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar.paints > before; }, 10000)) << "the step was never painted";
}

TEST(ProgressBar, ValuesOutsideZeroToHundredAreRefused)
{
    ui::ProgressBar bar;
    bar.setExactValue(12.5f);
    for (const float bad : {-0.5f, 100.5f, std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_THROW(bar.setExactValue(bad), automation::AutomationError) << bad;
        EXPECT_FLOAT_EQ(bar.exactValue(), 12.5f);
    }
}

} // namespace
