/*
 * Tests ShellOpen with the desktop's URL handlers replaced by a recorder, so each call is judged
 * by the URL it would have opened, and tests GetWindowProcessId on this process's window, on
 * unknown ids and on another X client's windows. Results above 32 count as success, and failures
 * are compared with ShellResult values.
 */
#include "services/Shell.h"
#include "support/PlainTestName.h"

#include "X11TestDisplay.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>

#include <unistd.h>

#include <gtest/gtest.h>

using services::GetWindowProcessId;
using services::ShellOpen;
namespace ShellResult = services::ShellResult;

namespace {

// Takes the place of the desktop's handlers, so nothing is really opened.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // Every URL handed over, in call order.
    QList<QUrl> urls;

public slots:
    // Called by name, as the "open" slot registered in SetUp.
    void open(const QUrl& url) { urls.append(url); }
};

class ShellOpenTest : public ::testing::Test {
protected:
    static inline const QStringList kSchemes = {QStringLiteral("file"), QStringLiteral("http"),
                                                QStringLiteral("https"), QStringLiteral("mailto")};

    void SetUp() override
    {
        // notes.txt is created empty in the temporary folder, so opening it by path finds a real
        // file.
        ASSERT_TRUE(folder.isValid());
        QFile document(folder.filePath(QStringLiteral("notes.txt")));
        ASSERT_TRUE(document.open(QIODevice::WriteOnly));
        // Each of the four schemes is routed to recorder.open, so no desktop program starts.
        for (const QString& scheme : kSchemes)
            QDesktopServices::setUrlHandler(scheme, &recorder, "open");
    }

    void TearDown() override
    {
        // Unregistering keeps Qt from calling a recorder destroyed with the fixture.
        for (const QString& scheme : kSchemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }

    // Fixes the show command at 1 and the owner at 0 and passes an empty second argument, so only
    // target, directory and verb vary.
    std::int32_t open(const QString& target, const QString& directory = {},
                      const QString& verb = QStringLiteral("open"))
    {
        const std::int32_t showNormal = 1;
        const std::int32_t noOwner = 0;
        return ShellOpen(target, QString(), showNormal, directory, verb, noOwner);
    }

    QTemporaryDir folder;
    UrlRecorder recorder;
};

struct Address {
    const char* target;
    const char* opened;
};

void PrintTo(const Address& a, std::ostream* out) { *out << '"' << a.target << '"'; }

class ShellOpenAddress : public ShellOpenTest, public ::testing::WithParamInterface<Address> {};

TEST_P(ShellOpenAddress, GoesToTheDesktopHandler)
{
    EXPECT_GT(open(QString::fromUtf8(GetParam().target)), 32);
    EXPECT_EQ(recorder.urls, QList<QUrl>{QUrl(QString::fromUtf8(GetParam().opened))});
}

INSTANTIATE_TEST_SUITE_P(Addresses, ShellOpenAddress,
                         ::testing::Values(Address{"https://example.com/a?b=1", "https://example.com/a?b=1"},
                                           Address{"  http://example.com/  ", "http://example.com/"},
                                           Address{"mailto:someone@example.com", "mailto:someone@example.com"},
                                           Address{"www.example.com", "http://www.example.com"}), testnames::PlainTestName());

TEST_F(ShellOpenTest, OpensAnExistingDocument)
{
    const QString path = folder.filePath(QStringLiteral("notes.txt"));
    EXPECT_GT(open(path), 32);
    // A relative name is resolved against the given directory, which gives the same file URL as
    // the full path.
    EXPECT_GT(open(QStringLiteral("notes.txt"), folder.path()), 32);
    // "explore" on a folder opens the folder itself.
    EXPECT_GT(open(folder.path(), QString(), QStringLiteral("explore")), 32);
    EXPECT_EQ(recorder.urls, (QList<QUrl>{QUrl::fromLocalFile(path), QUrl::fromLocalFile(path),
                                          QUrl::fromLocalFile(folder.path())}));
}

class ShellOpenMissing : public ShellOpenTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ShellOpenMissing, IsFileNotFoundAndOpensNothing)
{
    // Empty and blank-only targets, missing absolute and relative paths, and a file URL to a
    // missing file all give FileNotFound.
    EXPECT_EQ(open(QString::fromUtf8(GetParam()), folder.path()), ShellResult::FileNotFound);
    EXPECT_TRUE(recorder.urls.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Targets, ShellOpenMissing,
                         ::testing::Values("", "   ", "/no/such/file.txt", "no-such-notes.txt",
                                           "file:///no/such/file.txt"), testnames::PlainTestName());

TEST_F(ShellOpenTest, AnUnknownVerbHasNoAssociation)
{
    EXPECT_EQ(open(QStringLiteral("https://example.com"), QString(), QStringLiteral("print")),
              ShellResult::NoAssociation);
    // The verb is matched without regard to case, and an empty verb works like "open".
    EXPECT_GT(open(QStringLiteral("https://example.com"), QString(), QStringLiteral("OPEN")), 32);
    EXPECT_GT(open(QStringLiteral("https://example.com"), QString(), QString()), 32);
    // Only the two accepted calls reached the handler.
    EXPECT_EQ(recorder.urls.size(), 2);
}

TEST(GetWindowProcessId, OwnWindowsBelongToThisProcess)
{
    QWidget widget;
    // Once shown, the widget has a native window, and winId passes that window's id.
    widget.show();
    EXPECT_EQ(GetWindowProcessId(widget.winId()), ::getpid());
}

TEST(GetWindowProcessId, UnknownWindowsGiveZero)
{
    EXPECT_EQ(GetWindowProcessId(0), 0);
    // Neither 0 nor 1 << 40, which is past the 32-bit range of an X window id, names a known
    // window, so both give 0.
    EXPECT_EQ(GetWindowProcessId(std::uintptr_t(1) << 40), 0);
}

TEST(GetWindowProcessId, ReadsThePidOfAnotherClientsWindow)
{
    X11TestDisplay display;
    if (!display.isOpen())
        GTEST_SKIP() << "needs an X display";
    const std::uint32_t withPid = display.createWindow();
    const std::uint32_t withoutPid = display.createWindow();
    // Only one window gets a pid, 4242; the other has none and reads as 0.
    display.setPid(withPid, 4242);
    // Makes sure the server has handled the property change before the lookup asks for it.
    display.sync();
    EXPECT_EQ(GetWindowProcessId(withPid), 4242);
    EXPECT_EQ(GetWindowProcessId(withoutPid), 0);
}

} // namespace

#include "ShellTest.moc"
