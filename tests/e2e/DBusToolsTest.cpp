// The automation object as the desktop's D-Bus tools see it: qdbus writes
// and reads its properties from command-line text, busctl shows how each
// property announces its changes.
#include "VexloProcessTest.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>

namespace {

using DBusToolsTest = VexloProcessTest;

const QString kQdbus = QStringLiteral("/usr/lib/qt6/bin/qdbus");
const QString kBusctl = QStringLiteral("/usr/bin/busctl");
const QString kMainInterface = QStringLiteral("Vexlo._Application");

struct ToolRun {
    int exitCode = -1;
    QString output; // standard output, trimmed
    QString errors;
};

ToolRun run(const QProcessEnvironment& environment, const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    ToolRun result;
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    result.errors = QString::fromUtf8(process.readAllStandardError());
    return result;
}

std::ostream& operator<<(std::ostream& out, const ToolRun& run)
{
    return out << "exit " << run.exitCode << ", output: " << run.output.toStdString()
               << ", errors: " << run.errors.toStdString();
}

class QdbusTest : public DBusToolsTest {
protected:
    // qdbus SERVICE PATH INTERFACE.PROPERTY [VALUE]: a read, or with a value
    // a write, which qdbus sends as text whatever the property's type.
    ToolRun qdbus(const char* property, const QStringList& value = {}) const
    {
        return run(environment(), kQdbus,
                   QStringList{QString::fromLatin1(kService), QString::fromLatin1(kObjectPath),
                               kMainInterface + u'.' + QString::fromLatin1(property)}
                       + value);
    }
};

TEST_F(QdbusTest, SetsEveryWritablePropertyAndRefusesBadValues)
{
    if (!QFileInfo(kQdbus).isExecutable())
        GTEST_SKIP() << kQdbus.toStdString() << " is missing (package qdbus-qt6)";
    ASSERT_TRUE(startVexlo());
    {
        // Each qdbus run is a client of its own that leaves at once; this one
        // holds the object, so that a hidden window stays hidden.
        QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService),
                                                           QString::fromLatin1(kObjectPath),
                                                           QStringLiteral("org.freedesktop.DBus.Properties"),
                                                           QStringLiteral("Get"));
        call << kMainInterface << QStringLiteral("AllowUI");
        const QDBusMessage reply = bus().connection(QStringLiteral("holder")).call(call);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }
    struct Row {
        const char* property;
        const char* written;
        const char* read;
    };
    const Row rows[] = {
        {"PassLength", "14", "14"},
        {"PassLength", "-12", "12"},
        {"Seed", "7", "7"},
        {"Seed", "-5", "-1"},
        {"NonPrintableChars", "true", "true"},
        {"NonPrintableChars", "0", "false"},
        {"SymbolChars", "True", "true"},
        {"AllowUI", "false", "true"},
        {"MemoryName", "Mail client", "Mail client"},
        {"Visible", "false", "false"},
        {"Visible", "true", "true"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.property) + " " + row.written);
        const ToolRun written = qdbus(row.property, {QString::fromLatin1(row.written)});
        ASSERT_EQ(written.exitCode, 0) << written;
        const ToolRun read = qdbus(row.property);
        ASSERT_EQ(read.exitCode, 0) << read;
        EXPECT_EQ(read.output, QString::fromLatin1(row.read)) << read;
    }

    // qdbus reports a refused write as a member it cannot find; the
    // program's own error (13, 6) is what a typed client sees.
    const Row refused[] = {
        {"PassLength", "abc", "12"},
        {"PassLength", "99999", "12"},
        {"SymbolChars", "maybe", "true"},
    };
    for (const Row& row : refused) {
        SCOPED_TRACE(std::string(row.property) + " " + row.written);
        const ToolRun written = qdbus(row.property, {QString::fromLatin1(row.written)});
        EXPECT_NE(written.exitCode, 0) << written;
        const ToolRun read = qdbus(row.property);
        EXPECT_EQ(read.output, QString::fromLatin1(row.read)) << read;
    }
}

// busctl marks each property by the EmitsChangedSignal annotation of the
// object's description.
TEST_F(DBusToolsTest, BusctlShowsHowEachPropertyAnnouncesItsChanges)
{
    if (!QFileInfo(kBusctl).isExecutable())
        GTEST_SKIP() << kBusctl.toStdString() << " is missing (package systemd)";
    ASSERT_TRUE(startVexlo());
    const ToolRun introspection =
        run(environment(), kBusctl,
            {QStringLiteral("--user"), QStringLiteral("--no-pager"), QStringLiteral("introspect"),
             QString::fromLatin1(kService), QString::fromLatin1(kObjectPath), kMainInterface});
    ASSERT_EQ(introspection.exitCode, 0) << introspection;

    // ".PassLength  property  n  10  emits-invalidation writable": the flags
    // are the words that end the line.
    static const QRegularExpression flagWord(QStringLiteral("^(const|emits-change|emits-invalidation|writable)$"));
    QMap<QString, QString> flags;
    for (const QString& line : introspection.output.split(u'\n')) {
        const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
        if (words.size() < 2 || words.at(1) != QLatin1String("property"))
            continue;
        QStringList ending;
        for (qsizetype i = words.size() - 1; i > 2 && flagWord.match(words.at(i)).hasMatch(); --i)
            ending.prepend(words.at(i));
        flags.insert(words.at(0).mid(1), ending.join(u' '));
    }
    const QMap<QString, QString> expected{
        {QStringLiteral("AllowUI"), QStringLiteral("const writable")},
        {QStringLiteral("ProcID"), QStringLiteral("const")},
        {QStringLiteral("MemoryName"), QStringLiteral("emits-change writable")},
        {QStringLiteral("PassLength"), QStringLiteral("emits-invalidation writable")},
        {QStringLiteral("Seed"), QStringLiteral("emits-invalidation writable")},
        {QStringLiteral("NonPrintableChars"), QStringLiteral("emits-change writable")},
        {QStringLiteral("SymbolChars"), QStringLiteral("emits-change writable")},
        {QStringLiteral("Visible"), QStringLiteral("emits-change writable")},
    };
    EXPECT_EQ(flags, expected) << introspection.output.toStdString();
}

} // namespace
