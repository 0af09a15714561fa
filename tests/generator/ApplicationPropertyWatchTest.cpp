// What the property watch of the automation object reports while the user
// and the program change the window.
#include "ApplicationPropertyWatch.h"
#include "MainWindowFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>

#include <functional>

namespace {

using ApplicationPropertyWatchTest = ShownMainWindow;

// The property names a spy of the watch recorded, each once, in order.
QStringList reported(const QSignalSpy& spy)
{
    // Takes the first argument of each recorded signal, which is the property name. Duplicates are
    // then dropped and the rest sorted. A spy that caught Seed, Visible, Seed therefore gives
    // {Seed, Visible}, so each expected list below must be written in alphabetical order.
    QStringList names;
    for (const QList<QVariant>& arguments : spy)
        names << arguments.at(0).toString();
    names.removeDuplicates();
    names.sort();
    return names;
}

// Each row makes one change, through the widgets or through the form, and lists the property names
// it must report. All rows act on the same window one after another, so each row starts from the
// state the rows above it left.
TEST_F(ApplicationPropertyWatchTest, EachChangeOfTheWindowNamesItsProperty)
{
    ApplicationPropertyWatch watch(form);
    // The spy is taken after the watch exists, so it records only signals caused by the rows.
    QSignalSpy changed(&watch, &ApplicationPropertyWatch::changed);
    struct Row {
        const char* what;
        std::function<void()> change;
        QStringList properties;
    };
    const Row rows[] = {
        {"typing into the length box", [&] { QTest::keyClicks(w().txtPassLen, QStringLiteral("5")); },
         {QStringLiteral("PassLength")}},
        {"choosing a seed of one's own", [&] { QTest::mouseClick(w().optSeed[1], Qt::LeftButton); },
         {QStringLiteral("Seed")}},
        {"typing into the seed box", [&] { QTest::keyClicks(w().txtSeed, QStringLiteral("3")); },
         {QStringLiteral("Seed")}},
        {"choosing the system time", [&] { QTest::mouseClick(w().optSeed[0], Qt::LeftButton); },
         {QStringLiteral("Seed")}},
        {"clicking the non-printable box", [&] { QTest::mouseClick(w().chkNonPrintChars, Qt::LeftButton); },
         {QStringLiteral("NonPrintableChars")}},
        {"graying the symbol box", [&] { w().chkSymbolChars->setCheckState(Qt::PartiallyChecked); },
         {QStringLiteral("SymbolChars")}},
        {"hiding the window", [&] { form.Hide(); }, {QStringLiteral("Visible")}},
        {"showing it again", [&] { form.Show(); }, {QStringLiteral("Visible")}},
        {"moving the focus", [&] { w().chkSymbolChars->setFocus(Qt::OtherFocusReason); }, {}},
    };
    // Rows run in table order. The seed rows rely on that: the own-seed option is chosen before
    // its box is typed into, and the system time is chosen after.
    for (const Row& row : rows) {
        // Puts the row's description into any failure message, so a failing row can be told apart
        // from the others.
        SCOPED_TRACE(row.what);
        // Forgets the previous row's signals, so each row is judged only on what its own change
        // reported.
        changed.clear();
        row.change();
        // An empty expected list, as for the focus move, means the change must report no property
        // at all.
        EXPECT_EQ(reported(changed), row.properties);
    }
}

// While the window is unloaded, changedUnread must name all five watched properties at once. After
// a reload, the watch must follow the new widgets, which w() reaches again.
TEST_F(ApplicationPropertyWatchTest, AnUnloadedWindowsPropertiesAreReportedUnreadAndAReloadedOneIsWatched)
{
    ApplicationPropertyWatch watch(form);
    QSignalSpy changed(&watch, &ApplicationPropertyWatch::changed);
    QSignalSpy unread(&watch, &ApplicationPropertyWatch::changedUnread);

    form.Unload();
    ASSERT_FALSE(form.isLoaded());
    EXPECT_EQ(reported(unread), (QStringList{QStringLiteral("NonPrintableChars"), QStringLiteral("PassLength"),
                                             QStringLiteral("Seed"), QStringLiteral("SymbolChars"),
                                             QStringLiteral("Visible")}));

    // Signals from the reload itself are cleared, so only the two changes below are counted. After
    // sorting they must read PassLength before SymbolChars.
    form.Load();
    changed.clear();
    w().chkSymbolChars->setChecked(true);
    w().txtPassLen->setText(QStringLiteral("14"));
    EXPECT_EQ(reported(changed), (QStringList{QStringLiteral("PassLength"), QStringLiteral("SymbolChars")}));
}

} // namespace
