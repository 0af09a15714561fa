// Generating a password: inputs read from the controls, the conversions, the
// character ranges, the pacing and progress, and the two guarded phases.
#include "support/ErrorNumber.h"
#include "MainWindowFixture.h"

#include "core/AutomationError.h"
#include "core/CodePage.h"
#include "ui/ProgressBar.h"
#include "support/PlainTestName.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <set>
#include <stdexcept>

namespace {

// Text that lblPassword shows before any password. Tests compare the label with it to show that a
// refused or failed Generate left the label as it was.
const QString kDesignText = QStringLiteral("Click the Generate button to generate a new password.");
// Compared in full with the message box text, so any change to the wording fails the seed tests.
const QString kSeedWarning = QStringLiteral("Please enter a seed (specify as integer).");
// Compared in full with the message box text when the length box holds no number.
const QString kLengthWarning = QStringLiteral(
    "Please enter the length of the password you want to generate (specify in the number of characters).");

// Adds two helpers to the shown-window fixture, whose form, dialogs and w() every test here uses.
class GenerateTest : public ShownMainWindow {
protected:
    // Checks the second seed option before typing, so Generate reads txtSeed instead of taking a
    // seed from the system time.
    void useOwnSeed(const QString& seed)
    {
        w().optSeed[1]->setChecked(true);
        w().txtSeed->setText(seed);
    }
    // Reduces a password to the set of byte codes it contains after sysapi::toAnsi. The cast to
    // unsigned char keeps codes 128 to 255 positive. The set drops repeats and ordering, so "aba"
    // gives {97, 98}.
    std::set<int> codesOf(const QString& password)
    {
        std::set<int> codes;
        for (char byte : sysapi::toAnsi(password))
            codes.insert(static_cast<unsigned char>(byte));
        return codes;
    }
};

// With nothing changed, Generate yields 10 printable codes (32 to 126), shows them in the label
// and moves on to the copy step.
TEST_F(GenerateTest, DefaultsGiveTenPrintableCharactersAndMoveOnToCopy)
{
    const QString password = form.Generate();
    EXPECT_EQ(password.size(), 10);
    for (int code : codesOf(password)) {
        EXPECT_GE(code, 32);
        EXPECT_LE(code, 126);
    }
    EXPECT_EQ(w().lblPassword->text(), password);
    EXPECT_TRUE(w().lblPassword->isVisible());
    EXPECT_FALSE(w().barGenProgress->isVisible());
    EXPECT_TRUE(w().cmdCopy->isEnabled());
    EXPECT_EQ(focusName(), QStringLiteral("cmdCopy"));
    // Step 4 follows the focus on cmdCopy checked just above.
    EXPECT_EQ(form.currentStep(), 4);
    EXPECT_TRUE(form.passwordUnsaved());
    EXPECT_TRUE(dialogs.messageBoxes().empty());
}

// One typed length. If errorNumber is nonzero, Generate must throw that number. Otherwise
// characters is the expected size, or -1 for the length warning.
struct LengthCase {
    const char* text;
    int characters;  // -1: the length warning
    int errorNumber; // passed on to the caller
};

// Prints the typed text in quotes, so the cases "" and " 12 " stay readable in failure output.
void PrintTo(const LengthCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class GenerateLengthTest : public GenerateTest, public ::testing::WithParamInterface<LengthCase> {};

// The branches are tried in order: a thrown error first, then the warning, then a normal password.
// A case with an error number never reaches the other two branches.
TEST_P(GenerateLengthTest, LengthTextIsFlooredAndRangeChecked)
{
    const LengthCase& c = GetParam();
    w().txtPassLen->setText(QString::fromLatin1(c.text));
    // An overflowing length leaves the window as it was before: design text, nothing unsaved, Copy
    // still disabled.
    if (c.errorNumber) {
        EXPECT_EQ(errorNumberOf([&] { form.Generate(); }), c.errorNumber);
        EXPECT_EQ(w().lblPassword->text(), kDesignText);
        EXPECT_FALSE(form.passwordUnsaved());
        EXPECT_FALSE(w().cmdCopy->isEnabled());
    } else if (c.characters < 0) {
        EXPECT_EQ(form.Generate(), QString());
        ASSERT_EQ(dialogs.messageBoxes().size(), 1u);
        EXPECT_EQ(dialogs.messageBoxes()[0].text, kLengthWarning);
        EXPECT_EQ(dialogs.messageBoxes()[0].icon, ui::MessageIcon::Exclamation);
        EXPECT_EQ(dialogs.messageBoxes()[0].buttons, ui::MessageButtons::OK);
        EXPECT_EQ(dialogs.messageBoxes()[0].title, QStringLiteral("Vexlo 1.1"));
        EXPECT_EQ(w().lblPassword->text(), kDesignText);
        EXPECT_FALSE(form.passwordUnsaved());
        EXPECT_FALSE(w().cmdCopy->isEnabled());
    } else {
        const QString password = form.Generate();
        EXPECT_EQ(password.size(), c.characters);
        EXPECT_EQ(w().lblPassword->text(), password);
        EXPECT_TRUE(w().cmdCopy->isEnabled());
        EXPECT_TRUE(form.passwordUnsaved());
    }
    // Whatever happened, the bar has made way for the label again.
    EXPECT_TRUE(w().lblPassword->isVisible());
    EXPECT_FALSE(w().barGenProgress->isVisible());
}

// "7.9" gives 7 characters and " 12 " gives 12. Negative lengths ("-3", "-0.5") give an empty
// password rather than an error. "32768" and "-32769" lie one past each end of the signed 16-bit
// range, so they give error 6.
INSTANTIATE_TEST_SUITE_P(Lengths, GenerateLengthTest,
                         ::testing::Values(LengthCase{"10", 10, 0}, LengthCase{"0", 0, 0}, LengthCase{"-3", 0, 0},
                                           LengthCase{"7.9", 7, 0}, LengthCase{"-0.5", 0, 0},
                                           LengthCase{" 12 ", 12, 0}, LengthCase{"", -1, 0},
                                           LengthCase{"abc", -1, 0}, LengthCase{"32768", 0, 6},
                                           LengthCase{"-32769", 0, 6}), testnames::PlainTestName());

// 32767 is the top of the accepted range, and the password really has that many characters.
TEST_F(GenerateTest, TheLongestPasswordHasAllItsCharacters)
{
    w().txtPassLen->setText(QStringLiteral("32767"));
    EXPECT_EQ(form.Generate().size(), 32767);
}

// The two check box states, the inclusive code range they should allow, and whether 127 is left
// out of that range.
struct RangeCase {
    bool nonPrintable;
    bool symbols;
    int low;
    int high;
    bool without127;
};

void PrintTo(const RangeCase& c, std::ostream* out) { *out << c.low << ".." << c.high; }

class GenerateRangeTest : public GenerateTest, public ::testing::WithParamInterface<RangeCase> {};

// A seeded run long enough to draw every allowed code shows exactly the
// allowed codes.
TEST_P(GenerateRangeTest, CheckBoxesSelectTheCodes)
{
    const RangeCase& c = GetParam();
    w().chkNonPrintChars->setChecked(c.nonPrintable);
    w().chkSymbolChars->setChecked(c.symbols);
    // A fixed seed makes the run repeatable, so the exact set comparison always gives the same
    // result. 32767 draws are enough for every allowed code to appear at least once.
    useOwnSeed(QStringLiteral("4711"));
    w().txtPassLen->setText(QStringLiteral("32767"));
    std::set<int> expected;
    // Builds the inclusive range. For example, 32..254 without 127 holds 254 - 32 + 1 - 1 = 222
    // codes.
    for (int code = c.low; code <= c.high; ++code) {
        if (!(c.without127 && code == 127))
            expected.insert(code);
    }
    EXPECT_EQ(codesOf(form.Generate()), expected);
}

// Both boxes allow 0..255. Non-printable alone allows 0..127. Symbols alone allow 32..254 except
// 127. Neither allows 32..126.
INSTANTIATE_TEST_SUITE_P(CheckBoxes, GenerateRangeTest,
                         ::testing::Values(RangeCase{true, true, 0, 255, false}, RangeCase{true, false, 0, 127, false},
                                           RangeCase{false, true, 32, 254, true},
                                           RangeCase{false, false, 32, 126, false}), testnames::PlainTestName());

// The partially checked state widens the range just as the checked state does.
TEST_F(GenerateTest, AGrayedCheckBoxCountsAsSet)
{
    w().chkNonPrintChars->setCheckState(Qt::PartiallyChecked);
    useOwnSeed(QStringLiteral("1"));
    w().txtPassLen->setText(QStringLiteral("5000"));
    // begin() of the ordered set is the smallest code drawn, so any code under 32 proves that
    // non-printable characters were allowed.
    EXPECT_LT(*codesOf(form.Generate()).begin(), 32);
}

// Seeds are floored: 12.5 behaves as 12 and -12.5 as -13. The same seed gives the same 40
// characters every time.
TEST_F(GenerateTest, OwnSeedsAreFlooredAndGiveFixedSequences)
{
    w().txtPassLen->setText(QStringLiteral("40"));
    // Sets the seed again before every call. The length of 40 stays as typed above.
    const auto passwordFor = [&](const char* seed) {
        useOwnSeed(QString::fromLatin1(seed));
        return form.Generate();
    };
    const QString twelve = passwordFor("12");
    EXPECT_EQ(passwordFor("12"), twelve);
    EXPECT_EQ(passwordFor("12.5"), twelve);
    EXPECT_EQ(passwordFor("-13"), passwordFor("-12.5"));
    EXPECT_NE(passwordFor("-13"), twelve);
    // 0 asks for a seed from the system, as the system-time choice does.
    EXPECT_NE(passwordFor("0"), passwordFor("0"));
}

// With both boxes invalid, only the seed warning appears. The length is never read, and the label
// keeps the earlier password.
TEST_F(GenerateTest, SeedThatIsNoNumberWarnsBeforeTheLengthIsRead)
{
    // Generates first so the label holds a real password, which the failed run must leave in
    // place.
    const QString before = form.Generate();
    useOwnSeed(QStringLiteral("x"));
    w().txtPassLen->setText(QStringLiteral("abc"));
    EXPECT_EQ(form.Generate(), QString());
    ASSERT_EQ(dialogs.messageBoxes().size(), 1u);
    EXPECT_EQ(dialogs.messageBoxes()[0].text, kSeedWarning);
    EXPECT_EQ(w().lblPassword->text(), before);
    EXPECT_TRUE(w().lblPassword->isVisible());
}

// Answers like the scripted dialogs, noting what the window showed while
// the message box was up.
class VisibilityAtMessage : public ScriptedDialogs {
public:
    // Holds a reference to the window, so it must not outlive it.
    explicit VisibilityAtMessage(frmMainWindow& window) : m_window(window) {}
    ui::MessageResult messageBox(const ui::MessageBoxRequest& request) override
    {
        barShown << m_window.barGenProgress->isVisible();
        labelShown << m_window.lblPassword->isVisible();
        return ScriptedDialogs::messageBox(request);
    }
    // One entry per message box, in the order the boxes came.
    QList<bool> barShown;
    QList<bool> labelShown;

private:
    frmMainWindow& m_window;
};

// The warning comes while the bar is still up; the label returns after the
// user has answered.
TEST_F(GenerateTest, BothWarningsComeBeforeTheBarGivesWayToTheLabel)
{
    // One case per warning: a bad seed with a good length, then a good seed with a bad length.
    const struct {
        QString seed;
        QString length;
        QString warning;
    } cases[] = {{QStringLiteral("x"), QStringLiteral("8"), kSeedWarning},
                 {QStringLiteral("5"), QStringLiteral("abc"), kLengthWarning}};
    for (const auto& c : cases) {
        // Made inside the loop, so each case starts with empty lists.
        VisibilityAtMessage watcher(w());
        useOwnSeed(c.seed);
        w().txtPassLen->setText(c.length);
        EXPECT_EQ(form.Generate(), QString());
        ASSERT_EQ(watcher.messageBoxes().size(), 1u);
        EXPECT_EQ(watcher.messageBoxes()[0].text, c.warning);
        // {true} and {false} mean that when the single box came up, the bar was showing and the
        // label was hidden.
        EXPECT_EQ(watcher.barShown, QList<bool>{true}) << c.warning.toStdString();
        EXPECT_EQ(watcher.labelShown, QList<bool>{false}) << c.warning.toStdString();
        EXPECT_FALSE(w().barGenProgress->isVisible());
        EXPECT_TRUE(w().lblPassword->isVisible());
    }
}

// With the system-time option checked, the text "x" in txtSeed raises no warning.
TEST_F(GenerateTest, SystemTimeIgnoresTheSeedBox)
{
    w().txtSeed->setText(QStringLiteral("x"));
    EXPECT_EQ(form.Generate().size(), 10);
    EXPECT_TRUE(dialogs.messageBoxes().empty());
}

// 2147483648 is one past the largest 32-bit signed integer, so Generate throws error 6. The label
// is shown again afterwards.
TEST_F(GenerateTest, SeedOutsideThirtyTwoBitsOverflows)
{
    useOwnSeed(QStringLiteral("2147483648"));
    EXPECT_EQ(errorNumberOf([&] { form.Generate(); }), 6);
    EXPECT_TRUE(w().lblPassword->isVisible());
}

// For 3 characters, each character is followed by a 5 ms pause, and one 200 ms pause comes at the
// end. The bar reads i/3*100 after character i: 33.3, 66.7, 100, then still 100.
TEST_F(GenerateTest, ProgressAdvancesPerCharacterAndThePacingIsFiveThenTwoHundred)
{
    // The previous handler is put back after Generate, so later tests get their own pacing again.
    services::PauseHandler previous;
    std::vector<std::int32_t> pauses;
    std::vector<float> progress;
    std::vector<bool> barShown;
    previous = services::setPauseHandler([&](std::int32_t milliseconds) {
        pauses.push_back(milliseconds);
        progress.push_back(w().barGenProgress->exactValue());
        barShown.push_back(w().barGenProgress->isVisible() && !w().lblPassword->isVisible());
    });
    w().txtPassLen->setText(QStringLiteral("3"));
    form.Generate();
    services::setPauseHandler(previous);

    EXPECT_EQ(pauses, (std::vector<std::int32_t>{5, 5, 5, 200}));
    // The expected values are cast to float because the bar's exact value is compared for exact
    // equality.
    EXPECT_EQ(progress, (std::vector<float>{static_cast<float>(100.0 / 3), static_cast<float>(200.0 / 3), 100.0f,
                                            100.0f}));
    EXPECT_EQ(barShown, (std::vector<bool>{true, true, true, true}));
}

TEST_F(GenerateTest, AFailureFromTheButtonIsReportedAndTheWindowStays)
{
    // 40000 overflows. Clicking the button routes the error to a report box instead of throwing it
    // out of the click.
    w().txtPassLen->setText(QStringLiteral("40000"));
    QTest::mouseClick(w().cmdGenerate, Qt::LeftButton);
    ASSERT_EQ(dialogs.messageBoxes().size(), 1u);
    EXPECT_EQ(dialogs.messageBoxes()[0].title, QStringLiteral("Vexlo 1.1"));
    EXPECT_EQ(dialogs.messageBoxes()[0].text, QStringLiteral("Error 6: Overflow"));
    EXPECT_EQ(dialogs.messageBoxes()[0].icon, ui::MessageIcon::Exclamation);
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(w().cmdCopy->isEnabled());
}

// Whatever a handler lets through stays out of Qt's event loop: it is
// reported and the window goes on.
TEST_F(GenerateTest, AnyFailureOfAButtonIsCaughtAndReported)
{
    // A std::exception reports its what() text as error 51. Anything else thrown reports "Internal
    // error", also as error 51.
    const struct {
        const char* label;
        std::function<void()> fail;
        QString text;
    } cases[] = {
        {"no numbered error", [] { throw std::runtime_error("broken pause"); }, QStringLiteral("Error 51: broken pause")},
        {"not an exception at all", [] { throw 42; }, QStringLiteral("Error 51: Internal error")},
    };
    for (const auto& c : cases) {
        ScriptedDialogs answers;
        // The pause handler throws from inside Generate, so the failure comes in the middle of a
        // run while the bar is up.
        const services::PauseHandler previous = services::setPauseHandler([&c](std::int32_t) { c.fail(); });
        bool escaped = false;
        // Any exception that got past the button's handler would land here and set escaped.
        try {
            QTest::mouseClick(w().cmdGenerate, Qt::LeftButton);
        } catch (...) {
            escaped = true;
        }
        services::setPauseHandler(previous);
        EXPECT_FALSE(escaped) << c.label;
        ASSERT_EQ(answers.messageBoxes().size(), 1u) << c.label;
        EXPECT_EQ(answers.messageBoxes()[0].text, c.text) << c.label;
        EXPECT_TRUE(form.isVisible());
        // Even after a failure in mid-run, the bar has given way to the label again.
        EXPECT_TRUE(w().lblPassword->isVisible()) << c.label;
    }
}

// A message box that cannot be shown either leaves only a line in the log.
class FailingMessageBoxes : public ScriptedDialogs {
public:
    // Records the request through the base class first, so the count of one below holds, then
    // throws.
    ui::MessageResult messageBox(const ui::MessageBoxRequest& request) override
    {
        ScriptedDialogs::messageBox(request);
        throw std::runtime_error("no message box today");
    }
};

// The overflow report itself throws, yet the click still lets nothing escape, and the window
// stays.
TEST_F(GenerateTest, AReportThatFailsItselfStaysOutOfTheEventLoop)
{
    FailingMessageBoxes failing;
    w().txtPassLen->setText(QStringLiteral("40000"));
    bool escaped = false;
    try {
        QTest::mouseClick(w().cmdGenerate, Qt::LeftButton);
    } catch (...) {
        escaped = true;
    }
    EXPECT_FALSE(escaped);
    EXPECT_EQ(failing.messageBoxes().size(), 1u);
    EXPECT_TRUE(form.isVisible());
}

// Uses its own objects instead of the shown-window fixture. The locals are destroyed in reverse
// order: form first, then dialogs, then instant.
TEST(GenerateHidden, AHiddenWindowGeneratesWithoutMovingTheFocus)
{
    InstantPauses instant;
    ScriptedDialogs dialogs;
    frmMain form;
    form.Load();
    // A loaded window that was never shown still generates and enables Copy. The step stays 1
    // because the focus is not moved to Copy.
    EXPECT_EQ(form.Generate().size(), 10);
    EXPECT_TRUE(form.window().cmdCopy->isEnabled());
    EXPECT_EQ(form.currentStep(), 1);
    EXPECT_FALSE(form.isVisible());
}

} // namespace
