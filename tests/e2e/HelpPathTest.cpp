// The help path follows the program's folder: a running copy whose folder is
// renamed still opens its help file from the folder's new name.
#include "VexloProcessTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

const QString kHelpTitle = QStringLiteral("Vexlo Help");
const int kWindowTimeout = 10000;

// Copies the program's folder as it is installed: the program, the programs
// beside it that it starts, and the help file. The copy finds its libraries
// through the build's RPATH, which names their folders by absolute path.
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

class HelpPathTest : public VexloProcessTest {};

TEST_F(HelpPathTest, TheHelpFileIsFoundInTheRenamedFolderOfARunningCopy)
{
    const QString before = filePath(QStringLiteral("first name"));
    const QString after = filePath(QStringLiteral("second name"));
    ASSERT_TRUE(copyProgramFolder(before));

    QProcess copy;
    copy.setProcessEnvironment(environment());
    copy.setProcessChannelMode(QProcess::ForwardedChannels);
    copy.start(QDir(before).filePath(QStringLiteral("vexlo")), {});
    ASSERT_TRUE(copy.waitForStarted(10000));
    const quint64 window = desktop().waitForWindow(QString::fromLatin1(kTitle), copy.processId(), kWindowTimeout);
    ASSERT_NE(window, 0u) << "the copy's window did not show";

    ASSERT_TRUE(QDir().rename(before, after));
    ASSERT_FALSE(QFile::exists(QDir(before).filePath(QStringLiteral("Vexlo.chm"))));

    ASSERT_TRUE(desktop().pressKeys(window, {QStringLiteral("alt+h")}));
    const quint64 viewer = desktop().waitForWindow(kHelpTitle, copy.processId(), kWindowTimeout);
    EXPECT_NE(viewer, 0u) << "no help viewer after the folder was renamed";
    EXPECT_EQ(copy.state(), QProcess::Running);

    copy.kill();
    copy.waitForFinished(10000);
}
