// The HTML Help call and its viewer window, in this process on the offscreen
// platform, with the help file the build makes.
#include "HelpViewer.h"
#include "ui/HtmlHelp.h"

#include "DamagedHelpFiles.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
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
