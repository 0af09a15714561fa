// The window's icon as the desktop entry shows it: the icon theme's
// org.vexlo.Vexlo where the theme has it, the built-in padlock otherwise.
// Each case makes an icon theme folder of its own and looks only there.
#include "AppInfo.h"
#include "frmMain.h"
#include "frmMainWindow.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The theme the test builds and selects; its folder lives under the temporary directory.
const QString kThemeName = QStringLiteral("vexlo-test");
// The centre colour that only the test's theme icon has, so the middle pixel tells which icon was
// drawn.
const QColor kThemeColour(0x12, 0x80, 0x3c);

class WindowIconTest : public ::testing::Test {
protected:
    // Writes a minimal index.theme with one fixed 48-pixel application folder, then makes the
    // temporary directory the only search path and clears the fallback paths, so no system theme
    // can supply an icon.
    void SetUp() override
    {
        ASSERT_TRUE(themes.isValid());
        ASSERT_TRUE(writeFile(QStringLiteral("index.theme"),
                              "[Icon Theme]\nName=Vexlo test\nDirectories=48x48/apps\n\n"
                              "[48x48/apps]\nSize=48\nContext=Applications\nType=Fixed\n"));
        QIcon::setThemeSearchPaths({themes.path()});
        QIcon::setFallbackSearchPaths({});
        QIcon::setThemeName(kThemeName);
    }
    // Puts back the process-wide QIcon settings saved when the fixture was built, since they
    // outlive each test.
    void TearDown() override
    {
        QIcon::setThemeName(previousTheme);
        QIcon::setThemeSearchPaths(previousSearchPaths);
        QIcon::setFallbackSearchPaths(previousFallbackPaths);
    }

    // Paths are relative to the theme's own folder; missing directories are made first.
    bool writeFile(const QString& relativePath, const QByteArray& bytes) const
    {
        const QString path = QDir(themes.path()).filePath(kThemeName + QLatin1Char('/') + relativePath);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    // A plain green square as the theme's icon, named `name`.
    bool addThemeIcon(const QString& name) const
    {
        QImage picture(48, 48, QImage::Format_ARGB32);
        picture.fill(kThemeColour);
        const QString path = QDir(themes.path()).filePath(kThemeName + QStringLiteral("/48x48/apps/") + name + QStringLiteral(".png"));
        QDir().mkpath(QFileInfo(path).path());
        return picture.save(path);
    }

    // Renders the icon at the given size and samples its middle pixel.
    static QColor centreColour(const QIcon& icon, int size)
    {
        const QImage image = icon.pixmap(size, size).toImage();
        return image.pixelColor(image.width() / 2, image.height() / 2);
    }

    QTemporaryDir themes;
    // Captured at construction, before SetUp changes the settings.
    const QString previousTheme = QIcon::themeName();
    const QStringList previousSearchPaths = QIcon::themeSearchPaths();
    const QStringList previousFallbackPaths = QIcon::fallbackSearchPaths();
};

TEST_F(WindowIconTest, ComesFromTheThemeThatHasIt)
{
    ASSERT_TRUE(addThemeIcon(QStringLiteral("org.vexlo.Vexlo")));
    frmMain form;
    const QIcon icon = form.window().windowIcon();
    EXPECT_EQ(icon.name(), QStringLiteral("org.vexlo.Vexlo"));
    EXPECT_EQ(centreColour(icon, 48), kThemeColour);
    // programIcon() must follow the theme as well, not only the window.
    EXPECT_EQ(centreColour(programIcon(), 48), kThemeColour);
}

TEST_F(WindowIconTest, IsTheBuiltInPadlockWhereTheThemeHasNone)
{
    // The theme holds other icons, but not the program's.
    ASSERT_TRUE(addThemeIcon(QStringLiteral("org.example.Other")));
    frmMain form;
    const QIcon icon = form.window().windowIcon();
    EXPECT_TRUE(icon.name().isEmpty()) << icon.name().toStdString();
    // The built-in icon offers exactly these two sizes, in this order.
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{QSize(32, 32), QSize(16, 16)}));
    EXPECT_EQ(icon.pixmap(32, 32).toImage(), builtInProgramIcon().pixmap(32, 32).toImage());
    EXPECT_NE(centreColour(icon, 32), kThemeColour);
}

TEST_F(WindowIconTest, IsTheBuiltInPadlockWithoutAnyTheme)
{
    // A folder that does not exist, so the theme named in SetUp cannot be found at all.
    QIcon::setThemeSearchPaths({QDir(themes.path()).filePath(QStringLiteral("nowhere"))});
    frmMain form;
    EXPECT_EQ(form.window().windowIcon().availableSizes(), (QList<QSize>{QSize(32, 32), QSize(16, 16)}));
}

} // namespace
