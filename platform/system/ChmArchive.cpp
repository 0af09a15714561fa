/*
 * Reads a compiled help file by running a separate reader program on it and collecting the object
 * stream that program writes to standard output. That stream becomes a ChmArchive: objects keyed
 * by lower-cased path, a contents tree and an index parsed from the HTML sitemaps, and a default
 * topic and title taken from #SYSTEM. ReaderRun owns one run, bounded by a timer and a byte limit,
 * and delivers its result once through a queued call. The archive then answers object lookups,
 * page titles and whole-word searches. Small, tolerant HTML helpers serve the sitemaps, the titles
 * and the search: a tag parser, an entity decoder and a markup stripper.
 */
#include "ChmArchive.h"

#include "core/CodePage.h"
#include "system/ProgramFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTimer>
#include <QUrl>

#include <chm_lib.h>

#include <algorithm>
#include <optional>
#include <tuple>
#include <utility>

namespace sysapi {

namespace {

// The path-length value that ends the stream. parseObjectStream accepts it only when it is the
// last four bytes.
constexpr quint32 kEndOfStream = 0xFFFFFFFFu;
constexpr const char* kReaderProgram = "vexlo-chm-reader";
// Deeper <ul> nesting is clamped to this value, not rejected.
constexpr int kMaxSitemapDepth = 64;
// Caps both the entries kept and the params read per sitemap object; reaching it stops collecting.
constexpr std::size_t kMaxSitemapEntries = 100000;

// ------------------------------------------------------------ the reader

struct ReaderSettings {
    QString program; // empty: the one in the program's folder
    int timeoutMs = ChmArchive::kReadTimeoutMs;
};

// A function-local static shared by every run. setReaderProgram writes it, readerProgram reads the
// program at each launch, and each run reads timeoutMs when its process has started.
ReaderSettings& readerSettings()
{
    static ReaderSettings settings;
    return settings;
}

// Room for the objects and their record headers.
constexpr qint64 kStreamLimit = ChmArchive::kMaxTotalSize + 8LL * (ChmArchive::kMaxObjects + 1) * (CHM_MAX_PATHLEN + 8);

// One run of the reader program for one file. It lives as a child of the
// caller's context, so that the context going away stops it; it deletes
// itself once it has answered.
class ReaderRun : public QObject {
public:
    // The process and the timer both have this run as parent. Deleting the run, directly or with
    // its context, first kills the reader through ~ReaderRun's stopReader.
    ReaderRun(QString path, QObject* context, ChmArchive::ReadDone done)
        : QObject(context), m_path(std::move(path)), m_done(std::move(done)), m_process(new QProcess(this)),
          m_timer(this)
    {
        // What the reader says about a damaged file goes to our own error output.
        m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The reader gets an empty input, so it sees end of file instead of waiting for input.
        m_process->setStandardInputFile(QProcess::nullDevice());
        // The limit counts from the reader's start, not from the launch: on a
        // loaded machine starting a process alone can take a while.
        connect(m_process, &QProcess::started, this, [this] { m_timer.start(readerSettings().timeoutMs); });
        connect(m_process, &QProcess::readyReadStandardOutput, this, &ReaderRun::takeOutput);
        connect(m_process, &QProcess::finished, this, &ReaderRun::onFinished);
        connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            // Only these two errors end the run here. A crash also emits finished, which is then
            // ignored because answer() has already run. Other errors are left to the timer or to
            // finished.
            if (error == QProcess::FailedToStart || error == QProcess::Crashed)
                answer(std::nullopt);
        });
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this] { answer(std::nullopt); });
    }

    ~ReaderRun() override { stopReader(); }

    // Rejects a missing, unreadable, empty or oversized file without launching anything. The
    // answer is still queued, so done never runs inside read(). The absolute path is passed so the
    // reader does not depend on the working directory.
    void start()
    {
        const QFileInfo file(m_path);
        if (m_path.isEmpty() || !file.isFile() || !file.isReadable() || file.size() <= 0
            || file.size() > ChmArchive::kMaxFileSize) {
            answer(std::nullopt);
            return;
        }
        m_path = file.absoluteFilePath();
        m_process->start(ChmArchive::readerProgram(), {m_path}, QIODevice::ReadOnly);
    }

private:
    void takeOutput()
    {
        if (m_answered)
            return;
        m_stream += m_process->readAllStandardOutput();
        // Once the total output passes kStreamLimit, the run fails instead of buffering more.
        if (m_stream.size() > kStreamLimit)
            answer(std::nullopt);
    }

    void onFinished(int exitCode, QProcess::ExitStatus status)
    {
        if (m_answered)
            return;
        // Output may still be pending when finished arrives. Without draining it, the last
        // records, including the end marker, would be missing and parsing would fail.
        takeOutput();
        if (m_answered)
            return;
        // A crash or a nonzero exit code discards the output, even when the stream looks complete.
        if (status != QProcess::NormalExit || exitCode != 0) {
            answer(std::nullopt);
            return;
        }
        const std::optional<QHash<QString, QByteArray>> objects = parseObjectStream(m_stream);
        // Parsing and building the archive can each fail, and either failure answers with no
        // archive.
        answer(objects ? ChmArchive::fromObjects(*objects, m_path) : std::nullopt);
    }

    // Answers once, from an event of its own: the answer may delete the
    // context, and with it this object, which must not happen inside a
    // signal of the process.
    void answer(std::optional<ChmArchive> archive)
    {
        // The timeout, the process errors, the finish and an overflowing stream can each try to
        // answer; only the first of them counts.
        if (m_answered)
            return;
        m_answered = true;
        m_timer.stop();
        m_stream.clear();
        // Stopping the reader disconnects its signals from this run, so the kill cannot re-enter
        // answer() or onFinished().
        stopReader();
        m_archive = std::move(archive);
        // The lambda moves the members into locals and requests deleteLater before calling done.
        // done runs last and touches only locals, so it may delete the context, and with it this
        // run.
        QMetaObject::invokeMethod(this, [this] {
            ChmArchive::ReadDone done = std::move(m_done);
            std::optional<ChmArchive> archive = std::move(m_archive);
            deleteLater();
            if (done)
                done(std::move(archive));
        }, Qt::QueuedConnection);
    }

    void stopReader()
    {
        if (!m_process || m_process->state() == QProcess::NotRunning)
            return;
        // Disconnecting before the kill keeps the signals that the kill causes from reaching this
        // run.
        m_process->disconnect(this);
        m_process->kill();
        // Collected from the event loop once it has ended, without holding up
        // this thread: the process goes to a keeper that outlives this run
        // and is deleted when it is no longer running. It was killed, so
        // should the keeper go first, ~QProcess only collects it.
        QObject* keeper = QCoreApplication::instance();
        // A QObject's parent must live in its thread, so the application object becomes the parent
        // only when it shares the process's thread. Otherwise the process has no parent and relies
        // on the deleteLater below.
        m_process->setParent(keeper && keeper->thread() == m_process->thread() ? keeper : nullptr);
        QProcess* process = std::exchange(m_process, nullptr);
        // The process is its own connection context, so the connection goes away with it.
        connect(process, &QProcess::stateChanged, process, [process](QProcess::ProcessState state) {
            if (state == QProcess::NotRunning)
                process->deleteLater();
        });
    }

    QString m_path;
    ChmArchive::ReadDone m_done;
    QProcess* m_process; // a child; handed on once it is stopped
    QTimer m_timer;
    QByteArray m_stream;
    std::optional<ChmArchive> m_archive;
    // Set by the first answer(); later calls to answer(), takeOutput() and onFinished() return at
    // once.
    bool m_answered = false;
};

// Reads a little-endian 32-bit number with no bounds check, so callers must first make sure four
// bytes remain.
quint32 readNumber(const QByteArray& data, qsizetype offset)
{
    const auto byte = [&](qsizetype i) { return static_cast<quint32>(static_cast<unsigned char>(data[offset + i])); };
    return byte(0) | (byte(1) << 8) | (byte(2) << 16) | (byte(3) << 24);
}

quint16 readShort(const QByteArray& data, qsizetype offset)
{
    // Reads a little-endian 16-bit number; callers must first make sure two bytes remain.
    return static_cast<quint16>(static_cast<unsigned char>(data[offset])
                                | (static_cast<unsigned char>(data[offset + 1]) << 8));
}

// A text field of #SYSTEM: up to its first NUL, in the ANSI code page.
QString systemText(const QByteArray& data, qsizetype offset, qsizetype length)
{
    // A field padded with NULs ends at the first NUL, and surrounding whitespace is trimmed.
    QByteArray bytes = data.mid(offset, length);
    const qsizetype end = bytes.indexOf('\0');
    if (end >= 0)
        bytes.truncate(end);
    return fromAnsi(bytes).trimmed();
}

// ------------------------------------------------------------ sitemap

// The named characters of HTML 4 that pages use beyond the five of XML:
// Latin-1's from U+00A0 on, in order, then the common others.
const QHash<QString, char32_t>& namedCharacters()
{
    // Built once on first use. The Latin-1 names are numbered in sequence from 0xA0 in listed
    // order, so the list must stay complete and in order. For example, nbsp gets 0xA0, iexcl gets
    // 0xA1, and yuml, the 96th name, gets 0xFF.
    static const QHash<QString, char32_t> names = [] {
        QHash<QString, char32_t> table;
        const QString latin1 = QStringLiteral(
            "nbsp iexcl cent pound curren yen brvbar sect uml copy ordf laquo not shy reg macr deg plusmn "
            "sup2 sup3 acute micro para middot cedil sup1 ordm raquo frac14 frac12 frac34 iquest Agrave Aacute "
            "Acirc Atilde Auml Aring AElig Ccedil Egrave Eacute Ecirc Euml Igrave Iacute Icirc Iuml ETH Ntilde "
            "Ograve Oacute Ocirc Otilde Ouml times Oslash Ugrave Uacute Ucirc Uuml Yacute THORN szlig agrave "
            "aacute acirc atilde auml aring aelig ccedil egrave eacute ecirc euml igrave iacute icirc iuml "
            "eth ntilde ograve oacute ocirc otilde ouml divide oslash ugrave uacute ucirc uuml yacute thorn "
            "yuml");
        char32_t code = 0xA0;
        for (const QString& name : latin1.split(QLatin1Char(' ')))
            table.insert(name, code++);
        const std::pair<const char*, char32_t> others[] = {
            {"OElig", 0x152}, {"oelig", 0x153}, {"Scaron", 0x160}, {"scaron", 0x161}, {"Yuml", 0x178},
            {"fnof", 0x192}, {"circ", 0x2C6}, {"tilde", 0x2DC}, {"ensp", 0x2002}, {"emsp", 0x2003},
            {"thinsp", 0x2009}, {"zwnj", 0x200C}, {"zwj", 0x200D}, {"lrm", 0x200E}, {"rlm", 0x200F},
            {"ndash", 0x2013}, {"mdash", 0x2014}, {"lsquo", 0x2018}, {"rsquo", 0x2019}, {"sbquo", 0x201A},
            {"ldquo", 0x201C}, {"rdquo", 0x201D}, {"bdquo", 0x201E}, {"dagger", 0x2020}, {"Dagger", 0x2021},
            {"bull", 0x2022}, {"hellip", 0x2026}, {"permil", 0x2030}, {"prime", 0x2032}, {"Prime", 0x2033},
            {"lsaquo", 0x2039}, {"rsaquo", 0x203A}, {"euro", 0x20AC}, {"trade", 0x2122}, {"larr", 0x2190},
            {"uarr", 0x2191}, {"rarr", 0x2192}, {"darr", 0x2193}, {"harr", 0x2194}, {"lArr", 0x21D0},
            {"uArr", 0x21D1}, {"rArr", 0x21D2}, {"dArr", 0x21D3}, {"hArr", 0x21D4}, {"minus", 0x2212},
            {"infin", 0x221E}, {"ne", 0x2260}, {"le", 0x2264}, {"ge", 0x2265},
        };
        for (const auto& [name, value] : others)
            table.insert(QString::fromLatin1(name), value);
        return table;
    }();
    return names;
}

QString decodeEntities(const QString& text)
{
    // A text without "&" is returned as it is, with no copy made.
    if (!text.contains(QLatin1Char('&')))
        return text;
    QString result;
    result.reserve(text.size());
    // An entity's name is short: the ";" is looked for only that far, so
    // that a text of many "&" without one is still read in a single pass.
    constexpr qsizetype kLongestEntity = 10;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // length is the offset of the ";" within the next 11 characters, or -1 when there is none.
        // For example, in "&amp;x" it is 4, and the name becomes "amp".
        const qsizetype length =
            c == QLatin1Char('&') ? QStringView(text).mid(i, kLongestEntity + 1).indexOf(QLatin1Char(';')) : -1;
        if (length < 0) {
            result += c;
            continue;
        }
        const qsizetype end = i + length;
        const QString name = text.mid(i + 1, end - i - 1);
        char32_t code = 0;
        if (name == QLatin1String("amp"))
            code = '&';
        else if (name == QLatin1String("lt"))
            code = '<';
        else if (name == QLatin1String("gt"))
            code = '>';
        else if (name == QLatin1String("quot"))
            code = '"';
        else if (name == QLatin1String("apos"))
            code = '\'';
        else if (name.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            const uint value = name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive) ? name.mid(2).toUInt(&ok, 16)
                                                                                          : name.mid(1).toUInt(&ok, 10);
            // Zero, values past U+10FFFF and surrogate halves are refused. For example, "&#x41;"
            // gives "A", while "&#55296;" (0xD800) stays as written.
            if (ok && value > 0 && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF))
                code = value;
        } else {
            code = namedCharacters().value(name, 0);
        }
        // An unknown name or a refused number keeps its "&" as a literal character, and scanning
        // resumes with the next character, so an entity right after it is still decoded.
        if (code == 0) {
            result += c;
            continue;
        }
        // fromUcs4 yields a surrogate pair for a character above the basic plane. Setting i to the
        // ";" makes the loop's increment step past the whole entity.
        result += QString::fromUcs4(&code, 1);
        i = end;
    }
    return result;
}

struct Tag {
    QString name; // lower case; "/ul" for an end tag
    QHash<QString, QString> attributes; // lower-cased names
};

bool isSpace(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'); }

// Parses the tag that starts at text[start] == '<'; returns the index after it.
qsizetype parseTag(const QString& text, qsizetype start, Tag& tag)
{
    // A comment gives an empty name and skips to just after "-->", or to the end of the text when
    // it is unclosed, so callers match no tag for it. Otherwise the name runs up to whitespace or
    // ">", and a trailing "/" is dropped, so "<br/>" gives "br". Values may be double-quoted,
    // single-quoted or bare; an unclosed quote takes the rest of the text.
    const qsizetype size = text.size();
    qsizetype i = start + 1;
    if (text.mid(i, 3) == QLatin1String("!--")) {
        const qsizetype end = text.indexOf(QLatin1String("-->"), i + 3);
        tag.name.clear();
        return end < 0 ? size : end + 3;
    }
    qsizetype nameStart = i;
    while (i < size && !isSpace(text.at(i)) && text.at(i) != QLatin1Char('>'))
        ++i;
    tag.name = text.mid(nameStart, i - nameStart).toLower();
    if (tag.name.endsWith(QLatin1Char('/')))
        tag.name.chop(1);
    tag.attributes.clear();
    while (i < size) {
        // A "/" between attributes is skipped like whitespace, which covers self-closing forms
        // such as <param .../>.
        while (i < size && (isSpace(text.at(i)) || text.at(i) == QLatin1Char('/')))
            ++i;
        if (i >= size)
            break;
        if (text.at(i) == QLatin1Char('>'))
            return i + 1;
        const qsizetype keyStart = i;
        while (i < size && !isSpace(text.at(i)) && text.at(i) != QLatin1Char('=') && text.at(i) != QLatin1Char('>'))
            ++i;
        const QString key = text.mid(keyStart, i - keyStart).toLower();
        while (i < size && isSpace(text.at(i)))
            ++i;
        QString value;
        if (i < size && text.at(i) == QLatin1Char('=')) {
            ++i;
            while (i < size && isSpace(text.at(i)))
                ++i;
            if (i < size && (text.at(i) == QLatin1Char('"') || text.at(i) == QLatin1Char('\''))) {
                const QChar quote = text.at(i);
                const qsizetype end = text.indexOf(quote, i + 1);
                const qsizetype stop = end < 0 ? size : end;
                value = text.mid(i + 1, stop - i - 1);
                i = end < 0 ? size : end + 1;
            } else {
                const qsizetype valueStart = i;
                while (i < size && !isSpace(text.at(i)) && text.at(i) != QLatin1Char('>'))
                    ++i;
                value = text.mid(valueStart, i - valueStart);
            }
        }
        // A key without "=" is kept with an empty value. A repeated key replaces the earlier
        // value.
        if (!key.isEmpty())
            tag.attributes.insert(key, decodeEntities(value));
    }
    // A tag that never reaches ">" consumes the rest of the text.
    return size;
}

// A page's text: UTF-8 when the page says so, else the ANSI code page.
QString pageText(const QByteArray& html)
{
    // The charset is looked for only in the head, or in the first 1024 bytes when no lower-case
    // "</head>" is present. That part is lower-cased, so "CHARSET=UTF-8" matches as well.
    const qsizetype head = html.indexOf("</head>");
    const QByteArray start = html.left(head < 0 ? 1024 : head).toLower();
    if (start.contains("charset=utf-8") || start.contains("charset=\"utf-8\""))
        return QString::fromUtf8(html);
    return fromAnsi(html);
}

// The text of `text` without its markup; what <script> and <style> hold is
// left out too.
QString withoutMarkup(const QString& text)
{
    // Each tag becomes a space so that words on either side do not run together; for example,
    // "a<br>b" gives "a b". Entities are decoded only after the markup is gone, so an encoded
    // "&lt;" is never taken for a tag.
    QString result;
    result.reserve(text.size());
    qsizetype i = 0;
    Tag tag;
    while (i < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('<'), i);
        result += text.mid(i, (open < 0 ? text.size() : open) - i);
        if (open < 0)
            break;
        i = parseTag(text, open, tag);
        if (tag.name == QLatin1String("script") || tag.name == QLatin1String("style")) {
            // The skip stops at the closing tag, which the next pass then parses as an ordinary
            // tag. An unclosed script or style drops the rest of the page.
            const qsizetype close = text.indexOf(QLatin1String("</") + tag.name, i, Qt::CaseInsensitive);
            i = close < 0 ? text.size() : close;
        }
        result += QLatin1Char(' ');
    }
    return decodeEntities(result);
}

// The words of `text`: what lies between everything that is not a letter or
// a digit.
QStringList splitWords(const QString& text)
{
    QStringList words;
    qsizetype start = -1;
    // The loop runs one step past the end so that a word ending the text is still closed. For
    // example, "ab-c" gives "ab" and "c".
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool inWord = i < text.size() && text.at(i).isLetterOrNumber();
        if (inWord && start < 0) {
            start = i;
        } else if (!inWord && start >= 0) {
            words.append(text.mid(start, i - start));
            start = -1;
        }
    }
    return words;
}

bool isPage(const QString& path)
{
    return path.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive) || path.endsWith(QLatin1String(".html"), Qt::CaseInsensitive);
}

// The key of an object: its path as stored, "/" first, in lower case.
QString storageKey(const QString& path)
{
    // Trimming, backslashes, a missing leading slash and case are all normalized, so "Html\A.htm"
    // and "/html/a.htm" become one key.
    QString key = path.trimmed();
    key.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!key.startsWith(QLatin1Char('/')))
        key.prepend(QLatin1Char('/'));
    return key.toLower();
}

} // namespace

// ------------------------------------------------------------ parsers

std::optional<QHash<QString, QByteArray>> parseObjectStream(const QByteArray& stream)
{
    // Each record holds the path length (32-bit, little-endian), the UTF-8 path, the data length
    // (32-bit) and the data. The length 0xFFFFFFFF ends the stream and must be followed by
    // nothing. Any of these rejects the whole stream rather than returning part of it: a short
    // record, a zero or overlong path, an oversized object, or more than kMaxObjects objects. A
    // repeated path keeps its later data.
    QHash<QString, QByteArray> objects;
    qsizetype offset = 0;
    const qsizetype size = stream.size();
    while (true) {
        if (size - offset < 4)
            return std::nullopt;
        const quint32 pathLength = readNumber(stream, offset);
        offset += 4;
        if (pathLength == kEndOfStream)
            return offset == size ? std::optional(objects) : std::nullopt;
        // The size check covers the four bytes of data length after the path, so the readNumber
        // below stays in range.
        if (pathLength == 0 || pathLength > CHM_MAX_PATHLEN || size - offset < static_cast<qsizetype>(pathLength) + 4)
            return std::nullopt;
        const QString path = QString::fromUtf8(stream.constData() + offset, pathLength);
        offset += pathLength;
        const quint32 dataLength = readNumber(stream, offset);
        offset += 4;
        if (dataLength > ChmArchive::kMaxObjectSize || size - offset < static_cast<qsizetype>(dataLength))
            return std::nullopt;
        if (objects.size() >= ChmArchive::kMaxObjects)
            return std::nullopt;
        objects.insert(path, stream.mid(offset, dataLength));
        offset += dataLength;
    }
}

HelpSystemInfo parseSystemObject(const QByteArray& data)
{
    // Skips the leading 4-byte version, then reads records of code (16-bit), length (16-bit) and
    // data. Codes 0-3 fill the four fields, and a later record with the same code overwrites an
    // earlier one. A record cut short ends the scan and keeps what was read so far; data under 4
    // bytes gives an all-empty result.
    HelpSystemInfo info;
    qsizetype offset = 4; // the version
    while (data.size() - offset >= 4) {
        const quint16 code = readShort(data, offset);
        const quint16 length = readShort(data, offset + 2);
        offset += 4;
        if (data.size() - offset < length)
            break;
        switch (code) {
        case 0:
            info.contentsFile = systemText(data, offset, length);
            break;
        case 1:
            info.indexFile = systemText(data, offset, length);
            break;
        case 2:
            info.defaultTopic = systemText(data, offset, length);
            break;
        case 3:
            info.title = systemText(data, offset, length);
            break;
        default:
            break;
        }
        offset += length;
    }
    return info;
}

namespace {

// One <OBJECT type="text/sitemap"> of a sitemap: its <PARAM>s in order (the
// name in lower case, the value as written), and how deep in <UL>s it stands.
struct SitemapObject {
    // One less than the number of open <ul>s, clamped at 0.
    int depth = 0;
    std::vector<std::pair<QString, QString>> params;
};

// Calls `visit` with each sitemap object, in the file's order, while it
// returns true.
template <typename Visit>
void forEachSitemapObject(const QByteArray& data, Visit visit)
{
    // A sitemap is always read in the ANSI code page, whatever charset it declares.
    const QString text = fromAnsi(data);
    int depth = 0;
    std::optional<SitemapObject> current;
    qsizetype i = 0;
    Tag tag;
    while (i < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('<'), i);
        if (open < 0)
            break;
        i = parseTag(text, open, tag);
        if (tag.name == QLatin1String("ul")) {
            // Depth is clamped on both sides, so unbalanced or very deep lists still give depths
            // from 0 to kMaxSitemapDepth.
            depth = std::min(depth + 1, kMaxSitemapDepth);
        } else if (tag.name == QLatin1String("/ul")) {
            depth = std::max(depth - 1, 0);
        } else if (tag.name == QLatin1String("object")) {
            // A new <object> discards one left open, so an unclosed object never reaches visit.
            // Objects of any other type leave current empty, and their params are ignored.
            current.reset();
            if (tag.attributes.value(QStringLiteral("type")).compare(QLatin1String("text/sitemap"), Qt::CaseInsensitive)
                == 0)
                current = SitemapObject{std::max(depth - 1, 0), {}};
        } else if (tag.name == QLatin1String("param") && current && current->params.size() < kMaxSitemapEntries) {
            current->params.emplace_back(tag.attributes.value(QStringLiteral("name")).toLower(),
                                         tag.attributes.value(QStringLiteral("value")));
        } else if (tag.name == QLatin1String("/object") && current) {
            const bool more = visit(*current);
            current.reset();
            if (!more)
                return;
        }
    }
}

// A "Local" value: the topic's path inside the file and the anchor after "#".
std::pair<QString, QString> topicOf(const QString& local)
{
    // The anchor comes from the raw value, while normalizedHelpPath cuts it, and any query, from
    // the path. For example, "html/a.htm#sec" gives "/html/a.htm" and "sec". A blank value gives
    // an empty path.
    const qsizetype hash = local.indexOf(QLatin1Char('#'));
    return {local.trimmed().isEmpty() ? QString() : normalizedHelpPath(local),
            hash >= 0 ? local.mid(hash + 1) : QString()};
}

} // namespace

// Each object contributes its first Name and its first non-blank Local; an object with neither is
// dropped. Reading stops once kMaxSitemapEntries entries are kept.
std::vector<HelpContentsEntry> parseSitemap(const QByteArray& data)
{
    std::vector<HelpContentsEntry> entries;
    forEachSitemapObject(data, [&entries](const SitemapObject& object) {
        HelpContentsEntry entry;
        entry.depth = object.depth;
        bool hasLocal = false;
        for (const auto& [name, value] : object.params) {
            if (name == QLatin1String("name") && entry.name.isEmpty()) {
                entry.name = value.trimmed();
            } else if (name == QLatin1String("local") && !hasLocal) {
                std::tie(entry.local, entry.anchor) = topicOf(value);
                // A blank Local leaves hasLocal false, so a later Local in the same object can
                // still supply the topic.
                hasLocal = !entry.local.isEmpty();
            }
        }
        if (!entry.name.isEmpty() || !entry.local.isEmpty())
            entries.push_back(std::move(entry));
        return entries.size() < kMaxSitemapEntries;
    });
    return entries;
}

// The first Name of an object is its keyword, and each further Name titles the next Local after
// it, so one keyword may list several titled topics. A keyword without topics is kept only if a
// keyword with topics later appears beneath it.
std::vector<HelpIndexEntry> parseIndexSitemap(const QByteArray& data)
{
    std::vector<HelpIndexEntry> entries;
    // Keywords without a topic above the one read, outermost first: each is
    // kept once a keyword with a topic turns up beneath it.
    std::vector<HelpIndexEntry> headings;
    forEachSitemapObject(data, [&entries, &headings](const SitemapObject& object) {
        HelpIndexEntry entry;
        entry.depth = object.depth;
        QString lastName; // a "Name" after the keyword titles the next topic
        for (const auto& [name, value] : object.params) {
            if (name == QLatin1String("name")) {
                (entry.keyword.isEmpty() ? entry.keyword : lastName) = value.trimmed();
            } else if (name == QLatin1String("local") && !value.trimmed().isEmpty()) {
                HelpIndexTopic topic;
                topic.name = std::exchange(lastName, QString());
                std::tie(topic.local, topic.anchor) = topicOf(value);
                entry.topics.push_back(std::move(topic));
            }
        }
        // An object without a Name is dropped, even when it has topics.
        if (entry.keyword.isEmpty())
            return true;
        // Pending headings at this depth or deeper cannot enclose this keyword. For example, after
        // heading A at depth 0 and heading B at depth 1, a keyword at depth 1 pops B and keeps A.
        while (!headings.empty() && headings.back().depth >= entry.depth)
            headings.pop_back();
        if (entry.topics.empty()) {
            headings.push_back(std::move(entry));
            return true;
        }
        // Emitting the pending headings here places them ahead of the keyword beneath them,
        // outermost first.
        for (HelpIndexEntry& heading : headings)
            entries.push_back(std::move(heading));
        headings.clear();
        entries.push_back(std::move(entry));
        return entries.size() < kMaxSitemapEntries;
    });
    return entries;
}

// Picks the page's charset, strips markup, lower-cases the text and splits it into words; search()
// compares its lower-cased query words against the result.
QStringList pageWords(const QByteArray& html) { return splitWords(withoutMarkup(pageText(html)).toLower()); }

QString normalizedHelpPath(const QString& path)
{
    // Accepts references such as "x.chm::/html/a.htm#x": only the text after the last "::" counts,
    // and the anchor and query are cut. Backslashes become slashes and percent-escapes are
    // decoded; then "." and ".." are resolved, and a ".." above the root is dropped. For example,
    // "x.chm::\html\..\b%20c.htm?q" gives "/b c.htm". The result always starts with "/" and keeps
    // its letter case.
    QString text = path.trimmed();
    const qsizetype store = text.lastIndexOf(QLatin1String("::"));
    if (store >= 0)
        text = text.mid(store + 2);
    for (QChar stop : {QLatin1Char('#'), QLatin1Char('?')}) {
        const qsizetype at = text.indexOf(stop);
        if (at >= 0)
            text.truncate(at);
    }
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Decoding comes after "#" and "?" are cut, so an escaped "%23" stays part of the name.
    text = QUrl::fromPercentEncoding(text.toUtf8());
    QStringList parts;
    for (const QString& part : text.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts.append(part);
    }
    return QLatin1Char('/') + parts.join(QLatin1Char('/'));
}

// ------------------------------------------------------------ archive

void ChmArchive::read(const QString& path, QObject* context, ReadDone done)
{
    (new ReaderRun(path, context, std::move(done)))->start();
}

// Stores each object under its lower-cased key and keeps the path as written in m_spelling for
// listing. The contents and index files come from #SYSTEM when they exist in the archive;
// otherwise the first .hhc or .hhk in the listing's order is used. The default topic is the first
// existing candidate from #SYSTEM, the contents entries and the sorted pages, in that order.
// Without one, the read fails.
std::optional<ChmArchive> ChmArchive::fromObjects(const QHash<QString, QByteArray>& objects, const QString& path)
{
    const QFileInfo file(path);
    ChmArchive archive;
    for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
        const QString key = storageKey(it.key());
        archive.m_objects.insert(key, it.value());
        archive.m_spelling.insert(key, it.key());
    }

    // A missing #SYSTEM parses as empty, which leaves every choice below to its fallback.
    const HelpSystemInfo system = parseSystemObject(archive.object(QStringLiteral("/#SYSTEM")).value_or(QByteArray()));

    QString contentsFile = system.contentsFile;
    if (contentsFile.isEmpty() || !archive.contains(contentsFile)) {
        contentsFile.clear();
        for (const QString& name : archive.objectPaths()) {
            if (name.endsWith(QLatin1String(".hhc"), Qt::CaseInsensitive)) {
                contentsFile = name;
                break;
            }
        }
    }
    if (!contentsFile.isEmpty())
        archive.m_contents = parseSitemap(archive.object(contentsFile).value_or(QByteArray()));

    QString indexFile = system.indexFile;
    if (indexFile.isEmpty() || !archive.contains(indexFile)) {
        indexFile.clear();
        for (const QString& name : archive.objectPaths()) {
            if (name.endsWith(QLatin1String(".hhk"), Qt::CaseInsensitive)) {
                indexFile = name;
                break;
            }
        }
    }
    if (!indexFile.isEmpty())
        archive.m_index = parseIndexSitemap(archive.object(indexFile).value_or(QByteArray()));

    QStringList candidates;
    if (!system.defaultTopic.isEmpty())
        candidates.append(system.defaultTopic);
    for (const HelpContentsEntry& entry : archive.m_contents)
        if (!entry.local.isEmpty())
            candidates.append(entry.local);
    QStringList pages = archive.objectPaths();
    // Sorting makes the fallback page independent of hash order.
    std::sort(pages.begin(), pages.end());
    for (const QString& page : std::as_const(pages))
        if (isPage(page))
            candidates.append(page);
    for (const QString& candidate : std::as_const(candidates)) {
        if (archive.contains(candidate)) {
            // Normalized, so the default topic has the same form as contents and index paths.
            archive.m_defaultTopic = normalizedHelpPath(candidate);
            break;
        }
    }
    if (archive.m_defaultTopic.isEmpty())
        return std::nullopt;

    // The fallback is the file name without its last extension.
    archive.m_title = system.title.isEmpty() ? file.completeBaseName() : system.title;
    return archive;
}

std::optional<QByteArray> ChmArchive::object(const QString& path) const
{
    // The path is first looked up as given and only then in normalized form. This order lets names
    // that contain "#", such as "/#SYSTEM", resolve, because normalizing would cut them down to
    // "/".
    auto it = m_objects.constFind(storageKey(path));
    if (it == m_objects.cend())
        it = m_objects.constFind(storageKey(normalizedHelpPath(path)));
    if (it == m_objects.cend())
        return std::nullopt;
    return it.value();
}

QStringList ChmArchive::objectPaths() const { return m_spelling.values(); }

QString ChmArchive::pageTitle(const QString& path) const
{
    // A missing page reads as empty and gives an empty title.
    const QString text = pageText(object(path).value_or(QByteArray()));
    const qsizetype open = text.indexOf(QLatin1String("<title"), 0, Qt::CaseInsensitive);
    if (open < 0)
        return {};
    const qsizetype start = text.indexOf(QLatin1Char('>'), open);
    const qsizetype end = start < 0 ? -1 : text.indexOf(QLatin1String("</title"), start, Qt::CaseInsensitive);
    if (end < 0)
        return {};
    // The title is the text between the "<title" tag's ">" and "</title", with entities decoded
    // and whitespace collapsed. Markup inside it stays as written.
    return decodeEntities(text.mid(start + 1, end - start - 1)).simplified();
}

std::vector<HelpSearchHit> ChmArchive::search(const QString& words) const
{
    // Matching is by whole words, ignores case, and requires every query word. For example, "Open
    // file" finds only pages containing both "open" and "file". Each page is parsed again on every
    // search.
    QStringList wanted = splitWords(words.toLower());
    wanted.removeDuplicates();
    std::vector<HelpSearchHit> hits;
    if (wanted.isEmpty())
        return hits;
    // The loop walks m_spelling so that the page test and the topic use the path as written.
    for (auto it = m_spelling.cbegin(); it != m_spelling.cend(); ++it) {
        if (!isPage(it.value()))
            continue;
        const QStringList pageHas = pageWords(m_objects.value(it.key()));
        const QSet<QString> present(pageHas.cbegin(), pageHas.cend());
        if (!std::all_of(wanted.cbegin(), wanted.cend(), [&](const QString& word) { return present.contains(word); }))
            continue;
        const QString topic = normalizedHelpPath(it.value());
        const QString title = pageTitle(topic);
        hits.push_back({topic, title.isEmpty() ? topic : title});
    }
    // Hits are ordered by title in the locale's order, then by topic path, so that equal titles
    // still sort the same way every time.
    std::sort(hits.begin(), hits.end(), [](const HelpSearchHit& a, const HelpSearchHit& b) {
        const int order = QString::localeAwareCompare(a.title, b.title);
        return order != 0 ? order < 0 : a.topic < b.topic;
    });
    return hits;
}

QString ChmArchive::readerProgram()
{
    const QString& program = readerSettings().program;
    if (!program.isEmpty())
        return program;
    return programFolder() + u'/' + QLatin1String(kReaderProgram);
}

void ChmArchive::setReaderProgram(const QString& program, int timeoutMs)
{
    readerSettings().program = program;
    // Clearing the program also restores the default timeout and ignores timeoutMs.
    readerSettings().timeoutMs = program.isEmpty() ? kReadTimeoutMs : timeoutMs;
}

} // namespace sysapi
