// Quorrel in a host that registered no fonts of its own: the host starts
// its application and draws with the faces it has, then loads Quorrel from
// the hive; the about box still shows Tahoma. Run with
// --load-before-application, the host loads the library before it makes its
// application, as a program that links it does.
#include "AboutDialogWatcher.h"
#include "AboutTestSupport.h"

#include "automation/ClassRegistry.h"
#include "automation/StdPicture.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLibrary>
#include <QStyle>

#include <gtest/gtest.h>

#include <cstdio>
#include <string_view>

using automation::ClassRegistry;
using automation::MemberKind;
using automation::Variant;

namespace {

const char* const kTahomaFile = "/usr/share/wine/fonts/tahoma.ttf";

using QuorrelFontsTest = RegisterToolTest;

TEST_F(QuorrelFontsTest, TheAboutBoxShowsTahomaInAHostThatDidNotRegisterIt)
{
    if (!QFile::exists(QString::fromLatin1(kTahomaFile)))
        GTEST_SKIP() << "fonts-wine is not installed: no Tahoma to show";
    if (QFontDatabase::families().contains(QStringLiteral("Tahoma")))
        GTEST_SKIP() << "the system's font configuration has Tahoma already";

    ASSERT_EQ(runRegisterTool(), 0);
    const automation::ObjectRef box = ClassRegistry::instance().createObject(QStringLiteral("Quorrel.COrlaAboutDlg"));
    ASSERT_TRUE(box);
    box->putProperty(QStringLiteral("Picture"),
                     automation::ObjectRef(automation::StdPicture::fromIcon(
                         QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton))));
    QString family;
    AboutDialogWatcher watcher([&](QDialog& dialog) {
        family = QFontInfo(dialog.findChild<QLabel*>(QStringLiteral("lblProductName"))->font()).family();
    });
    std::vector<Variant> args{automation::ObjectRef()};
    box->invoke(QStringLiteral("Show"), MemberKind::Method, args);
    EXPECT_TRUE(watcher.wasShown());
    EXPECT_EQ(family, QStringLiteral("Tahoma"));
}

} // namespace

// The host: an application on the offscreen platform, with no font set-up.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Loaded here, the library stays loaded; the hive later finds it so.
    QLibrary early(QStringLiteral(QUORREL_LIBRARY_FILE));
    if (argc > 1 && std::string_view(argv[1]) == "--load-before-application") {
        if (!early.load()) {
            std::fprintf(stderr, "%s\n", qPrintable(early.errorString()));
            return 1;
        }
        argv[1] = argv[0];
        --argc;
        ++argv;
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
