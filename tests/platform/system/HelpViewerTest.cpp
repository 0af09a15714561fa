// The HTML Help call and its viewer window, in this process on the offscreen
// platform, with the help file the build makes.
#include "HelpViewer.h"
#include "ui/HtmlHelp.h"

#include "DamagedHelpFiles.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

using sysapi::HelpViewer;

namespace {

const QString kHelpFile = QStringLiteral(VEXLO_HELP_FILE);

QSet<QWidget*> topLevelWidgets()
{
    const QWidgetList widgets = QApplication::topLevelWidgets();
    return QSet<QWidget*>(widgets.begin(), widgets.end());
}

class HelpViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        caller = std::make_unique<QWidget>();
        caller->setWindowTitle(QStringLiteral("Caller"));
        caller->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(caller.get()));
        sysapi::ChmArchive::setReaderProgram(QStringLiteral(VEXLO_CHM_READER));
    }

    void TearDown() override { sysapi::ChmArchive::setReaderProgram(QString()); }

    // The viewer that the call shows, once the file has been read; nullptr
    // when nothing shows.
    HelpViewer* open(const QString& path = kHelpFile)
    {
        if (QWidget* open = sysapi::HtmlHelp(caller.get(), path, sysapi::HH_DISPLAY_TOPIC, 0))
            return qobject_cast<HelpViewer*>(open);
        if (!QTest::qWaitFor([this] { return !sysapi::HtmlHelpReading(caller.get()); }, 60000))
            return nullptr;
        return caller->findChild<HelpViewer*>(QString(), Qt::FindDirectChildrenOnly);
    }

    // The viewer takes the keyboard once the window system's activation has
    // been delivered (shortcuts of the window need it).
    static bool becameActive(QWidget* viewer)
    {
        return QTest::qWaitFor([viewer] { return QApplication::activeWindow() == viewer; }, 5000);
    }

    QString shownText(HelpViewer* viewer) const { return viewer->browser()->toPlainText(); }

    std::unique_ptr<QWidget> caller;
};

} // namespace

TEST_F(HelpViewerTest, OpensOnTheDefaultTopicWithTheFilesTitle)
{
    HelpViewer* viewer = open();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Vexlo Help"));
    EXPECT_EQ(viewer->currentTopic(), QStringLiteral("/welcome.html"));
    EXPECT_TRUE(shownText(viewer).contains(QStringLiteral("Welcome to Vexlo")));
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_TRUE(viewer->isWindow());
    EXPECT_FALSE(viewer->isModal());
    EXPECT_EQ(viewer->parentWidget(), caller.get()) << "the calling window owns the viewer";
    ASSERT_NE(viewer->windowHandle(), nullptr);
    EXPECT_EQ(viewer->windowHandle()->transientParent(), caller->windowHandle());
    EXPECT_FALSE(viewer->backAction()->isEnabled());
    // The image of the first topic is read from the file.
    const QVariant image = viewer->browser()->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("images/vexlo.png")));
    EXPECT_TRUE(image.toByteArray().startsWith("\x89PNG"));
    // The caller stays usable: the viewer blocks no input.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(HelpViewerTest, ContentsListTheTopicsAndFollowTheShownTopic)
{
    HelpViewer* viewer = open();
    ASSERT_NE(viewer, nullptr);
    QStringList names;
    for (QTreeWidgetItemIterator it(viewer->contentsTree()); *it; ++it)
        names << (*it)->text(0);
    EXPECT_EQ(names.size(), 10);
    EXPECT_TRUE(names.contains(QStringLiteral("The seed")));
    EXPECT_TRUE(names.contains(QStringLiteral("Troubleshooting")));

    const QList<QTreeWidgetItem*> seed = viewer->contentsTree()->findItems(QStringLiteral("The seed"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(seed.size(), 1);
    viewer->contentsTree()->setCurrentItem(seed.front());
    EXPECT_EQ(viewer->currentTopic(), QStringLiteral("/seed.html"));
    EXPECT_TRUE(shownText(viewer).contains(QStringLiteral("at most 2")));

    viewer->showTopic(QStringLiteral("/copy.html"));
    ASSERT_NE(viewer->contentsTree()->currentItem(), nullptr);
    EXPECT_EQ(viewer->contentsTree()->currentItem()->text(0), QStringLiteral("Copying the password"));
}

namespace {

QStringList topLevelTexts(QTreeWidget* tree)
{
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts << tree->topLevelItem(i)->text(0);
    return texts;
}

QStringList listTexts(QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// A help file made of these objects, as a reader program would send them.
std::optional<sysapi::ChmArchive> archiveOf(const QHash<QString, QByteArray>& objects)
{
    return sysapi::ChmArchive::fromObjects(objects, QStringLiteral("/nowhere/Made.chm"));
}

} // namespace

TEST_F(HelpViewerTest, TheIndexListsTheKeywordsAndOpensTheirTopicsFromTheKeyboard)
{
    HelpViewer* viewer = open();
    ASSERT_NE(viewer, nullptr);
    QStringList keywords;
    for (const sysapi::HelpIndexEntry& entry : viewer->archive().index())
        keywords << entry.keyword;
    EXPECT_EQ(keywords.size(), 36);
    EXPECT_EQ(topLevelTexts(viewer->indexTree()), keywords);
    for (const char* keyword : {"2^32 seeds", "AllowUI", "clipboard", "where to keep the file"})
        EXPECT_TRUE(keywords.contains(QString::fromLatin1(keyword))) << keyword;
    EXPECT_EQ(viewer->indexTree()->accessibleName(), QStringLiteral("Index"));
    EXPECT_EQ(viewer->indexField()->accessibleName(), QStringLiteral("Keyword"));

    // Alt+N shows the index and puts the keyboard in its field; typing
    // selects the first keyword that begins so, and Enter opens its topic.
    ASSERT_TRUE(becameActive(viewer));
    viewer->browser()->setFocus();
    QTest::keyClick(viewer, Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(viewer->navigationTabs()->currentIndex(), 1);
    ASSERT_TRUE(QTest::qWaitFor([viewer] { return viewer->indexField()->hasFocus(); }, 5000));
    QTest::keyClicks(viewer->indexField(), QStringLiteral("mirr"));
    ASSERT_NE(viewer->indexTree()->currentItem(), nullptr);
    EXPECT_EQ(viewer->indexTree()->currentItem()->text(0), QStringLiteral("Mirrak"));
    QTest::keyClick(viewer->indexField(), Qt::Key_Return);
    EXPECT_EQ(viewer->currentTopic(), QStringLiteral("/copy.html"));

    // From the list itself: Enter opens the current keyword's topic.
    const QList<QTreeWidgetItem*> allowUi = viewer->indexTree()->findItems(QStringLiteral("AllowUI"), Qt::MatchExactly);
    ASSERT_EQ(allowUi.size(), 1);
    viewer->indexTree()->setFocus();
    viewer->indexTree()->setCurrentItem(allowUi.front());
    QTest::keyClick(viewer->indexTree(), Qt::Key_Return);
    EXPECT_EQ(viewer->currentTopic(), QStringLiteral("/automation.html"));
    // F6 goes between the tab's page and the topic.
    QTest::keyClick(viewer->indexTree(), Qt::Key_F6);
    EXPECT_TRUE(viewer->browser()->hasFocus());
    QTest::keyClick(viewer->browser(), Qt::Key_F6);
    EXPECT_TRUE(viewer->indexField()->hasFocus());
}

// A keyword with several topics opens the first and lists each one under it;
// entries that lead nowhere open a page that says so; a file without an
// index says that it has none.
TEST_F(HelpViewerTest, TheIndexOffersEachTopicOfAKeywordAndSurvivesBrokenEntries)
{
    const QByteArray index = R"(<UL>
<LI><OBJECT type="text/sitemap"><param name="Name" value="shared">
  <param name="Name" value="First of two"><param name="Local" value="a.html">
  <param name="Local" value="b.html"></OBJECT>
<LI><OBJECT type="text/sitemap"><param name="Name" value="lost"><param name="Local" value="missing.html"></OBJECT>
<LI><OBJECT type="text/sitemap"><param name="Name" value="nothing"></OBJECT>
<LI><OBJECT type="text/sitemap"><param name="Name" value="unterminated"><param name="Local" value="b.ht)";
    const std::optional<sysapi::ChmArchive> archive = archiveOf({
        {QStringLiteral("/a.html"), "<html><head><title>Alpha</title></head><body>one</body></html>"},
        {QStringLiteral("/b.html"), "<html><head><title>Beta</title></head><body>two</body></html>"},
        {QStringLiteral("/Made.hhk"), index},
    });
    ASSERT_TRUE(archive);
    QPointer<HelpViewer> viewer = new HelpViewer(*archive, QStringLiteral("/nowhere/Made.chm"), caller.get());
    viewer->show();
    EXPECT_EQ(topLevelTexts(viewer->indexTree()), (QStringList{QStringLiteral("shared"), QStringLiteral("lost")}));

    QTreeWidgetItem* shared = viewer->indexTree()->topLevelItem(0);
    ASSERT_EQ(shared->childCount(), 2);
    EXPECT_EQ(shared->child(0)->text(0), QStringLiteral("First of two"));
    EXPECT_EQ(shared->child(1)->text(0), QStringLiteral("Beta")) << "an untitled topic goes by its page's title";
    viewer->showTopic(QStringLiteral("/b.html"));
    emit viewer->indexTree()->itemActivated(shared, 0);
    EXPECT_EQ(viewer->currentTopic(), QStringLiteral("/a.html"));
    EXPECT_TRUE(shared->isExpanded());
    emit viewer->indexTree()->itemActivated(shared->child(1), 0);
    EXPECT_EQ(viewer->currentTopic(), QStringLiteral("/b.html"));
    // Typing selects keywords, not the topics under them.
    viewer->indexField()->setText(QStringLiteral("f"));
    emit viewer->indexField()->textEdited(QStringLiteral("f"));
    EXPECT_EQ(viewer->indexTree()->currentItem()->text(0), QStringLiteral("shared"));

    emit viewer->indexTree()->itemActivated(viewer->indexTree()->topLevelItem(1), 0);
    EXPECT_TRUE(shownText(viewer).contains(QStringLiteral("Topic not found")));
    delete viewer;

    const std::optional<sysapi::ChmArchive> bare = archiveOf({{QStringLiteral("/a.html"), "<p>one</p>"}});
    ASSERT_TRUE(bare);
    viewer = new HelpViewer(*bare, QStringLiteral("/nowhere/Made.chm"), caller.get());
    EXPECT_EQ(topLevelTexts(viewer->indexTree()), QStringList{QStringLiteral("This help file has no index.")});
    emit viewer->indexTree()->itemActivated(viewer->indexTree()->topLevelItem(0), 0);
    QTest::keyClick(viewer->indexField(), Qt::Key_Return);
    EXPECT_EQ(viewer->currentTopic(), QStringLiteral("/a.html"));
    delete viewer;
}

// A keyword that only heads others holds them; typed, it is selected, and
// Enter shows what is under it.
TEST_F(HelpViewerTest, AnIndexHeadingHoldsItsKeywordsAndOpensThemFromTheKeyboard)
{
    const QByteArray index = R"(<UL>
<LI><OBJECT type="text/sitemap"><param name="Name" value="alpha"><param name="Local" value="a.html"></OBJECT>
<LI><OBJECT type="text/sitemap"><param name="Name" value="heading"><param name="See Also" value="heading"></OBJECT>
<UL><LI><OBJECT type="text/sitemap"><param name="Name" value="leaf"><param name="Local" value="b.html"></OBJECT></UL>
</UL>)";
    const std::optional<sysapi::ChmArchive> archive = archiveOf({
        {QStringLiteral("/a.html"), "<html><head><title>Alpha</title></head><body>one</body></html>"},
        {QStringLiteral("/b.html"), "<html><head><title>Beta</title></head><body>two</body></html>"},
        {QStringLiteral("/Made.hhk"), index},
    });
    ASSERT_TRUE(archive);
    auto viewer = std::make_unique<HelpViewer>(*archive, QStringLiteral("/nowhere/Made.chm"), caller.get());
    EXPECT_EQ(topLevelTexts(viewer->indexTree()), (QStringList{QStringLiteral("alpha"), QStringLiteral("heading")}));
    QTreeWidgetItem* heading = viewer->indexTree()->topLevelItem(1);
    ASSERT_EQ(heading->childCount(), 1);
    EXPECT_EQ(heading->child(0)->text(0), QStringLiteral("leaf"));
    EXPECT_EQ(viewer->indexTree()->topLevelItem(0)->childCount(), 0);

    QTest::keyClicks(viewer->indexField(), QStringLiteral("head"));
    EXPECT_EQ(viewer->indexTree()->currentItem(), heading);
    QTest::keyClick(viewer->indexField(), Qt::Key_Return);
    EXPECT_TRUE(heading->isExpanded());
    EXPECT_EQ(viewer->currentTopic(), QStringLiteral("/a.html"));
    viewer->indexField()->clear();
    QTest::keyClicks(viewer->indexField(), QStringLiteral("leaf"));
    QTest::keyClick(viewer->indexField(), Qt::Key_Return);
    EXPECT_EQ(viewer->currentTopic(), QStringLiteral("/b.html"));
}

// A hostile index leads a keyword to one large untitled page tens of
// thousands of times: the page is read for its title once, not once a topic.
TEST_F(HelpViewerTest, AnIndexThatNamesOnePageManyTimesOpensAtOnce)
{
    constexpr int kTopics = 50000;
    QByteArray index = R"(<UL><LI><OBJECT type="text/sitemap"><param name="Name" value="many">)";
    for (int i = 0; i < kTopics; ++i)
        index += R"(<param name="Local" value="big.html">)";
    index += "</OBJECT></UL>";
    const std::optional<sysapi::ChmArchive> archive = archiveOf({
        {QStringLiteral("/big.html"), "<html><body>" + QByteArray(4 * 1024 * 1024, 'x') + "</body></html>"},
        {QStringLiteral("/Made.hhk"), index},
    });
    ASSERT_TRUE(archive);
    auto viewer = std::make_unique<HelpViewer>(*archive, QStringLiteral("/nowhere/Made.chm"), caller.get());
    ASSERT_EQ(viewer->indexTree()->topLevelItemCount(), 1);
    QTreeWidgetItem* many = viewer->indexTree()->topLevelItem(0);
    ASSERT_EQ(many->childCount(), kTopics);
    EXPECT_EQ(many->child(0)->text(0), QStringLiteral("/big.html"));
    EXPECT_EQ(many->child(kTopics - 1)->text(0), QStringLiteral("/big.html"));
}

// Alt+K and Alt+W reach the keyword field and the words to search for from
// anywhere in the window, as the help's list of keys says, not only while
// their tab is shown.
TEST_F(HelpViewerTest, AltKAndAltWReachTheirFieldsFromAnyTab)
{
    HelpViewer* viewer = open();
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(becameActive(viewer));
    struct Step {
        Qt::Key key;
        int tab;
        QLineEdit* field;
    };
    const Step steps[] = {
        {Qt::Key_K, 1, viewer->indexField()},  // from the topic, Contents shown
        {Qt::Key_K, 1, viewer->indexField()},  // from the index list, Index shown
        {Qt::Key_W, 2, viewer->searchField()}, // from the index
        {Qt::Key_W, 2, viewer->searchField()}, // from the results, Search shown
        {Qt::Key_K, 1, viewer->indexField()},  // from the topic, Search shown
    };
    QWidget* const startFrom[] = {viewer->browser(), viewer->indexTree(), viewer->indexTree(), viewer->searchResults(),
                                  viewer->browser()};
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        startFrom[i]->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return startFrom[i]->hasFocus(); }, 5000)) << i;
        QTest::keyClick(QApplication::focusWidget(), steps[i].key, Qt::AltModifier);
        EXPECT_EQ(viewer->navigationTabs()->currentIndex(), steps[i].tab) << i;
        EXPECT_TRUE(QTest::qWaitFor([&] { return steps[i].field->hasFocus(); }, 5000)) << i;
    }
    QTest::keyClicks(viewer->indexField(), QStringLiteral("mirr"));
    QTest::keyClick(viewer->indexField(), Qt::Key_Return);
    EXPECT_EQ(viewer->currentTopic(), QStringLiteral("/copy.html"));
}

TEST_F(HelpViewerTest, SearchListsTheTopicsThatHoldTheWordsAndOpensThem)
{
    HelpViewer* viewer = open();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->searchField()->accessibleName(), QStringLiteral("Words to search for"));
    EXPECT_EQ(viewer->searchResults()->accessibleName(), QStringLiteral("Topics found"));

    // Alt+S shows the search; Enter in the field lists the topics by title.
    ASSERT_TRUE(becameActive(viewer));
    QTest::keyClick(viewer, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(viewer->navigationTabs()->currentIndex(), 2);
    ASSERT_TRUE(QTest::qWaitFor([viewer] { return viewer->searchField()->hasFocus(); }, 5000));
    QTest::keyClicks(viewer->searchField(), QStringLiteral("gdbus"));
    QTest::keyClick(viewer->searchField(), Qt::Key_Return);
    EXPECT_EQ(listTexts(viewer->searchResults()), QStringList{QStringLiteral("Using Vexlo from other programs")});
    EXPECT_EQ(viewer->searchStatus()->text(), QStringLiteral("1 topic found."));
    EXPECT_EQ(viewer->currentTopic(), QStringLiteral("/welcome.html")) << "listing opens nothing yet";
    // Tab reaches the list; Enter opens the topic found.
    viewer->searchResults()->setFocus();
    QTest::keyClick(viewer->searchResults(), Qt::Key_Return);
    EXPECT_EQ(viewer->currentTopic(), QStringLiteral("/automation.html"));

    // Words in no topic: an empty list, and a line that says so.
    viewer->searchField()->setText(QStringLiteral("zzyzx"));
    QTest::mouseClick(viewer->searchButton(), Qt::LeftButton);
    EXPECT_EQ(viewer->searchResults()->count(), 0);
    EXPECT_EQ(viewer->searchStatus()->text(), QStringLiteral("No topics found."));
    EXPECT_TRUE(viewer->searchStatus()->isVisible());

    viewer->search(QStringLiteral("windows-1252"));
    EXPECT_EQ(listTexts(viewer->searchResults()),
              (QStringList{QStringLiteral("Character options"), QStringLiteral("Saving the password to a file")}));
    EXPECT_EQ(viewer->searchStatus()->text(), QStringLiteral("2 topics found."));
    viewer->search(QString());
    EXPECT_EQ(viewer->searchResults()->count(), 0);
    EXPECT_EQ(viewer->searchStatus()->text(), QStringLiteral("Type the words to look for."));
}

TEST_F(HelpViewerTest, LinksBackAndForwardWorkFromTheKeyboard)
{
    HelpViewer* viewer = open();
    ASSERT_NE(viewer, nullptr);
    emit viewer->browser()->anchorClicked(QUrl(QStringLiteral("steps.html")));
    EXPECT_EQ(viewer->currentTopic(), QStringLiteral("/steps.html"));
    emit viewer->browser()->anchorClicked(QUrl(QStringLiteral("seed.html")));
    EXPECT_EQ(viewer->currentTopic(), QStringLiteral("/seed.html"));
    EXPECT_TRUE(viewer->backAction()->isEnabled());

    ASSERT_TRUE(becameActive(viewer));
    viewer->browser()->setFocus();
    QTest::keyClick(viewer->browser(), Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(viewer->currentTopic(), QStringLiteral("/steps.html"));
    QTest::keyClick(viewer->browser(), Qt::Key_Backspace);
    EXPECT_EQ(viewer->currentTopic(), QStringLiteral("/welcome.html"));
    EXPECT_FALSE(viewer->backAction()->isEnabled());
    QTest::keyClick(viewer->browser(), Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(viewer->currentTopic(), QStringLiteral("/steps.html"));
    viewer->forwardAction()->trigger();
    EXPECT_EQ(viewer->currentTopic(), QStringLiteral("/seed.html"));
    EXPECT_FALSE(viewer->forwardAction()->isEnabled());
    // The keys work from the contents too.
    viewer->contentsTree()->setFocus();
    QTest::keyClick(viewer->contentsTree(), Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(viewer->currentTopic(), QStringLiteral("/steps.html"));
    QTest::keyClick(viewer->contentsTree(), Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(viewer->currentTopic(), QStringLiteral("/seed.html"));

    // A link to a topic the file lacks shows a page that says so.
    emit viewer->browser()->anchorClicked(QUrl(QStringLiteral("nothing.htm")));
    EXPECT_TRUE(shownText(viewer).contains(QStringLiteral("Topic not found")));
    // Links that leave the file do not change the topic.
    viewer->showTopic(QStringLiteral("/seed.html"));
    emit viewer->browser()->anchorClicked(QUrl(QStringLiteral("ftp://example.org/x")));
    EXPECT_EQ(viewer->currentTopic(), QStringLiteral("/seed.html"));
}

TEST_F(HelpViewerTest, ASecondCallReusesTheOpenViewerAndEscClosesIt)
{
    QPointer<HelpViewer> first = open();
    ASSERT_TRUE(first);
    first->showTopic(QStringLiteral("/save.html"));
    // The open viewer answers at once, without reading the file again (a
    // read could not succeed now).
    sysapi::ChmArchive::setReaderProgram(QStringLiteral("/nonexistent/vexlo-chm-reader"));
    HelpViewer* second = qobject_cast<HelpViewer*>(sysapi::HtmlHelp(caller.get(), kHelpFile, sysapi::HH_DISPLAY_TOPIC, 0));
    EXPECT_FALSE(sysapi::HtmlHelpReading(caller.get()));
    EXPECT_EQ(second, first.data());
    EXPECT_EQ(second->currentTopic(), QStringLiteral("/welcome.html"));
    HelpViewer* topic = open(kHelpFile + QStringLiteral("::/characters.html"));
    EXPECT_EQ(topic, first.data());
    EXPECT_EQ(topic->currentTopic(), QStringLiteral("/characters.html"));

    ASSERT_TRUE(becameActive(first.data()));
    QTest::keyClick(first.data(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()) << "a closed viewer is deleted";
}

TEST_F(HelpViewerTest, MissingFilesAndOtherCommandsShowNothing)
{
    const QSet<QWidget*> before = topLevelWidgets();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    EXPECT_EQ(open(folder.filePath(QStringLiteral("Vexlo.chm"))), nullptr);
    EXPECT_EQ(open(folder.path()), nullptr);
    EXPECT_EQ(open(QString()), nullptr);
    EXPECT_EQ(sysapi::HtmlHelp(caller.get(), kHelpFile, 0x000F, 0), nullptr) << "only the default topic is supported";
    EXPECT_EQ(sysapi::HtmlHelp(nullptr, folder.filePath(QStringLiteral("Vexlo.chm")), sysapi::HH_DISPLAY_TOPIC, 0), nullptr);
    EXPECT_EQ(topLevelWidgets(), before);
    EXPECT_TRUE(caller->isVisible());
}

TEST_F(HelpViewerTest, DamagedFilesShowNothingOrAReadableTopicAndNeverCrash)
{
    QFile original(kHelpFile);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QSet<QWidget*> before = topLevelWidgets();
    int index = 0;
    for (const helpfiles::DamagedFile& damaged : helpfiles::damagedCopies(original.readAll(), 40, 6)) {
        const QString path = helpfiles::writeCase(QDir(folder.path()), index++, damaged);
        QPointer<HelpViewer> viewer = open(path);
        if (!viewer)
            continue;
        // What opened shows its topic, and walking its contents shows each entry.
        EXPECT_FALSE(viewer->currentTopic().isEmpty()) << damaged.name.toStdString();
        for (QTreeWidgetItemIterator it(viewer->contentsTree()); *it; ++it)
            viewer->contentsTree()->setCurrentItem(*it);
        // So do its index and a search.
        for (QTreeWidgetItemIterator it(viewer->indexTree()); *it; ++it)
            emit viewer->indexTree()->itemActivated(*it, 0);
        viewer->search(QStringLiteral("vexlo password"));
        for (int row = 0; row < viewer->searchResults()->count(); ++row)
            emit viewer->searchResults()->itemActivated(viewer->searchResults()->item(row));
        viewer->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(topLevelWidgets(), before);
}

// A screen reader reads the topic pane's description when the pane takes the
// focus and each time it changes: the topic's title and text, or the link
// that Tab reached.
TEST_F(HelpViewerTest, TheTopicPaneTellsScreenReadersTheTopicAndTheLinkReached)
{
    HelpViewer* viewer = open();
    ASSERT_NE(viewer, nullptr);
    QTextBrowser* pane = viewer->browser();
    const auto description = [pane] { return pane->accessibleDescription(); };
    EXPECT_EQ(pane->accessibleName(), QStringLiteral("Help topic"));
    EXPECT_TRUE(description().startsWith(QStringLiteral("Welcome to Vexlo"))) << description().toStdString();
    // The text without its images (object replacement characters).
    EXPECT_EQ(description(), pane->toPlainText().remove(QChar::ObjectReplacementCharacter).simplified());

    emit pane->anchorClicked(QUrl(QStringLiteral("seed.html")));
    EXPECT_TRUE(description().startsWith(QStringLiteral("The seed"))) << description().toStdString();
    EXPECT_TRUE(description().contains(QStringLiteral("at most 2")));

    ASSERT_TRUE(becameActive(viewer));
    pane->setFocus();
    viewer->showTopic(QStringLiteral("/welcome.html"));
    QTest::keyClick(pane, Qt::Key_Tab);
    const QString link = pane->textCursor().selectedText();
    ASSERT_FALSE(link.isEmpty()) << "Tab reaches the first link of the topic";
    EXPECT_TRUE(QTest::qWaitFor([&] { return description() == link.simplified() + QStringLiteral(" link"); }, 5000))
        << description().toStdString();
    EXPECT_EQ(pane->accessibleName(), QStringLiteral("Help topic"));
}

// The file is read by a program of its own while the window goes on: a
// reader that hangs ends in nothing shown at its time limit, and the window's
// timers run meanwhile. A second call during the read starts no other read.
TEST_F(HelpViewerTest, AHangingReadShowsNothingAndTheWindowGoesOnMeanwhile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString reader = QDir(folder.path()).filePath(QStringLiteral("hanging-reader"));
    QFile script(reader);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho started >> \"$(dirname \"$0\")/runs\"\nexec sleep 1000\n");
    script.close();
    ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    sysapi::ChmArchive::setReaderProgram(reader, 3000);

    const QSet<QWidget*> before = topLevelWidgets();
    EXPECT_EQ(sysapi::HtmlHelp(caller.get(), kHelpFile, sysapi::HH_DISPLAY_TOPIC, 0), nullptr);
    EXPECT_TRUE(sysapi::HtmlHelpReading(caller.get()));
    EXPECT_EQ(sysapi::HtmlHelp(caller.get(), kHelpFile, sysapi::HH_DISPLAY_TOPIC, 0), nullptr);

    int ticksWhileReading = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (sysapi::HtmlHelpReading(caller.get()))
            ++ticksWhileReading;
    });
    ticker.start(10);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !sysapi::HtmlHelpReading(caller.get()); }, 60000));
    EXPECT_GT(ticksWhileReading, 0) << "the window's timers stood still during the read";
    EXPECT_EQ(caller->findChild<HelpViewer*>(), nullptr);
    EXPECT_EQ(topLevelWidgets(), before);
    QFile runs(QDir(folder.path()).filePath(QStringLiteral("runs")));
    ASSERT_TRUE(runs.open(QIODevice::ReadOnly)) << "the reader program never ran";
    EXPECT_EQ(runs.readAll(), QByteArray("started\n")) << "one read per file and window";
}
