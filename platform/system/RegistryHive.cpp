/*
 * Keeps a registry in memory, read from and written to a .reg text file, and answers
 * RegOpenKeyExA, RegQueryValueExA and RegCloseKey from it. Keys sit in a sorted map by lower-case
 * full path, so a key's subkeys follow it and are found by prefix. parse and toText convert
 * between text and keys, load decodes the file before parsing, save replaces the file whole, and
 * update locks the file, rereads it, applies a change and saves. Handles handed out by openKey are
 * counters mapped to paths, while the five root handles resolve by themselves. current() gives the
 * hive set with setCurrent, or else a built-in hive loaded once from builtInPath.
 */
#include "system/RegistryHive.h"

#include "core/CodePage.h"
#include "system/LibraryResources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringList>

#include <cstring>
#include <optional>

// The machine hive of the installation the build was configured for.
#ifndef VEXLO_INSTALLED_REGISTRY_HIVE
#define VEXLO_INSTALLED_REGISTRY_HIVE ""
#endif

namespace sysapi {
namespace {

// How long a registration waits for another one to finish with the hive.
constexpr int kLockWaitMilliseconds = 30000;

struct RootName {
    HKEY key;
    const char* name;
    const char* shortName;
};

// The five roots the hive knows; rootName and canonicalRoot reject any other, while keyAt falls
// back to HKEY_LOCAL_MACHINE.
constexpr RootName kRoots[] = {
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT", "HKCR"},
    {HKEY_CURRENT_USER, "HKEY_CURRENT_USER", "HKCU"},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE", "HKLM"},
    {HKEY_USERS, "HKEY_USERS", "HKU"},
    {HKEY_CURRENT_CONFIG, "HKEY_CURRENT_CONFIG", "HKCC"},
};

// Only root handles have a name here; a handle from openKey gives none.
std::optional<QString> rootName(HKEY key)
{
    for (const auto& root : kRoots) {
        if (root.key == key)
            return QString::fromLatin1(root.name);
    }
    return std::nullopt;
}

// Either form matches in any case, so "hklm" and "HKEY_Local_Machine" both give
// "HKEY_LOCAL_MACHINE".
std::optional<QString> canonicalRoot(const QString& name)
{
    for (const auto& root : kRoots) {
        if (name.compare(QLatin1String(root.name), Qt::CaseInsensitive) == 0
            || name.compare(QLatin1String(root.shortName), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(root.name);
    }
    return std::nullopt;
}

// Strips every leading and trailing backslash, so "\\a\\b\\" becomes "a\\b"; doubled backslashes
// inside stay.
QString trimmedPath(QString path)
{
    while (path.startsWith(u'\\'))
        path.remove(0, 1);
    while (path.endsWith(u'\\'))
        path.chop(1);
    return path;
}

// An empty or all-backslash child leaves the parent as it is, which is how an empty subkey names
// the parent itself.
QString joinPath(const QString& parent, const QString& child)
{
    const QString tail = trimmedPath(child);
    return tail.isEmpty() ? parent : parent + u'\\' + tail;
}

struct Value {
    QString name;
    DWORD type = REG_NONE;
    QString text;      // REG_SZ, REG_EXPAND_SZ
    QByteArray bytes;  // every other type, as stored; a text type written in hex form keeps its bytes here too
};

struct Key {
    QString path; // as first written, with the canonical root name
    std::map<QString, Value> values; // by lower-case name; "" is the default value
};

// Escapes backslashes and quotes with a backslash, so a"b is written as "a\"b"; readQuoted undoes
// this.
QString quoted(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (QChar c : text) {
        if (c == u'\\' || c == u'"')
            out += u'\\';
        out += c;
    }
    return out + u'"';
}

// Reads a quoted string starting at `pos` (at the opening quote); moves pos past it.
std::optional<QString> readQuoted(const QString& line, qsizetype& pos)
{
    // Fails unless pos is on a quote, so a bare name is not read as a name.
    if (pos >= line.size() || line.at(pos) != u'"')
        return std::nullopt;
    QString out;
    for (++pos; pos < line.size(); ++pos) {
        const QChar c = line.at(pos);
        // A backslash takes the next character literally, so \n gives "n", not a newline; a
        // backslash that ends the line is kept and the string stays open.
        if (c == u'\\' && pos + 1 < line.size()) {
            out += line.at(++pos);
        } else if (c == u'"') {
            ++pos;
            return out;
        } else {
            out += c;
        }
    }
    // Reaching the end without a closing quote is a failure, and pos is then left at the end of
    // the line.
    return std::nullopt;
}

// An empty list gives no bytes; an empty part, as in "1,,2" or a trailing comma, fails the whole
// list.
std::optional<QByteArray> parseHexBytes(const QString& list)
{
    QByteArray bytes;
    const QString compact = QString(list).remove(u' ').remove(u'\t');
    if (compact.isEmpty())
        return bytes;
    for (const QString& part : compact.split(u',')) {
        bool ok = false;
        const uint byte = part.toUInt(&ok, 16);
        // The size check rejects forms such as "0ff" that toUInt would accept as one byte.
        if (!ok || byte > 0xFF || part.size() > 2)
            return std::nullopt;
        bytes.append(static_cast<char>(byte));
    }
    return bytes;
}

// Whether the bytes of a text value in hex form are UTF-16LE: whole units
// ending in a zero unit, with no zero unit before it and at least one zero
// byte (the high byte of a Latin character). Code-page text has no zero byte
// before its end, so 61,62,00,00 is "ab" with one zero too many.
bool isUtf16Text(const QByteArray& bytes)
{
    // Odd lengths, and bytes not ending in 00,00, cannot be UTF-16 text.
    if (bytes.size() < 2 || bytes.size() % 2 != 0 || !bytes.endsWith(QByteArray(2, '\0')))
        return false;
    bool zeroByte = false;
    // The final unit is not examined. For 61,00,62,00,00,00 no earlier unit is zero and a zero
    // byte is seen, so the bytes are UTF-16 "ab".
    for (qsizetype i = 0; i + 2 < bytes.size(); i += 2) {
        const bool lowZero = bytes.at(i) == '\0';
        const bool highZero = bytes.at(i + 1) == '\0';
        if (lowZero && highZero)
            return false;
        zeroByte = zeroByte || lowZero || highZero;
    }
    return zeroByte;
}

// The text of a string value written in hex form. Registry editors write
// such values as UTF-16LE units ending in a zero unit; older ones, and people,
// write code-page bytes ending in a zero byte. The text ends at its first
// zero character.
QString textOfHexString(const QByteArray& bytes)
{
    QString text;
    if (isUtf16Text(bytes)) {
        // Each little-endian pair becomes one unit, the final zero unit included; the cut below
        // removes it.
        for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
            text += QChar(static_cast<char16_t>(static_cast<unsigned char>(bytes.at(i))
                                                | (static_cast<unsigned char>(bytes.at(i + 1)) << 8)));
    } else {
        text = fromAnsi(bytes);
    }
    // Drops the terminator and anything after it, so 61,00,62,00 as code-page bytes gives "a".
    const qsizetype zero = text.indexOf(QChar(u'\0'));
    return zero < 0 ? text : text.left(zero);
}

// Reads the text after "=": a quoted string, dword:, hex: or hex(type):; any other form fails.
std::optional<Value> parseValueData(const QString& data)
{
    Value value;
    if (data.startsWith(u'"')) {
        qsizetype pos = 0;
        auto text = readQuoted(data, pos);
        // Anything but spaces after the closing quote makes the value damaged.
        if (!text || !data.mid(pos).trimmed().isEmpty())
            return std::nullopt;
        value.type = REG_SZ;
        value.text = *text;
        return value;
    }
    if (data.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
        bool ok = false;
        // Up to eight hex digits, stored as four little-endian bytes, so dword:00000102 gives
        // 02,01,00,00.
        const QString digits = data.mid(6).trimmed();
        const uint number = digits.toUInt(&ok, 16);
        if (!ok || digits.size() > 8)
            return std::nullopt;
        value.type = REG_DWORD;
        for (int i = 0; i < 4; ++i)
            value.bytes.append(static_cast<char>((number >> (8 * i)) & 0xFF));
        return value;
    }
    if (data.startsWith(QLatin1String("hex"), Qt::CaseInsensitive)) {
        const qsizetype colon = data.indexOf(u':');
        if (colon < 0)
            return std::nullopt;
        const QString kind = data.left(colon);
        value.type = REG_BINARY;
        // "hex:" alone is REG_BINARY; "hex(7):" carries type number 7, written in hex. "hexa:" or
        // "hex():" fails.
        if (kind.size() > 3) {
            if (!kind.startsWith(QLatin1String("hex("), Qt::CaseInsensitive) || !kind.endsWith(u')'))
                return std::nullopt;
            bool ok = false;
            value.type = kind.mid(4, kind.size() - 5).toUInt(&ok, 16);
            if (!ok)
                return std::nullopt;
        }
        auto bytes = parseHexBytes(data.mid(colon + 1));
        if (!bytes)
            return std::nullopt;
        value.bytes = *bytes;
        // String types in hex form keep their bytes, which toText writes back, and also get
        // decoded text for stringValue and queryValue.
        if (value.type == REG_SZ || value.type == REG_EXPAND_SZ)
            value.text = textOfHexString(value.bytes);
        return value;
    }
    return std::nullopt;
}

// What queryValue hands out: string types as the code-page bytes of their text plus one zero byte,
// however they were read; other types as stored.
QByteArray valueBytes(const Value& value)
{
    if (value.type == REG_SZ || value.type == REG_EXPAND_SZ)
        return toAnsi(value.text) + QByteArray(1, '\0');
    return value.bytes;
}

} // namespace

// keys holds the data; openKeys holds only handles made by openKey that closeKey has not yet
// released.
struct RegistryHive::Impl {
    QString filePath;
    // Mutable so that the const save can report its failure.
    mutable QString lastError;
    // In sorted order every key below "p" follows "p\\" directly, which keyExists and
    // deleteKeyIfEmpty rely on.
    std::map<QString, Key> keys; // by lower-case full path
    std::map<HKEY, QString> openKeys; // handle -> lower-case full path
    // Counts up with each openKey and is never reused, so a closed handle stays invalid.
    HKEY nextHandle = 0x1000;

    // A key exists when stored or when any stored key lies below it, so a parent never written as
    // its own section still opens.
    bool keyExists(const QString& lowerPath) const
    {
        if (keys.count(lowerPath))
            return true;
        const QString prefix = lowerPath + u'\\';
        // The first key at or after "path\\" is below the path exactly when it starts with that
        // prefix; the backslash keeps "a\\bc" from counting as below "a\\b".
        const auto after = keys.lower_bound(prefix);
        return after != keys.end() && after->first.startsWith(prefix);
    }

    // Root handles stand for their own names; any other handle must come from openKey and not yet
    // be closed.
    std::optional<QString> pathOfHandle(HKEY handle) const
    {
        if (auto root = rootName(handle))
            return root->toLower();
        const auto it = openKeys.find(handle);
        if (it == openKeys.end())
            return std::nullopt;
        return it->second;
    }

    // Creates the key on first use; the spelling written first stays the one toText writes and
    // keyPaths lists.
    Key& keyAt(HKEY root, const QString& keyPath)
    {
        const QString full = joinPath(rootName(root).value_or(QStringLiteral("HKEY_LOCAL_MACHINE")), keyPath);
        Key& key = keys[full.toLower()];
        if (key.path.isEmpty())
            key.path = full;
        return key;
    }

    // Null for an unknown root, key or value; key paths and value names match in any case.
    const Value* findValue(HKEY root, const QString& keyPath, const QString& valueName) const
    {
        const auto rootText = rootName(root);
        if (!rootText)
            return nullptr;
        const auto key = keys.find(joinPath(*rootText, keyPath).toLower());
        if (key == keys.end())
            return nullptr;
        const auto value = key->second.values.find(valueName.toLower());
        return value == key->second.values.end() ? nullptr : &value->second;
    }
};

RegistryHive::RegistryHive() : d(std::make_unique<Impl>()) {}

RegistryHive::RegistryHive(QString filePath) : RegistryHive()
{
    d->filePath = std::move(filePath);
    // The constructor has no result: a failed load leaves an empty hive, with the reason in
    // lastError.
    load();
}

RegistryHive::~RegistryHive() = default;

namespace {
// Not owned; while null, current() uses the built-in hive.
RegistryHive* g_currentHive = nullptr;
}

namespace {
// The library's own file, found through this function's address: it is
// internal to the library, so no other library loaded into the process can
// stand in for it (an exported function could be interposed, and name the
// other library's file).
QString platformLibraryFile() { return libraryFileOf(reinterpret_cast<const void*>(&platformLibraryFile)); }
} // namespace

// A marker beside the library names the hive on its first line, relative to the library's folder;
// with no marker or an empty line, the configured installed hive is used.
QString RegistryHive::builtInPathBeside(const QString& libraryFile)
{
    const QDir folder = QFileInfo(libraryFile).absoluteDir();
    QFile marker(folder.filePath(QLatin1String(kBuildTreeMarker)));
    // The empty library path is tested first, so no marker is looked for in the working folder.
    if (libraryFile.isEmpty() || !marker.open(QIODevice::ReadOnly))
        return QStringLiteral(VEXLO_INSTALLED_REGISTRY_HIVE);
    const QString named = QString::fromUtf8(marker.readLine()).trimmed();
    if (named.isEmpty())
        return QStringLiteral(VEXLO_INSTALLED_REGISTRY_HIVE);
    // A marker line "../hive.reg" beside /b/lib/x.so gives /b/hive.reg.
    return QDir::cleanPath(folder.absoluteFilePath(named));
}

QString RegistryHive::builtInPath()
{
    // Worked out once per process; a marker changed later is not seen.
    static const QString path = builtInPathBeside(platformLibraryFile());
    return path;
}

RegistryHive& RegistryHive::current()
{
    if (g_currentHive)
        return *g_currentHive;
    // Loaded on first use only, and kept for the rest of the process.
    static RegistryHive builtIn(builtInPath());
    return builtIn;
}

// The pointer is kept without ownership; passing null returns current() to the built-in hive.
void RegistryHive::setCurrent(RegistryHive* hive) { g_currentHive = hive; }

QString RegistryHive::filePath() const { return d->filePath; }

// Starts empty; no file name or no file gives an empty hive and success. Any failure also leaves
// the hive empty, with lastError naming the file.
bool RegistryHive::load()
{
    d->keys.clear();
    d->lastError.clear();
    if (d->filePath.isEmpty())
        return true;
    QFile file(d->filePath);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        d->lastError = QStringLiteral("%1: %2").arg(d->filePath, file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    // The platform's registry editor exports UTF-16 with a byte-order mark.
    QStringDecoder decoder(QStringConverter::encodingForData(bytes).value_or(QStringConverter::Utf8));
    const QString text = decoder.decode(bytes);
    // Bytes invalid in the chosen encoding fail the load instead of being replaced.
    if (decoder.hasError()) {
        d->lastError = QStringLiteral("%1: not a text file in UTF-8 or UTF-16.").arg(d->filePath);
        return false;
    }
    if (!parse(text)) {
        // parse leaves only its own line-numbered reason, so the file path is put before it.
        d->lastError = QStringLiteral("%1: %2").arg(d->filePath, d->lastError);
        return false;
    }
    return true;
}

bool RegistryHive::save() const
{
    if (d->filePath.isEmpty()) {
        d->lastError = QStringLiteral("The hive has no file.");
        return false;
    }
    // The machine hive's folder may not exist before the first registration.
    QDir().mkpath(QFileInfo(d->filePath).absolutePath());
    // QSaveFile writes beside the file and replaces it only on commit, so a failed write leaves
    // the old file whole.
    QSaveFile file(d->filePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(toText().toUtf8()) < 0 || !file.commit()) {
        d->lastError = QStringLiteral("Cannot write %1: %2").arg(d->filePath, file.errorString());
        return false;
    }
    return true;
}

// A read-modify-write under a lock file beside the hive: the lock is held from before the reread
// until after the save, and released when the function returns.
bool RegistryHive::update(const std::function<void(RegistryHive&)>& change)
{
    if (d->filePath.isEmpty()) {
        d->lastError = QStringLiteral("The hive has no file.");
        return false;
    }
    QDir().mkpath(QFileInfo(d->filePath).absolutePath());
    QLockFile lock(d->filePath + QStringLiteral(".lock"));
    // Waits up to 30 seconds; LockFailedError means another holder kept the lock, other errors
    // mean the lock file could not be made.
    if (!lock.tryLock(kLockWaitMilliseconds)) {
        d->lastError = lock.error() == QLockFile::LockFailedError
                           ? QStringLiteral("%1 stays locked by another program.").arg(d->filePath)
                           : QStringLiteral("Cannot lock %1.").arg(d->filePath);
        return false;
    }
    // What others wrote since this hive was loaded is kept; a file that does
    // not read as a hive is left exactly as it is, and so is this hive.
    RegistryHive onFile(d->filePath);
    // The constructor already loaded the file but keeps no status; loading again gives one, and on
    // failure this hive's keys stay as they were.
    if (!onFile.load()) {
        d->lastError = onFile.d->lastError;
        return false;
    }
    // Only keys are taken over; handles opened on this hive keep their paths even when those keys
    // no longer exist.
    d->keys = std::move(onFile.d->keys);
    d->lastError.clear();
    // The change works on the keys just read, and the result is saved even if it changed nothing.
    change(*this);
    return save();
}

QString RegistryHive::lastError() const { return d->lastError; }

// Replaces the keys with those in the text; at the first bad statement the hive is emptied and
// lastError gives the line where that statement began.
bool RegistryHive::parse(const QString& text)
{
    d->keys.clear();
    d->lastError.clear();
    const auto fail = [this](int lineNumber, const QString& reason) {
        d->keys.clear();
        d->lastError = QStringLiteral("line %1: %2").arg(lineNumber).arg(reason);
        return false;
    };
    const QStringList lines = text.split(u'\n');
    Key* currentKey = nullptr;
    QString pending;
    int lineNumber = 0;
    int pendingSince = 0;
    for (QString line : lines) {
        ++lineNumber;
        line = line.trimmed();
        // A trailing backslash joins the trimmed line to the next, so "hex:01,\" then "02" gives
        // "hex:01,02"; key lines never continue.
        if (line.endsWith(u'\\') && !line.startsWith(u'[')) { // a continued hex list
            if (pending.isEmpty())
                pendingSince = lineNumber;
            pending += line.chopped(1);
            continue;
        }
        const int statementLine = pending.isEmpty() ? lineNumber : pendingSince;
        line = pending + line;
        pending.clear();
        // Blank lines, comments and the two known header lines are skipped, also after a
        // continuation has been joined.
        if (line.isEmpty() || line.startsWith(u';') || line == QLatin1String("REGEDIT4")
            || line.startsWith(QLatin1String("Windows Registry Editor")))
            continue;
        if (line.startsWith(u'[')) {
            if (!line.endsWith(u']'))
                return fail(statementLine, QStringLiteral("a key line without \"]\"."));
            QString path = trimmedPath(line.mid(1, line.size() - 2));
            // A removal deletes nothing already read; values after it, up to the next key, fail as
            // values outside any key.
            if (path.startsWith(u'-')) { // a key removal: nothing to keep
                currentKey = nullptr;
                continue;
            }
            const QString first = path.section(u'\\', 0, 0);
            const auto root = canonicalRoot(first);
            if (!root)
                return fail(statementLine, QStringLiteral("unknown root key \"%1\".").arg(first));
            // "[hkcu\Software]" is stored as "HKEY_CURRENT_USER\Software", under its lower-case
            // form.
            const QString full = joinPath(*root, path.section(u'\\', 1));
            // A key repeated later adds its values to the first one and keeps the first spelling.
            currentKey = &d->keys[full.toLower()];
            if (currentKey->path.isEmpty())
                currentKey->path = full;
            continue;
        }
        if (!currentKey)
            return fail(statementLine, QStringLiteral("a value outside any key, or text that is no value."));
        QString name;
        qsizetype pos = 0;
        // "@" is the default value, stored under the empty name.
        if (line.startsWith(u'@')) {
            pos = 1;
        } else {
            auto quotedName = readQuoted(line, pos);
            if (!quotedName)
                return fail(statementLine, QStringLiteral("a value name that is not a complete quoted string."));
            name = *quotedName;
        }
        if (pos >= line.size() || line.at(pos) != u'=')
            return fail(statementLine, QStringLiteral("\"=\" expected after the value name."));
        const QString data = line.mid(pos + 1).trimmed();
        // "name=-" removes only a value read earlier in this same text.
        if (data == QLatin1String("-")) {
            currentKey->values.erase(name.toLower());
            continue;
        }
        auto value = parseValueData(data);
        if (!value)
            return fail(statementLine, QStringLiteral("a value of unknown type or damaged data."));
        value->name = name;
        // A later value whose name matches in any case replaces the earlier one and takes its
        // spelling.
        currentKey->values[name.toLower()] = *value;
    }
    // A trailing backslash on the last line leaves a statement without an end.
    if (!pending.isEmpty())
        return fail(pendingSince, QStringLiteral("a hex list continued past the end of the file."));
    return true;
}

// Keys and values come out in map order, by lower-case path and name, not in the order they were
// read.
QString RegistryHive::toText() const
{
    QString out = QStringLiteral("Windows Registry Editor Version 5.00\n");
    for (const auto& [lower, key] : d->keys) {
        out += QStringLiteral("\n[%1]\n").arg(key.path);
        for (const auto& [lowerName, value] : key.values) {
            out += value.name.isEmpty() ? QStringLiteral("@") : quoted(value.name);
            out += u'=';
            // Only strings with no stored bytes are written quoted; a string read in hex form goes
            // back out as its original bytes.
            if (value.type == REG_SZ && value.bytes.isEmpty()) {
                out += quoted(value.text);
            } else if (value.type == REG_DWORD && value.bytes.size() == 4) {
                quint32 number = 0;
                for (int i = 3; i >= 0; --i)
                    number = (number << 8) | static_cast<unsigned char>(value.bytes.at(i));
                out += QStringLiteral("dword:%1").arg(number, 8, 16, QLatin1Char('0'));
            } else {
                // Every other type, and a DWORD without exactly four bytes, goes out as a one-line
                // hex list, the type number in hex inside hex(...).
                out += value.type == REG_BINARY ? QStringLiteral("hex:")
                                                : QStringLiteral("hex(%1):").arg(value.type, 0, 16);
                QStringList parts;
                for (char byte : value.bytes)
                    parts << QStringLiteral("%1").arg(static_cast<unsigned char>(byte), 2, 16, QLatin1Char('0'));
                out += parts.join(u',');
            }
            out += u'\n';
        }
    }
    return out;
}

// Opens parent\subKey, where parent is a root or an open handle; access rights are ignored. Each
// call makes a new handle, even for the same path, to be released with closeKey.
LONG RegistryHive::openKey(HKEY parent, const char* subKey, DWORD /*access*/, HKEY* result)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    const auto parentPath = d->pathOfHandle(parent);
    if (!parentPath)
        return ERROR_INVALID_HANDLE;
    // A null or empty subKey names the parent itself, which the check below accepts even when
    // nothing is stored there.
    const QString path = joinPath(*parentPath, fromAnsi(QByteArray(subKey ? subKey : ""))).toLower();
    if (!d->keyExists(path) && path != *parentPath)
        return ERROR_FILE_NOT_FOUND;
    const HKEY handle = d->nextHandle++;
    d->openKeys[handle] = path;
    *result = handle;
    return ERROR_SUCCESS;
}

// A null data pointer asks only for the size; a buffer too small gets ERROR_MORE_DATA with the
// size needed, and nothing is copied.
LONG RegistryHive::queryValue(HKEY key, const char* valueName, DWORD* type, std::uint8_t* data, DWORD* dataSize)
{
    const auto path = d->pathOfHandle(key);
    if (!path)
        return ERROR_INVALID_HANDLE;
    if (data && !dataSize)
        return ERROR_INVALID_PARAMETER;
    // A key that exists only through its subkeys has no values, so it gives ERROR_FILE_NOT_FOUND
    // here.
    const auto keyIt = d->keys.find(*path);
    if (keyIt == d->keys.end())
        return ERROR_FILE_NOT_FOUND;
    // A null or empty name asks for the default value.
    const QString name = fromAnsi(QByteArray(valueName ? valueName : "")).toLower();
    const auto valueIt = keyIt->second.values.find(name);
    if (valueIt == keyIt->second.values.end())
        return ERROR_FILE_NOT_FOUND;
    // For string types the size counts the terminating zero byte that valueBytes adds.
    const QByteArray bytes = valueBytes(valueIt->second);
    if (type)
        *type = valueIt->second.type;
    const auto size = static_cast<DWORD>(bytes.size());
    if (!data) {
        if (dataSize)
            *dataSize = size;
        return ERROR_SUCCESS;
    }
    if (*dataSize < size) {
        *dataSize = size;
        return ERROR_MORE_DATA;
    }
    std::memcpy(data, bytes.constData(), bytes.size());
    *dataSize = size;
    return ERROR_SUCCESS;
}

// Roots need no closing; an unknown or already closed handle gives ERROR_INVALID_HANDLE.
LONG RegistryHive::closeKey(HKEY key)
{
    if (rootName(key))
        return ERROR_SUCCESS;
    return d->openKeys.erase(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

// Creates the key if needed and replaces any value whose name matches in any case; no bytes are
// stored, so toText writes the value quoted.
void RegistryHive::setStringValue(HKEY root, const QString& keyPath, const QString& valueName, const QString& value)
{
    Value entry;
    entry.name = valueName;
    entry.type = REG_SZ;
    entry.text = value;
    d->keyAt(root, keyPath).values[valueName.toLower()] = entry;
}

// Stored as four little-endian bytes, as parse stores "dword:".
void RegistryHive::setDwordValue(HKEY root, const QString& keyPath, const QString& valueName, DWORD value)
{
    Value entry;
    entry.name = valueName;
    entry.type = REG_DWORD;
    for (int i = 0; i < 4; ++i)
        entry.bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    d->keyAt(root, keyPath).values[valueName.toLower()] = entry;
}

// Removes the key and every stored key below it; false for an unknown root or when nothing was
// stored under that path. Open handles to removed keys keep their paths.
bool RegistryHive::deleteKeyTree(HKEY root, const QString& keyPath)
{
    const auto rootText = rootName(root);
    if (!rootText)
        return false;
    const QString lower = joinPath(*rootText, keyPath).toLower();
    const QString prefix = lower + u'\\';
    bool removed = false;
    for (auto it = d->keys.begin(); it != d->keys.end();) {
        // The backslash prefix keeps "a\\bc" when "a\\b" is removed.
        if (it->first == lower || it->first.startsWith(prefix)) {
            it = d->keys.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    return removed;
}

// Makes an empty key that toText writes as a bare section; an existing key is left as it is.
void RegistryHive::createKey(HKEY root, const QString& keyPath) { d->keyAt(root, keyPath); }

// False for an unknown root, a missing key or a missing value.
bool RegistryHive::deleteValue(HKEY root, const QString& keyPath, const QString& valueName)
{
    const auto rootText = rootName(root);
    if (!rootText)
        return false;
    const auto key = d->keys.find(joinPath(*rootText, keyPath).toLower());
    return key != d->keys.end() && key->second.values.erase(valueName.toLower()) > 0;
}

// Removes only a stored key with no values and no stored key below it.
bool RegistryHive::deleteKeyIfEmpty(HKEY root, const QString& keyPath)
{
    const auto rootText = rootName(root);
    if (!rootText)
        return false;
    const QString lower = joinPath(*rootText, keyPath).toLower();
    const auto key = d->keys.find(lower);
    if (key == d->keys.end() || !key->second.values.empty())
        return false;
    const QString prefix = lower + u'\\';
    const auto below = d->keys.lower_bound(prefix);
    if (below != d->keys.end() && below->first.startsWith(prefix))
        return false;
    d->keys.erase(key);
    return true;
}

// First spellings, in lower-case path order.
QStringList RegistryHive::keyPaths() const
{
    QStringList paths;
    for (const auto& [lower, key] : d->keys)
        paths << key.path;
    return paths;
}

// Empty for an unknown root or a key that is not stored itself.
QStringList RegistryHive::valueNames(HKEY root, const QString& keyPath) const
{
    QStringList names;
    const auto rootText = rootName(root);
    if (!rootText)
        return names;
    const auto key = d->keys.find(joinPath(*rootText, keyPath).toLower());
    if (key == d->keys.end())
        return names;
    for (const auto& [lowerName, value] : key->second.values)
        names << value.name;
    return names;
}

// Empty and null when missing or not a string type; a stored empty string comes back non-null, so
// isNull tells the two apart.
QString RegistryHive::stringValue(HKEY root, const QString& keyPath, const QString& valueName) const
{
    const Value* value = d->findValue(root, keyPath, valueName);
    if (!value || (value->type != REG_SZ && value->type != REG_EXPAND_SZ))
        return {};
    return value->text.isNull() ? QStringLiteral("") : value->text;
}

// Each entry point serves whichever hive current() gives at the time of the call; options and
// reserved arguments are ignored.
LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD /*options*/, DWORD samDesired, HKEY* result)
{
    return RegistryHive::current().openKey(key, subKey, samDesired, result);
}

LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD* /*reserved*/, DWORD* type, std::uint8_t* data,
                      DWORD* dataSize)
{
    return RegistryHive::current().queryValue(key, valueName, type, data, dataSize);
}

LONG RegCloseKey(HKEY key) { return RegistryHive::current().closeKey(key); }

} // namespace sysapi
