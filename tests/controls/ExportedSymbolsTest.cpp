// The public face of the in-process servers: the dynamic symbols that
// libtarvo and libquorrel define are their four entry points and the
// members, virtual tables and type information of their public classes,
// nothing of their inner workings.
#include "support/QtPrinters.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include <cxxabi.h>

namespace {

struct ServerLibrary {
    const char* name;
    const char* file;
    QStringList publicClasses;
};

void PrintTo(const ServerLibrary& library, std::ostream* out) { *out << library.name; }

const QStringList kEntryPoints{QStringLiteral("DllRegisterServer"), QStringLiteral("DllUnregisterServer"),
                               QStringLiteral("DllGetClassObject"), QStringLiteral("DllCanUnloadNow")};

// What the compiler emits for a class besides its members: the symbol names
// these prefixes lead are those of the class itself.
const QStringList kClassDataPrefixes{
    QStringLiteral("typeinfo for "),      QStringLiteral("typeinfo name for "),
    QStringLiteral("vtable for "),        QStringLiteral("construction vtable for "),
    QStringLiteral("VTT for "),           QStringLiteral("non-virtual thunk to "),
    QStringLiteral("virtual thunk to "),
};

// Markers the linker defines in every shared library.
const QStringList kLinkerMarkers{QStringLiteral("_edata"), QStringLiteral("_end"), QStringLiteral("__bss_start")};

QString withoutClassDataPrefix(QString symbol)
{
    for (const QString& prefix : kClassDataPrefixes) {
        if (symbol.startsWith(prefix))
            return symbol.mid(prefix.size());
    }
    return symbol;
}

bool isPublic(const QString& symbol, const QStringList& publicClasses)
{
    if (kEntryPoints.contains(symbol) || kLinkerMarkers.contains(symbol))
        return true;
    const QString name = withoutClassDataPrefix(symbol);
    // The standard library's headers give everything in namespace std default
    // visibility; what a library instantiates of it (shared-pointer control
    // blocks and their type information) is exported with it.
    if (name.startsWith(QLatin1String("std::")))
        return true;
    for (const QString& className : publicClasses) {
        if (name == className || name.startsWith(className + QStringLiteral("::")))
            return true;
    }
    return false;
}

QString demangled(const QString& symbol)
{
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(symbol.toLatin1().constData(), nullptr, nullptr, &status), &std::free);
    return status == 0 && name ? QString::fromLatin1(name.get()) : symbol;
}

// The demangled names of the defined dynamic symbols of the file.
QStringList definedDynamicSymbols(const QString& file)
{
    QProcess nm;
    nm.start(QStringLiteral(NM_PROGRAM),
             {QStringLiteral("-D"), QStringLiteral("--defined-only"), QStringLiteral("--format=posix"), file});
    EXPECT_TRUE(nm.waitForFinished(60000));
    EXPECT_EQ(nm.exitCode(), 0) << nm.readAllStandardError().toStdString();
    QStringList symbols;
    // "<name> <type> <value> [<size>]", the name still mangled.
    for (const QString& line : QString::fromLatin1(nm.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
        symbols << demangled(line.section(u' ', 0, 0));
    return symbols;
}

class ExportedSymbolsTest : public ::testing::TestWithParam<ServerLibrary> {};

TEST_P(ExportedSymbolsTest, AreTheEntryPointsAndThePublicClassesOnly)
{
    const ServerLibrary& library = GetParam();
    const QStringList symbols = definedDynamicSymbols(QString::fromLocal8Bit(library.file));
    ASSERT_FALSE(symbols.isEmpty());

    QStringList internal;
    for (const QString& symbol : symbols) {
        if (!isPublic(symbol, library.publicClasses))
            internal << symbol;
    }
    EXPECT_EQ(internal, QStringList()) << "exported although not public";

    for (const QString& entryPoint : kEntryPoints)
        EXPECT_TRUE(symbols.contains(entryPoint)) << entryPoint.toStdString();
    for (const QString& className : library.publicClasses) {
        EXPECT_TRUE(symbols.contains(QStringLiteral("typeinfo for ") + className)) << className.toStdString();
        EXPECT_TRUE(symbols.contains(QStringLiteral("vtable for ") + className)) << className.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Servers, ExportedSymbolsTest,
    ::testing::Values(
        ServerLibrary{"Tarvo", TARVO_LIBRARY_FILE,
                      {QStringLiteral("tarvo::XShpLabel"), QStringLiteral("tarvo::XGlowLabel")}},
        ServerLibrary{"Quorrel", QUORREL_LIBRARY_FILE,
                      {QStringLiteral("quorrel::COrlaAboutDlg"), QStringLiteral("quorrel::GMisc")}}),
    [](const ::testing::TestParamInfo<ServerLibrary>& info) { return std::string(info.param.name); });

} // namespace
