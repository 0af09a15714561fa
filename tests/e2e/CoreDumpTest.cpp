// Vexlo and its clipboard keeper hold passwords in their memory: run as an
// ordinary user, neither can be dumped by that user (gcore) and neither
// writes core files. The kernel's own sign of a non-dumpable process is that
// its /proc files, such as environ, belong to root.
#include "ProcessTable.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// An unprivileged account that every Debian system has.
const QString kNobody = QStringLiteral("65534");

QStringList asNobody(const QString& program, const QStringList& arguments)
{
    return QStringList{QStringLiteral("--reuid=") + kNobody, QStringLiteral("--regid=") + kNobody,
                       QStringLiteral("--clear-groups"), QStringLiteral("--"), program}
           + arguments;
}

// Whether another user can start the program: every folder above it must let
// others pass (a checkout under a private home folder does not).
bool othersCanStart(const QString& program)
{
    for (QFileInfo folder(QFileInfo(program).absolutePath());; folder = QFileInfo(folder.absolutePath())) {
        struct stat status {};
        if (::stat(QFile::encodeName(folder.absoluteFilePath()).constData(), &status) != 0 || !(status.st_mode & S_IXOTH))
            return false;
        if (folder.isRoot())
            return true;
    }
}

uid_t ownerOf(const QString& path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_uid : uid_t(-1);
}

class CoreDumpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "running the programs as another user needs root";
        for (const char* tool : {"setpriv", "gcore", "gdb"}) {
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed (scripts/setup installs it)";
        }
        for (const char* path : {VEXLO_PROGRAM, VEXLO_CLIPBOARD_KEEPER}) {
            if (!othersCanStart(QString::fromLocal8Bit(path)))
                GTEST_SKIP() << "another user cannot reach " << path << ": a folder above it is closed to others";
        }
        ASSERT_TRUE(folder.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0777), 0);
    }
    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(10000);
        }
    }

    // Vexlo's window needs no real display here; the keeper needs the X
    // clipboard, so the other user gets a copy of the display's cookie.
    void start(const QString& path, bool onTheDisplay)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), folder.path());
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        if (onTheDisplay) {
            if (!environment.contains(QStringLiteral("DISPLAY")))
                GTEST_SKIP() << "no X display";
            const QString cookie = folder.filePath(QStringLiteral("Xauthority"));
            const QString original = environment.value(QStringLiteral("XAUTHORITY"));
            if (!original.isEmpty()) {
                ASSERT_TRUE(QFile::copy(original, cookie));
                ASSERT_EQ(::chown(QFile::encodeName(cookie).constData(), 65534, 65534), 0);
                environment.insert(QStringLiteral("XAUTHORITY"), cookie);
            }
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        } else {
            environment.remove(QStringLiteral("XAUTHORITY"));
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        }
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(folder.path());
        program.start(QStringLiteral("setpriv"), asNobody(path, {}));
        ASSERT_TRUE(program.waitForStarted(30000));
    }

    // The process's /proc files go to root once it has made itself
    // non-dumpable, right at the start of main(); `setpriv` must have become
    // the program first.
    ::testing::AssertionResult becomesNonDumpable(const QString& path)
    {
        const QString environ = QStringLiteral("/proc/%1/environ").arg(program.processId());
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 60000) {
            if (e2e::executableOf(program.processId()) == QFileInfo(path).canonicalFilePath() && ownerOf(environ) == 0)
                return ::testing::AssertionSuccess();
            if (program.state() == QProcess::NotRunning)
                return ::testing::AssertionFailure() << "the program ended: " << program.readAllStandardError().toStdString();
            QThread::msleep(20);
        }
        return ::testing::AssertionFailure() << environ.toStdString() << " still belongs to uid " << ownerOf(environ);
    }

    // gcore run by the same ordinary user fails and leaves no core file.
    void expectNoCore()
    {
        QProcess gcore;
        const QString prefix = folder.filePath(QStringLiteral("core"));
        gcore.start(QStringLiteral("setpriv"),
                    asNobody(QStringLiteral("gcore"), {QStringLiteral("-o"), prefix, QString::number(program.processId())}));
        ASSERT_TRUE(gcore.waitForFinished(120000));
        EXPECT_NE(gcore.exitCode(), 0) << gcore.readAllStandardOutput().toStdString();
        EXPECT_TRUE(QDir(folder.path()).entryList({QStringLiteral("core*")}, QDir::Files).isEmpty());
    }

    QTemporaryDir folder;
    QProcess program;
};

TEST_F(CoreDumpTest, VexloCannotBeDumpedByItsUser)
{
    start(QStringLiteral(VEXLO_PROGRAM), false);
    if (IsSkipped() || HasFatalFailure())
        return;
    ASSERT_TRUE(becomesNonDumpable(QStringLiteral(VEXLO_PROGRAM)));
    expectNoCore();
}

TEST_F(CoreDumpTest, TheClipboardKeeperCannotBeDumpedByItsUser)
{
    start(QStringLiteral(VEXLO_CLIPBOARD_KEEPER), true);
    if (IsSkipped() || HasFatalFailure())
        return;
    program.write("a password to keep");
    program.closeWriteChannel();
    ASSERT_TRUE(program.waitForReadyRead(60000)) << program.readAllStandardError().toStdString();
    EXPECT_EQ(program.readLine(), QByteArray("ready\n"));
    ASSERT_TRUE(becomesNonDumpable(QStringLiteral(VEXLO_CLIPBOARD_KEEPER)));
    expectNoCore();
}

} // namespace
