// The running window as the desktop shell matches it to the installed
// desktop entry: its X11 class (WM_CLASS, read with xprop) is the entry's
// StartupWMClass.
#include "VexloProcessTest.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace {

// A key of the desktop entry's [Desktop Entry] group; empty when it has none.
QString desktopEntryValue(const QString& path, const QString& key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1).trimmed();
    }
    return {};
}

// WM_CLASS as xprop prints it: the instance name and the class.
QStringList wmClass(const QProcessEnvironment& environment, quint64 window)
{
    QProcess xprop;
    xprop.setProcessEnvironment(environment);
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window), QStringLiteral("WM_CLASS")});
    if (!xprop.waitForFinished(10000) || xprop.exitCode() != 0)
        return {};
    // WM_CLASS(STRING) = "vexlo", "Vexlo"
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]*)\""));
    QStringList names;
    for (const QRegularExpressionMatch& match : quoted.globalMatch(QString::fromLatin1(xprop.readAllStandardOutput())))
        names.append(match.captured(1));
    return names;
}

} // namespace

class DesktopEntryTest : public VexloProcessTest {};

TEST_F(DesktopEntryTest, WindowClassIsTheEntrysStartupWMClass)
{
    const QString startupWMClass = desktopEntryValue(QStringLiteral(VEXLO_DESKTOP_ENTRY), QStringLiteral("StartupWMClass"));
    ASSERT_FALSE(startupWMClass.isEmpty()) << "no StartupWMClass in " << VEXLO_DESKTOP_ENTRY;
    ASSERT_TRUE(startVexlo());

    const QStringList names = wmClass(environment(), mainWindow());
    ASSERT_EQ(names.size(), 2) << names.join(QLatin1Char(',')).toStdString();
    // The instance comes from the program's file name, the class from the
    // application's name; the class is what the entry names.
    EXPECT_EQ(names[0], QStringLiteral("vexlo"));
    EXPECT_EQ(names[1], startupWMClass);
}
