// The Help button as a user meets it: Alt+H opens the help viewer beside the
// main window; a program without its help file opens nothing and goes on;
// the help path follows the program's folder, so a running copy whose folder
// is renamed still opens its help file from the folder's new name.
#include "VexloProcessTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

namespace {

const QString kHelpTitle = QStringLiteral("Vexlo Help");
const QString kGenerate = QStringLiteral("Vexlo._Application.Generate");
const int kWindowTimeout = 10000;
const QString kAboutTitle = QStringLiteral("About");

// The window that `window` is transient for, as xprop prints it; 0 when none.
quint64 transientFor(const QProcessEnvironment& environment, quint64 window)
{
    QProcess xprop;
    xprop.setProcessEnvironment(environment);
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window), QStringLiteral("WM_TRANSIENT_FOR")});
    if (!xprop.waitForFinished(10000))
        return 0;
    const QString output = QString::fromLatin1(xprop.readAllStandardOutput());
    const qsizetype at = output.indexOf(QLatin1String("window id # "));
    if (at < 0)
        return 0;
    bool ok = false;
    const quint64 id = output.mid(at + 12).trimmed().section(QLatin1Char(' '), 0, 0).toULongLong(&ok, 16);
    return ok ? id : 0;
}

// Copies the program's folder as it is installed: the program, the programs
// beside it that it starts, and the help file.
::testing::AssertionResult copyProgramFolder(const QString& to)
{
    const QDir from = QFileInfo(QStringLiteral(VEXLO_PROGRAM)).dir();
    if (!QDir().mkpath(to))
        return ::testing::AssertionFailure() << "cannot make " << to.toStdString();
    const QStringList names = from.entryList({QStringLiteral("vexlo*"), QStringLiteral("Vexlo.chm")}, QDir::Files);
    for (const QString& name : names) {
        const QString target = QDir(to).filePath(name);
        if (!QFile::copy(from.filePath(name), target))
            return ::testing::AssertionFailure() << "cannot copy " << name.toStdString();
        QFile::setPermissions(target, QFileInfo(from.filePath(name)).permissions());
    }
    if (!QFile::exists(QDir(to).filePath(QStringLiteral("Vexlo.chm"))))
        return ::testing::AssertionFailure() << "the build has no help file";
    return ::testing::AssertionSuccess();
}

} // namespace

class HelpTest : public VexloProcessTest {
protected:
    void TearDown() override
    {
        if (copy.state() != QProcess::NotRunning) {
            copy.kill();
            copy.waitForFinished(10000);
        }
        VexloProcessTest::TearDown();
    }

    // Starts the program copied into `folder` and waits for its main window;
    // 0 when it does not show. A copy finds its libraries through the build's
    // RPATH, which names their folders by absolute path.
    // Presses `keys` on the window, then Alt+A in the same burst, and waits
    // for the About box and closes it. X delivers the keys in order and the
    // program handles them in order, so once the box shows, `keys` are done.
    ::testing::AssertionResult pressKeysHandled(quint64 window, const QStringList& keys)
    {
        if (!desktop().pressKeys(window, keys + QStringList{QStringLiteral("alt+a")}))
            return ::testing::AssertionFailure() << "xdotool failed";
        // By title alone: the About box is the only one on the display.
        const quint64 about = desktop().waitForWindow(kAboutTitle, 0, kWindowTimeout);
        if (about == 0)
            return ::testing::AssertionFailure() << "the About box after the keys did not show";
        if (!desktop().closeWithKey(kAboutTitle, about, QStringLiteral("Escape")))
            return ::testing::AssertionFailure() << "the About box did not close";
        return ::testing::AssertionSuccess();
    }

    quint64 startCopy(const QString& folder)
    {
        copy.setProcessEnvironment(environment());
        copy.setProcessChannelMode(QProcess::ForwardedChannels);
        copy.start(QDir(folder).filePath(QStringLiteral("vexlo")), {});
        if (!copy.waitForStarted(10000))
            return 0;
        return desktop().waitForWindow(QString::fromLatin1(kTitle), copy.processId(), kWindowTimeout);
    }

    QProcess copy;
};

TEST_F(HelpTest, AltHOpensTheHelpViewerForTheMainWindow)
{
    ASSERT_TRUE(startVexlo());
    ASSERT_TRUE(QFile::exists(QFileInfo(QStringLiteral(VEXLO_PROGRAM)).dir().filePath(QStringLiteral("Vexlo.chm"))));
    ASSERT_TRUE(desktop().pressKeys(mainWindow(), {QStringLiteral("alt+h")}));
    const quint64 viewer = desktop().waitForWindow(kHelpTitle, vexloPid(), kWindowTimeout);
    ASSERT_NE(viewer, 0u) << "no window titled " << kHelpTitle.toStdString();
    EXPECT_EQ(transientFor(environment(), viewer), mainWindow()) << "the main window is the calling window";

    // The viewer is not modal: the main window answers while it is open.
    const BusReply generated = client().call(kGenerate);
    ASSERT_TRUE(generated.ok) << generated;
    EXPECT_EQ(generated.value().toString().size(), 10);

    // A second press shows the same viewer, not another one.
    ASSERT_TRUE(pressKeysHandled(mainWindow(), {QStringLiteral("alt+h")}));
    EXPECT_EQ(desktop().visibleWindows(kHelpTitle, vexloPid()).size(), 1);

    EXPECT_TRUE(desktop().closeWithKey(kHelpTitle, viewer, QStringLiteral("Escape")));
    EXPECT_EQ(desktop().visibleWindows(QString::fromLatin1(kTitle), vexloPid()), QList<quint64>{mainWindow()});
}

TEST_F(HelpTest, ACopyWithoutTheHelpFileOpensNothingAndStaysUsable)
{
    const QString folder = filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString program = QDir(folder).filePath(QStringLiteral("vexlo"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VEXLO_PROGRAM), program));
    ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    ASSERT_FALSE(QFile::exists(QDir(folder).filePath(QStringLiteral("Vexlo.chm"))));

    const quint64 window = startCopy(folder);
    ASSERT_NE(window, 0u) << "the copy's window did not show";

    // The name is taken once the window shows; a call before that would
    // start the build's program.
    for (int waited = 0; bus().ownerPid(QString::fromLatin1(kService)) != copy.processId() && waited < kWindowTimeout; waited += 100)
        QThread::msleep(100);
    ASSERT_EQ(bus().ownerPid(QString::fromLatin1(kService)), copy.processId());

    ASSERT_TRUE(pressKeysHandled(window, {QStringLiteral("alt+h")}));
    EXPECT_TRUE(desktop().visibleWindows(kHelpTitle).isEmpty()) << "a viewer opened without a help file";
    EXPECT_EQ(desktop().visibleWindows(QString::fromLatin1(kTitle), copy.processId()), QList<quint64>{window})
        << "Help showed a window of its own";

    // Still usable: it serves the bus and generates.
    const BusReply generated = client().call(kGenerate);
    ASSERT_TRUE(generated.ok) << generated;
    EXPECT_EQ(generated.value().toString().size(), 10);
    EXPECT_EQ(copy.state(), QProcess::Running);
}

TEST_F(HelpTest, TheHelpFileIsFoundInTheRenamedFolderOfARunningCopy)
{
    const QString before = filePath(QStringLiteral("first name"));
    const QString after = filePath(QStringLiteral("second name"));
    ASSERT_TRUE(copyProgramFolder(before));
    const quint64 window = startCopy(before);
    ASSERT_NE(window, 0u) << "the copy's window did not show";

    ASSERT_TRUE(QDir().rename(before, after));
    ASSERT_FALSE(QFile::exists(QDir(before).filePath(QStringLiteral("Vexlo.chm"))));

    ASSERT_TRUE(desktop().pressKeys(window, {QStringLiteral("alt+h")}));
    const quint64 viewer = desktop().waitForWindow(kHelpTitle, copy.processId(), kWindowTimeout);
    EXPECT_NE(viewer, 0u) << "no help viewer after the folder was renamed";
    EXPECT_EQ(copy.state(), QProcess::Running);
}

// The help file is read by the reader program beside the program, and the
// window serves the bus while it reads. The reader here is a stand-in that
// notes its run and waits for the test's word before it hands over to the
// built reader.
TEST_F(HelpTest, TheReaderBesideTheProgramReadsTheFileWhileTheWindowGoesOn)
{
    const QString folder = filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QDir dir(folder);
    const QString program = dir.filePath(QStringLiteral("vexlo"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VEXLO_PROGRAM), program));
    ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QDir built = QFileInfo(QStringLiteral(VEXLO_PROGRAM)).dir();
    ASSERT_TRUE(QFile::copy(built.filePath(QStringLiteral("Vexlo.chm")), dir.filePath(QStringLiteral("Vexlo.chm"))));
    QFile reader(dir.filePath(QStringLiteral("vexlo-chm-reader")));
    ASSERT_TRUE(reader.open(QIODevice::WriteOnly));
    reader.write("#!/bin/sh\n"
                 "here=$(dirname \"$0\")\n"
                 "echo \"$@\" > \"$here/reader-ran\"\n"
                 "while [ ! -e \"$here/go\" ]; do sleep 0.05; done\n"
                 "exec '" + QFile::encodeName(built.filePath(QStringLiteral("vexlo-chm-reader"))) + "' \"$@\"\n");
    reader.close();
    ASSERT_TRUE(reader.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    QProcess copy;
    copy.setProcessEnvironment(environment());
    copy.setProcessChannelMode(QProcess::ForwardedChannels);
    copy.start(program, {});
    ASSERT_TRUE(copy.waitForStarted(10000));
    const quint64 window = desktop().waitForWindow(QString::fromLatin1(kTitle), copy.processId(), kWindowTimeout);
    ASSERT_NE(window, 0u) << "the copy's window did not show";
    for (int waited = 0; bus().ownerPid(QString::fromLatin1(kService)) != copy.processId() && waited < kWindowTimeout; waited += 100)
        QThread::msleep(100);
    ASSERT_EQ(bus().ownerPid(QString::fromLatin1(kService)), copy.processId());

    ASSERT_TRUE(desktop().pressKeys(window, {QStringLiteral("alt+h")}));
    const QString ran = dir.filePath(QStringLiteral("reader-ran"));
    for (int waited = 0; !QFile::exists(ran) && waited < kWindowTimeout; waited += 50)
        QThread::msleep(50);
    ASSERT_TRUE(QFile::exists(ran)) << "Help did not start the reader beside the program";

    // While the reader holds on, the window serves the bus.
    const BusReply generated = client().call(kGenerate);
    ASSERT_TRUE(generated.ok) << generated;
    EXPECT_EQ(generated.value().toString().size(), 10);
    EXPECT_TRUE(desktop().visibleWindows(kHelpTitle, copy.processId()).isEmpty());

    QFile go(dir.filePath(QStringLiteral("go")));
    ASSERT_TRUE(go.open(QIODevice::WriteOnly));
    go.close();
    EXPECT_NE(desktop().waitForWindow(kHelpTitle, copy.processId(), kWindowTimeout), 0u)
        << "the viewer did not show once the reader had read the file";
    QFile arguments(ran);
    ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLocal8Bit(arguments.readAll()).trimmed(), dir.filePath(QStringLiteral("Vexlo.chm")));

    copy.kill();
    copy.waitForFinished(10000);
}
