// The program's command line, as a user at a terminal meets it: --help and
// --version are answered and a wrong argument refused without a display,
// without a bus and without a window; Qt's own options start the program.
#include "PrivateBus.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <vector>

namespace {

const int kFinishTimeout = 30000;
const char* const kService = "Vexlo.Application";

struct Finished {
    bool finished = false;
    int exitCode = -1;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    QString out;
    QString err;
};

// An environment with no display of any kind and no session bus: what the
// program answers here it answers before it needs either.
QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS"})
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return environment;
}

Finished runVexlo(const QStringList& arguments)
{
    QProcess program;
    program.setProcessEnvironment(withoutDisplay());
    program.start(QStringLiteral(VEXLO_PROGRAM), arguments);
    Finished run;
    run.finished = program.waitForFinished(kFinishTimeout);
    if (!run.finished) {
        program.kill();
        program.waitForFinished();
    }
    run.exitCode = program.exitCode();
    run.exitStatus = program.exitStatus();
    run.out = QString::fromUtf8(program.readAllStandardOutput());
    run.err = QString::fromUtf8(program.readAllStandardError());
    return run;
}

std::string shown(const QStringList& arguments) { return arguments.join(u' ').toStdString(); }

TEST(CommandLineTest, HelpTellsWhatTheProgramIsWithoutADisplay)
{
    for (const QStringList& arguments : {QStringList{QStringLiteral("--help")}, QStringList{QStringLiteral("-h")},
                                         QStringList{QStringLiteral("-platform"), QStringLiteral("xcb"),
                                                     QStringLiteral("--help")}}) {
        SCOPED_TRACE(shown(arguments));
        const Finished run = runVexlo(arguments);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitStatus, QProcess::NormalExit);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.err, QString());
        const QString helpFile = QFileInfo(QStringLiteral(VEXLO_PROGRAM)).canonicalPath() + QStringLiteral("/Vexlo.chm");
        for (const QString& fact : {QStringLiteral("Usage: vexlo [--help | --version]"),
                                    QStringLiteral("password generator"), QStringLiteral("takes no options"),
                                    QStringLiteral("Vexlo.Application"), QStringLiteral("D-Bus"),
                                    QStringLiteral("Help file: ") + helpFile})
            EXPECT_TRUE(run.out.contains(fact)) << fact.toStdString() << " is not in:\n" << run.out.toStdString();
    }
}

TEST(CommandLineTest, VersionGivesTheTitleThenTheFullVersion)
{
    const Finished run = runVexlo({QStringLiteral("--version")});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitStatus, QProcess::NormalExit);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, QString());
    EXPECT_EQ(run.out, QStringLiteral("Vexlo 1.1\nversion " VEXLO_VERSION "\n"));
}

// Refused before anything of the GUI exists: with no display, a program that
// went on to its window would end otherwise (Qt aborts without a display).
TEST(CommandLineTest, AnyOtherArgumentIsRefusedOnOneLine)
{
    struct Case {
        QStringList arguments;
        QString named; // what the message quotes
    };
    const std::vector<Case> cases = {
        {{QStringLiteral("--foo")}, QStringLiteral("'--foo'")},
        {{QStringLiteral("-v")}, QStringLiteral("'-v'")},
        {{QStringLiteral("passwords.txt")}, QStringLiteral("'passwords.txt'")},
        {{QStringLiteral("--help"), QStringLiteral("--bogus")}, QStringLiteral("'--bogus'")},
        {{QStringLiteral("--version"), QStringLiteral("-")}, QStringLiteral("'-'")},
        // A Qt option whose value is missing.
        {{QStringLiteral("-platform")}, QStringLiteral("'-platform'")},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(shown(testCase.arguments));
        const Finished run = runVexlo(testCase.arguments);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitStatus, QProcess::NormalExit);
        EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
        EXPECT_EQ(run.out, QString());
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("vexlo: "))) << run.err.toStdString();
        EXPECT_TRUE(run.err.endsWith(QStringLiteral("; try 'vexlo --help'\n"))) << run.err.toStdString();
        EXPECT_EQ(run.err.count(u'\n'), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(testCase.named)) << run.err.toStdString();
    }
}

// Qt's options go to Qt, as in every Qt program: Vexlo starts on the
// offscreen platform with no display, offers itself on the bus, and ends on
// SIGTERM as it always does.
TEST(CommandLineTest, QtOptionsStartTheProgram)
{
    const std::vector<QStringList> commandLines = {
        {QStringLiteral("-platform"), QStringLiteral("offscreen")},
        {QStringLiteral("--platform"), QStringLiteral("offscreen"), QStringLiteral("-style=Fusion"),
         QStringLiteral("-reverse")},
        {QStringLiteral("-display"), QStringLiteral(":1234"), QStringLiteral("-qwindowtitle"),
         QStringLiteral("ignored"), QStringLiteral("-platform"), QStringLiteral("offscreen")},
    };
    for (const QStringList& arguments : commandLines) {
        SCOPED_TRACE(shown(arguments));
        QTemporaryDir directory;
        ASSERT_TRUE(directory.isValid());
        PrivateBus bus{QStringLiteral(VEXLO_BUS_CONFIG)};
        QString error;
        ASSERT_TRUE(bus.start(directory.path(), withoutDisplay(), &error)) << error.toStdString();

        QProcess program;
        program.setProcessEnvironment(bus.clientEnvironment());
        program.start(QStringLiteral(VEXLO_PROGRAM), arguments);
        ASSERT_TRUE(program.waitForStarted());
        const qint64 pid = program.processId();
        ASSERT_NE(pid, 0);
        // Started by hand, not by the bus: it owns the name once its window is up.
        QDeadlineTimer deadline(kFinishTimeout);
        while (bus.ownerPid(QString::fromLatin1(kService)) != pid && !deadline.hasExpired()
               && program.state() == QProcess::Running)
            QThread::msleep(50);
        EXPECT_EQ(bus.ownerPid(QString::fromLatin1(kService)), pid)
            << QString::fromUtf8(program.readAllStandardError()).toStdString();
        ASSERT_EQ(program.state(), QProcess::Running)
            << QString::fromUtf8(program.readAllStandardError()).toStdString();

        program.terminate();
        EXPECT_TRUE(program.waitForFinished(kFinishTimeout));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << QString::fromUtf8(program.readAllStandardError()).toStdString();
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
        bus.stop();
    }
}

} // namespace
