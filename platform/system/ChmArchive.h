#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QObject;

// A compiled HTML Help file (.chm), read whole into memory.
//
// chmlib is not safe against damaged files, so the file is read by a program
// of its own, vexlo-chm-reader, in the program's folder: it opens the file
// with chmlib and sends every object through its standard output. A reader
// that fails, crashes, hangs or sends anything malformed makes the file count
// as damaged; this process never runs chmlib. Everything parsed here is
// bounds-checked.
namespace sysapi {

// One entry of the table of contents, in document order.
struct HelpContentsEntry {
    QString name;
    // The topic's path inside the file, "/" first, no anchor; empty for a
    // heading without a topic.
    QString local;
    // The anchor within the topic, without "#"; often empty.
    QString anchor;
    int depth = 0;
};

// One topic that an index keyword leads to.
struct HelpIndexTopic {
    // The topic's title as the index gives it; often empty.
    QString name;
    // The topic's path inside the file, "/" first, no anchor.
    QString local;
    QString anchor;
};

// One keyword of the index (.hhk), in the file's order. A keyword under
// another one has a greater depth. A heading over other keywords may have no
// topics.
struct HelpIndexEntry {
    QString keyword;
    std::vector<HelpIndexTopic> topics;
    int depth = 0;
};

// A topic that a search found.
struct HelpSearchHit {
    // Path inside the file, "/" first.
    QString topic;
    // The page's <title>; its path when it has none.
    QString title;
};

// The fields of the #SYSTEM object that the viewer uses.
struct HelpSystemInfo {
    QString contentsFile;
    QString indexFile;
    QString defaultTopic;
    QString title;
};

class ChmArchive {
public:
    // Limits that keep a damaged or hostile file from exhausting memory.
    static constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;
    static constexpr qint64 kMaxObjectSize = 16 * 1024 * 1024;
    static constexpr qint64 kMaxTotalSize = 96 * 1024 * 1024;
    static constexpr int kMaxObjects = 20000;
    static constexpr int kReadTimeoutMs = 10000;

    using ReadDone = std::function<void(std::optional<ChmArchive>)>;

    // Reads the file through the reader program without waiting for it:
    // returns at once, and `done` runs later, from the event loop of
    // `context`'s thread, with the archive, or with nothing when the file is
    // missing, unreadable or damaged (no default topic that can be read) or
    // the reader has not finished after kReadTimeoutMs (it is then killed).
    // Nothing runs when `context` is gone first; the reader is then stopped.
    static void read(const QString& path, QObject* context, ReadDone done);

    // The archive made of the objects a reader sent for `path`; nothing when
    // it has no default topic that can be read.
    static std::optional<ChmArchive> fromObjects(const QHash<QString, QByteArray>& objects, const QString& path);

    // The reader program: vexlo-chm-reader in the program's folder.
    static QString readerProgram();
    // Test seam: another reader program and time limit; an empty program
    // restores both.
    static void setReaderProgram(const QString& program, int timeoutMs = kReadTimeoutMs);

    QString title() const { return m_title; }
    // Path of the default topic, "/" first.
    QString defaultTopic() const { return m_defaultTopic; }
    const std::vector<HelpContentsEntry>& contents() const { return m_contents; }
    // The keywords of the index the file names (or of its first .hhk);
    // empty when it has none.
    const std::vector<HelpIndexEntry>& index() const { return m_index; }

    // Full-text search over the file's pages (.htm and .html): the pages
    // whose text holds every word of `words` as a whole word, letter case
    // aside, ordered by title. Markup, scripts and style sheets do not count.
    std::vector<HelpSearchHit> search(const QString& words) const;
    // The <title> of the page at `path`; empty when it has none.
    QString pageTitle(const QString& path) const;

    // The object at `path` ("/welcome.html"; a missing leading "/" is added;
    // letters compare without regard to case, as in the format).
    std::optional<QByteArray> object(const QString& path) const;
    bool contains(const QString& path) const { return object(path).has_value(); }
    // Every object's path, as the file spells it.
    QStringList objectPaths() const;

private:
    ChmArchive() = default;

    QHash<QString, QByteArray> m_objects; // key: lower-cased path
    QHash<QString, QString> m_spelling;   // lower-cased path -> as stored
    QString m_title;
    QString m_defaultTopic;
    std::vector<HelpContentsEntry> m_contents;
    std::vector<HelpIndexEntry> m_index;
};

// Parsers of the pieces of a CHM file; exposed for tests. None of them fails:
// what cannot be read is left out.

// The #SYSTEM object: a version number, then records of a 16-bit code, a
// 16-bit length and that many bytes.
HelpSystemInfo parseSystemObject(const QByteArray& data);

// A sitemap (.hhc): nested <UL> lists of <OBJECT type="text/sitemap"> with
// "Name" and "Local" parameters.
std::vector<HelpContentsEntry> parseSitemap(const QByteArray& data);

// An index sitemap (.hhk): each <OBJECT type="text/sitemap"> is a keyword,
// its first "Name"; each "Local" after it is a topic, titled by the "Name"
// just before that "Local" when there is one. A keyword without a topic is
// kept only as the heading of keywords with topics under it; it has no topics.
std::vector<HelpIndexEntry> parseIndexSitemap(const QByteArray& data);

// The words of a page for search: its text without markup, entities
// decoded, in lower case, split at everything that is not a letter or a digit.
QStringList pageWords(const QByteArray& html);

// The objects that the reader program sends: records of a 32-bit path length,
// the path, a 32-bit data length and the data, then a path length of
// 0xFFFFFFFF. Nothing when the stream is malformed or incomplete.
std::optional<QHash<QString, QByteArray>> parseObjectStream(const QByteArray& stream);

// A topic path as the archive stores it: "/" first, "\" as "/", the anchor
// and a "ms-its:file.chm::" prefix taken off, "." and ".." resolved.
QString normalizedHelpPath(const QString& path);

} // namespace sysapi
