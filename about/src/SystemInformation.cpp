#include "SystemInformation.h"

#include "quorrel/TypeLibrary.h"

#include "core/CodePage.h"
#include "ui/Dialogs.h"

#include <QFileInfo>
#include <QProcess>

#include <array>
#include <exception>
#include <filesystem>

namespace quorrel {
namespace {

using namespace sysapi;

// Query, set value, create subkey, enumerate, notify, create link, read control.
constexpr DWORD kKeyAccess = 0x2003F;
constexpr DWORD kValueBufferSize = 1024;

const char* const kMsInfoKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
const char* const kMsInfoPathValue = "PATH";
const char* const kToolsLocationKey = "SOFTWARE\\Microsoft\\Shared Tools Location";
const char* const kToolsLocationValue = "MSINFO";
const char* const kMsInfoProgram = "\\MSINFO32.EXE";

// A normal file: it exists, is a regular file and is not hidden (on Linux,
// a name that starts with a dot).
bool isNormalFile(const QString& path)
{
    std::error_code error;
    const std::filesystem::path file(path.toStdString());
    if (!std::filesystem::is_regular_file(file, error))
        return false;
    return !file.filename().string().starts_with('.');
}

// A program named by its full path: a relative name is looked for on the
// search path, never in whatever folder the host runs in.
bool isExecutableFile(const QString& path)
{
    const QFileInfo file(path);
    return file.isAbsolute() && file.isFile() && file.isExecutable();
}

// Runs one program, with the arguments given, in a process of its own.
bool startProgram(const QString& program, const QStringList& arguments = {})
{
    return !program.isEmpty() && QProcess::startDetached(program, arguments);
}

// Reads the PATH value as the command line it is meant to be:
// - a value that names an executable file (by its full path) as a whole is that program, blanks
//   included, with no arguments;
// - a value that starts with a quote is a command line: a quoted program and
//   its arguments;
// - otherwise the longest part before a blank that names an executable file
//   is the program and the rest its arguments, so an unquoted path that holds
//   a blank still runs the program it names (longest first: "/opt/my tools/x"
//   never runs a "/opt/my" that happens to exist);
// - failing all these the value is split into words, and the first word is
//   looked for on the search path.
bool startCommandLine(const QString& commandLine)
{
    const QString line = commandLine.trimmed();
    if (isExecutableFile(line))
        return startProgram(line);
    if (!line.startsWith(u'"')) {
        for (qsizetype blank = line.lastIndexOf(u' '); blank > 0; blank = line.lastIndexOf(u' ', blank - 1)) {
            const QString program = line.left(blank);
            if (isExecutableFile(program))
                return startProgram(program, QProcess::splitCommand(line.mid(blank + 1)));
        }
    }
    QStringList words = QProcess::splitCommand(line);
    if (words.isEmpty())
        return false;
    const QString program = words.takeFirst();
    return startProgram(program, words);
}

bool tryStartSysInfo()
{
    QString commandLine;
    if (GetKeyValue(HKEY_LOCAL_MACHINE, QString::fromLatin1(kMsInfoKey), QString::fromLatin1(kMsInfoPathValue),
                    commandLine))
        return startCommandLine(commandLine);
    QString folder;
    if (GetKeyValue(HKEY_LOCAL_MACHINE, QString::fromLatin1(kToolsLocationKey),
                    QString::fromLatin1(kToolsLocationValue), folder)) {
        const QString program = folder + QString::fromLatin1(kMsInfoProgram);
        if (isNormalFile(program))
            return startProgram(program);
    }
    return false;
}

} // namespace

void StartSysInfo(QWidget* owner)
{
    bool started = false;
    try {
        started = tryStartSysInfo();
    } catch (const std::exception&) {
        started = false;
    }
    if (!started)
        ui::messageBox(QString::fromLatin1(kLibraryTitle), QStringLiteral("System Information Is Unavailable At This Time"),
                       ui::MessageIcon::None, ui::MessageButtons::OK, owner);
}

bool GetKeyValue(const HKEY& KeyRoot, const QString& KeyName, const QString& SubKeyRef, QString& KeyVal)
{
    HKEY hKey = 0;
    const QByteArray keyName = toAnsi(KeyName);
    if (RegOpenKeyExA(KeyRoot, keyName.constData(), 0, kKeyAccess, &hKey) != ERROR_SUCCESS) {
        KeyVal.clear();
        RegCloseKey(hKey);
        return false;
    }

    std::array<std::uint8_t, kValueBufferSize> buffer{};
    DWORD size = kValueBufferSize;
    DWORD type = REG_NONE;
    const QByteArray valueName = toAnsi(SubKeyRef);
    if (RegQueryValueExA(hKey, valueName.constData(), nullptr, &type, buffer.data(), &size) != ERROR_SUCCESS) {
        KeyVal.clear();
        RegCloseKey(hKey);
        return false;
    }

    if (type == REG_SZ) {
        // A text's reported size counts its terminating character 0.
        DWORD kept = size;
        if (kept > 0 && buffer[kept - 1] == 0)
            --kept;
        KeyVal = fromAnsi(QByteArray(reinterpret_cast<const char*>(buffer.data()), static_cast<qsizetype>(kept)));
    } else if (type == REG_DWORD) {
        // The bytes from the most significant to the least, two digits each,
        // so that the text reads as the number's hexadecimal form.
        QString digits;
        for (DWORD i = size; i > 0; --i)
            digits += QStringLiteral("%1").arg(buffer[i - 1], 2, 16, QLatin1Char('0')).toUpper();
        KeyVal = QStringLiteral("&h") + KeyVal + digits;
    }

    RegCloseKey(hKey);
    return true;
}

} // namespace quorrel
