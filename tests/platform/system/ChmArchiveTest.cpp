// The reader of compiled HTML Help files, on the help file the build makes
// and on pieces of the format it parses.
#include "ChmArchive.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <csignal>
#include <memory>

#include <sys/stat.h>

#include <gtest/gtest.h>

using sysapi::ChmArchive;
using sysapi::HelpContentsEntry;

namespace {

// The build passes these two paths in as macros: the help file it makes and the reader program it
// builds.
const QString kHelpFile = QStringLiteral(VEXLO_HELP_FILE);
const QString kReaderProgram = QStringLiteral(VEXLO_CHM_READER);

// What a read answered; `answered` stays false while it runs.
struct ReadResult {
    // Set by the callback and checked by the event loops below to know when to stop waiting.
    bool answered = false;
    // Empty when the read failed, timed out or found nothing to open.
    std::optional<ChmArchive> archive;
};

// Starts a read of `path` whose answer lands in `result`.
void startRead(const QString& path, QObject* context, ReadResult& result)
{
    // The callback holds result by reference, so result must outlive the read unless the context
    // is destroyed first, which stops the answer from coming.
    ChmArchive::read(path, context, [&result](std::optional<ChmArchive> archive) {
        result.answered = true;
        result.archive = std::move(archive);
    });
}

// Reads `path` with the built reader program, running the event loop until
// the answer comes.
std::optional<ChmArchive> readArchive(const QString& path)
{
    // Set on every call because the reader tests change the program and their TearDown puts back
    // the default.
    ChmArchive::setReaderProgram(kReaderProgram);
    QObject context;
    ReadResult result;
    startRead(path, &context, result);
    // The answer comes through the event loop, never inside read itself; WaitForMoreEvents sleeps
    // until an event arrives instead of spinning.
    while (!result.answered)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return std::move(result.archive);
}

std::vector<QString> contentsNames(const ChmArchive& archive)
{
    std::vector<QString> names;
    for (const HelpContentsEntry& entry : archive.contents())
        names.push_back(entry.name);
    return names;
}

// The targets of the links and images of a topic, as written.
QStringList linkTargets(const QByteArray& html)
{
    // Only double-quoted href and src values are captured; single-quoted or unquoted ones are not
    // found.
    static const QRegularExpression pattern(QStringLiteral(R"re((?:href|src)\s*=\s*"([^"]*)")re"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList targets;
    for (auto match = pattern.globalMatch(QString::fromUtf8(html)); match.hasNext();)
        targets << match.next().captured(1);
    return targets;
}

// A system record: 16-bit code, 16-bit length, both low byte first, then the text with a NUL that
// the length counts, so "welcome.htm" gives a length of 12.
QByteArray systemRecord(quint16 code, const QByteArray& text)
{
    QByteArray record;
    const QByteArray data = text + '\0';
    const auto length = static_cast<quint16>(data.size());
    record.append(char(code & 0xFF)).append(char(code >> 8)).append(char(length & 0xFF)).append(char(length >> 8));
    return record + data;
}

// Four bytes, low byte first: 5 becomes 05 00 00 00.
QByteArray number(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((value >> (8 * i)) & 0xFF);
    return bytes;
}

} // namespace

// ------------------------------------------------------------ the built help file

class BuiltHelpFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test reads the built file anew through the reader program.
        archive = readArchive(kHelpFile);
        ASSERT_TRUE(archive) << "cannot read " << kHelpFile.toStdString();
    }
    std::optional<ChmArchive> archive;
};

TEST_F(BuiltHelpFileTest, HasItsTitleDefaultTopicAndContents)
{
    EXPECT_EQ(archive->title(), QStringLiteral("Vexlo Help"));
    // The default topic comes back as a normalised path with a leading slash.
    EXPECT_EQ(archive->defaultTopic(), QStringLiteral("/welcome.html"));
    EXPECT_TRUE(archive->object(archive->defaultTopic())->contains("Welcome to Vexlo"));
    const std::vector<QString> expected = {
        QStringLiteral("Welcome to Vexlo"),     QStringLiteral("Using Vexlo"),
        QStringLiteral("The five steps"),       QStringLiteral("The seed"),
        QStringLiteral("Character options"),    QStringLiteral("Copying the password"),
        QStringLiteral("Saving the password to a file"), QStringLiteral("Keyboard shortcuts"),
        QStringLiteral("Using Vexlo from other programs"), QStringLiteral("Troubleshooting"),
    };
    EXPECT_EQ(contentsNames(*archive), expected);
    // The topics under "Using Vexlo" are nested one level down.
    ASSERT_EQ(archive->contents().size(), expected.size());
    // Depth counts nesting from 0 at the top level.
    EXPECT_EQ(archive->contents()[1].depth, 0);
    EXPECT_EQ(archive->contents()[2].depth, 1);
    EXPECT_EQ(archive->contents()[8].depth, 0);
}

TEST_F(BuiltHelpFileTest, EveryContentsEntryAndInternalLinkResolves)
{
    for (const HelpContentsEntry& entry : archive->contents())
        EXPECT_TRUE(archive->contains(entry.local)) << entry.name.toStdString() << " -> " << entry.local.toStdString();

    // Counts the .html objects while checking their links.
    int topics = 0;
    for (const QString& path : archive->objectPaths()) {
        if (!path.endsWith(QLatin1String(".html")))
            continue;
        ++topics;
        // The chm: scheme gives each topic a base URL, so relative links resolve against the
        // topic's own folder; links that carry a scheme are skipped.
        const QUrl base(QStringLiteral("chm:") + path);
        for (const QString& target : linkTargets(*archive->object(path))) {
            const QUrl link(target);
            if (!link.isRelative())
                continue;
            // The resolved path must name an object in the archive.
            EXPECT_TRUE(archive->contains(base.resolved(link).path()))
                << path.toStdString() << " links to missing " << target.toStdString();
        }
    }
    EXPECT_EQ(topics, 9);
}

TEST_F(BuiltHelpFileTest, EveryIndexKeywordLeadsToATopic)
{
    // The keyword index is read here with the contents parser, which is enough to get each
    // keyword's name and target.
    const std::optional<QByteArray> index = archive->object(QStringLiteral("/Vexlo.hhk"));
    ASSERT_TRUE(index);
    const std::vector<HelpContentsEntry> keywords = sysapi::parseSitemap(*index);
    // Only a lower bound on the count, plus the named keywords checked below.
    EXPECT_GE(keywords.size(), 30u);
    QSet<QString> names;
    for (const HelpContentsEntry& keyword : keywords) {
        names.insert(keyword.name);
        EXPECT_TRUE(archive->contains(keyword.local)) << keyword.name.toStdString() << " -> " << keyword.local.toStdString();
    }
    for (const char* name : {"seed", "non-printable characters", "gdbus", "Mirrak", "where to keep the file"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(name))) << name;
}

TEST_F(BuiltHelpFileTest, TheArchiveHoldsTheIndexTheFileNames)
{
    // index() gives the keywords as the archive parsed them, all at the top level in this file.
    const std::vector<sysapi::HelpIndexEntry>& index = archive->index();
    ASSERT_EQ(index.size(), 36u);
    EXPECT_EQ(index.front().keyword, QStringLiteral("2^32 seeds"));
    ASSERT_EQ(index.front().topics.size(), 1u);
    EXPECT_EQ(index.front().topics.front().local, QStringLiteral("/seed.html"));
    for (const sysapi::HelpIndexEntry& entry : index) {
        EXPECT_EQ(entry.depth, 0) << entry.keyword.toStdString();
        for (const sysapi::HelpIndexTopic& topic : entry.topics)
            EXPECT_TRUE(archive->contains(topic.local)) << entry.keyword.toStdString();
    }
}

TEST_F(BuiltHelpFileTest, SearchListsThePagesThatHoldEveryWordByTitle)
{
    struct Case {
        const char* words;
        std::vector<const char*> titles;
    };
    // A page is listed only if it holds every word. Words match without regard to case, and
    // punctuation and spaces around them are ignored. "windows-1252" is split like page text into
    // "windows" and "1252", both required. A query that yields no words, such as "" or " ,;",
    // lists no page rather than every page.
    const Case cases[] = {
        {"gdbus", {"Using Vexlo from other programs"}},
        {"GDBus", {"Using Vexlo from other programs"}},
        {"  gdbus, ", {"Using Vexlo from other programs"}},
        {"windows-1252", {"Character options", "Saving the password to a file"}},
        // Named characters are text, not words: "&rarr;" is an arrow, "&auml;" an ä.
        {"rarr", {}},
        {"auml", {}},
        {"gdbus clipboard-free-word-xyz", {}},
        {"zzyzx", {}},
        // Markup is not text: every page links its style sheet.
        {"stylesheet", {}},
        {"", {}},
        {" ,;", {}},
    };
    for (const Case& row : cases) {
        std::vector<QString> expected;
        for (const char* title : row.titles)
            expected.push_back(QString::fromUtf8(title));
        std::vector<QString> found;
        // Each hit must name a topic that exists.
        for (const sysapi::HelpSearchHit& hit : archive->search(QString::fromUtf8(row.words))) {
            found.push_back(hit.title);
            EXPECT_TRUE(archive->contains(hit.topic)) << hit.topic.toStdString();
        }
        EXPECT_EQ(found, expected) << row.words;
    }
    EXPECT_EQ(archive->pageTitle(QStringLiteral("/seed.html")), QStringLiteral("The seed"));
    // Objects that are not pages, such as the style sheet, have no title.
    EXPECT_TRUE(archive->pageTitle(QStringLiteral("/help.css")).isEmpty());
}

TEST_F(BuiltHelpFileTest, ObjectsAreFoundWithoutRegardToCaseOrLeadingSlash)
{
    const std::optional<QByteArray> topic = archive->object(QStringLiteral("/seed.html"));
    ASSERT_TRUE(topic);
    // Look-ups ignore case and a missing leading slash; an ms-its: prefix and an #anchor are
    // dropped as ChmPathTest shows.
    EXPECT_EQ(archive->object(QStringLiteral("SEED.HTML")), topic);
    EXPECT_EQ(archive->object(QStringLiteral("ms-its:Vexlo.chm::/seed.html#top")), topic);
    EXPECT_TRUE(archive->contains(QStringLiteral("/images/vexlo.png")));
    // Internal objects of the container can be looked up like pages.
    EXPECT_TRUE(archive->contains(QStringLiteral("/#SYSTEM")));
    EXPECT_FALSE(archive->contains(QStringLiteral("/nothing.htm")));
}

TEST(ChmArchiveTest, MissingOrEmptyFilesOpenNothing)
{
    // An empty path, a missing file, a directory and an empty device all give no archive.
    EXPECT_FALSE(readArchive(QString()));
    EXPECT_FALSE(readArchive(QStringLiteral("/nonexistent/Vexlo.chm")));
    EXPECT_FALSE(readArchive(QStringLiteral("/")));
    EXPECT_FALSE(readArchive(QStringLiteral("/dev/null")));
}

// ------------------------------------------------------------ parsers

TEST(ChmSystemObjectTest, ReadsTheRecordsAndStopsAtOneThatOverruns)
{
    // The system object starts with a four-byte version before its records.
    const QByteArray version = number(3);
    // The code 9 record is not reported by any field, yet the records after it are still read, so
    // it is passed over.
    const QByteArray whole = version + systemRecord(0, "Vexlo.hhc") + systemRecord(9, "HHA Version 4.74")
                             + systemRecord(2, "welcome.htm") + systemRecord(3, "Vexlo Help");
    const sysapi::HelpSystemInfo info = sysapi::parseSystemObject(whole);
    EXPECT_EQ(info.contentsFile, QStringLiteral("Vexlo.hhc"));
    EXPECT_EQ(info.defaultTopic, QStringLiteral("welcome.htm"));
    EXPECT_EQ(info.title, QStringLiteral("Vexlo Help"));

    // A record whose length runs past the end is not read, nor anything after it.
    QByteArray overrun = version + systemRecord(2, "welcome.htm");
    // Code 3 with length 0xFFFF runs far past the end: that record and anything after it are
    // dropped, while the default topic read before it stays.
    overrun += QByteArray("\x03\x00\xFF\xFF", 4) + "Vexlo";
    EXPECT_EQ(sysapi::parseSystemObject(overrun).title, QString());
    EXPECT_EQ(sysapi::parseSystemObject(overrun).defaultTopic, QStringLiteral("welcome.htm"));
    // Every cut of the whole object reads without reading past it.
    for (qsizetype size = 0; size <= whole.size(); ++size)
        sysapi::parseSystemObject(whole.left(size));
}

TEST(ChmSitemapTest, ReadsNestedEntriesWithAnchorsAndEntities)
{
    // The site-properties object is not an entry. Tag and attribute names are matched without
    // regard to case, and values may be single-quoted. The commented-out entry is ignored, and an
    // entry with a name but no Local is kept.
    const QByteArray sitemap = R"(<HTML><BODY><OBJECT type="text/site properties"><param name="X" value="1"></OBJECT>
<UL><LI><OBJECT type="text/sitemap"><param name="Name" value="Tom &amp; Jerry"><param name="Local" value="a.htm"></OBJECT>
  <UL><LI><object TYPE='text/sitemap'><PARAM NAME=name VALUE="Inner"><param name="local" value="sub\b.htm#part"></object></UL>
<LI><!-- <OBJECT type="text/sitemap"><param name="Name" value="Comment"></OBJECT> -->
<LI><OBJECT type="text/sitemap"><param name="Name" value="Heading"></OBJECT>
</UL></BODY></HTML>)";
    const std::vector<HelpContentsEntry> entries = sysapi::parseSitemap(sitemap);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, QStringLiteral("Tom & Jerry"));
    // Local paths are normalised: a leading slash is added, backslashes become slashes and the
    // anchor goes to its own field.
    EXPECT_EQ(entries[0].local, QStringLiteral("/a.htm"));
    EXPECT_EQ(entries[0].depth, 0);
    EXPECT_EQ(entries[1].name, QStringLiteral("Inner"));
    EXPECT_EQ(entries[1].local, QStringLiteral("/sub/b.htm"));
    EXPECT_EQ(entries[1].anchor, QStringLiteral("part"));
    // The nested UL puts this entry one level down.
    EXPECT_EQ(entries[1].depth, 1);
    EXPECT_EQ(entries[2].name, QStringLiteral("Heading"));
    EXPECT_TRUE(entries[2].local.isEmpty());
}

TEST(ChmSitemapTest, SurvivesBrokenMarkup)
{
    // Malformed input: unclosed tags and values, more closing ULs than opening ones (depth must
    // not go below 0), 10000 nested ULs, runs of '<', character references out of range or empty,
    // and NUL and 0xFF bytes. The loop checks only that parsing finishes and that no depth is
    // negative.
    const QByteArray cases[] = {
        "", "<", "<UL", "<OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"unterminated",
        "</UL></UL></UL><UL>", QByteArray(5000, '<'), QByteArray(3000, 'x') + "<UL>",
        QByteArray("<UL>").repeated(10000) + "<OBJECT type=text/sitemap><param name=Name value=Deep></OBJECT>",
        "<param name=Name value=Orphan></OBJECT>", "&#99999999999;&#x110000;&#;&", QByteArray("\0\xFF<\0>", 5),
    };
    for (const QByteArray& text : cases) {
        for (const HelpContentsEntry& entry : sysapi::parseSitemap(text))
            EXPECT_GE(entry.depth, 0);
    }
}

TEST(ChmIndexSitemapTest, ReadsKeywordsWithOneOrSeveralTopics)
{
    // The first Name of an entry is the keyword, and each later Local is a topic, taking the Name
    // written just before it if there is one. An entry with no topic is dropped, as is one with no
    // keyword. A Local of only spaces counts as none.
    const QByteArray sitemap = R"(<HTML><BODY><UL>
<LI><OBJECT type="text/sitemap"><param name="Name" value="alpha &amp; beta"><param name="Local" value="a.html"></OBJECT>
<LI><OBJECT type="text/sitemap"><param name="Name" value="shared">
  <param name="Name" value="First page"><param name="Local" value="a.html#top">
  <param name="Local" value="sub\b.html"></OBJECT>
  <UL><LI><OBJECT type="text/sitemap"><param name="Name" value="inner"><param name="Local" value="c.html"></OBJECT></UL>
<LI><OBJECT type="text/sitemap"><param name="Name" value="no topic"></OBJECT>
<LI><OBJECT type="text/sitemap"><param name="Local" value="no-keyword.html"></OBJECT>
<LI><OBJECT type="text/sitemap"><param name="Name" value="empty local"><param name="Local" value="  "></OBJECT>
</UL></BODY></HTML>)";
    const std::vector<sysapi::HelpIndexEntry> entries = sysapi::parseIndexSitemap(sitemap);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].keyword, QStringLiteral("alpha & beta"));
    ASSERT_EQ(entries[0].topics.size(), 1u);
    EXPECT_EQ(entries[0].topics[0].local, QStringLiteral("/a.html"));
    EXPECT_TRUE(entries[0].topics[0].name.isEmpty());

    EXPECT_EQ(entries[1].keyword, QStringLiteral("shared"));
    ASSERT_EQ(entries[1].topics.size(), 2u);
    EXPECT_EQ(entries[1].topics[0].name, QStringLiteral("First page"));
    EXPECT_EQ(entries[1].topics[0].local, QStringLiteral("/a.html"));
    EXPECT_EQ(entries[1].topics[0].anchor, QStringLiteral("top"));
    // The second Local has no Name of its own before it, so its name is empty.
    EXPECT_TRUE(entries[1].topics[1].name.isEmpty());
    EXPECT_EQ(entries[1].topics[1].local, QStringLiteral("/sub/b.html"));
    EXPECT_EQ(entries[1].depth, 0);

    EXPECT_EQ(entries[2].keyword, QStringLiteral("inner"));
    EXPECT_EQ(entries[2].depth, 1);

    // What the contents' parser survives, this one does too.
    const QByteArray broken[] = {
        "", "<", "<OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"x\"><param name=\"Local\" value=\"unterminated",
        QByteArray("<UL>").repeated(10000) + "<OBJECT type=text/sitemap><param name=Name value=Deep><param name=Local value=d.html></OBJECT>",
        "<param name=Local value=orphan.html></OBJECT>", QByteArray("\0\xFF<\0>", 5),
    };
    // No keyword in these inputs has keywords nested under it, so every entry that survives must
    // carry a topic.
    for (const QByteArray& text : broken) {
        for (const sysapi::HelpIndexEntry& entry : sysapi::parseIndexSitemap(text)) {
            EXPECT_GE(entry.depth, 0);
            EXPECT_FALSE(entry.topics.empty());
        }
    }
}

// A keyword may be only the heading of the keywords under it (the compilers
// give it a "See Also" instead of a topic): it stays, so that they keep
// their place under it instead of landing under the keyword before.
TEST(ChmIndexSitemapTest, KeepsAHeadingWithoutATopicOverItsKeywords)
{
    // "heading" has only a See Also and no topic, but keeps its place over its children. "lone"
    // has neither a topic nor children and goes. "sub" stays because "leaf" sits under it. "empty
    // heading" has nothing under it, and "last heading" checks the same at the very end of the
    // input.
    const QByteArray sitemap = R"(<UL>
<LI><OBJECT type="text/sitemap"><param name="Name" value="alpha"><param name="Local" value="a.html"></OBJECT>
<LI><OBJECT type="text/sitemap"><param name="Name" value="heading"><param name="See Also" value="heading"></OBJECT>
<UL>
  <LI><OBJECT type="text/sitemap"><param name="Name" value="lone"></OBJECT>
  <LI><OBJECT type="text/sitemap"><param name="Name" value="sub"></OBJECT>
  <UL><LI><OBJECT type="text/sitemap"><param name="Name" value="leaf"><param name="Local" value="c.html"></OBJECT></UL>
  <LI><OBJECT type="text/sitemap"><param name="Name" value="under heading"><param name="Local" value="b.html"></OBJECT>
</UL>
<LI><OBJECT type="text/sitemap"><param name="Name" value="empty heading"></OBJECT>
<LI><OBJECT type="text/sitemap"><param name="Name" value="omega"><param name="Local" value="d.html"></OBJECT>
<LI><OBJECT type="text/sitemap"><param name="Name" value="last heading"></OBJECT>
</UL>)";
    struct Expected {
        const char* keyword;
        int depth;
        std::size_t topics;
    };
    const Expected expected[] = {
        {"alpha", 0, 1}, {"heading", 0, 0}, {"sub", 1, 0}, {"leaf", 2, 1}, {"under heading", 1, 1}, {"omega", 0, 1},
    };
    // The list gives each kept keyword's depth and topic count in order, so a dropped heading
    // would show up as shifted depths.
    const std::vector<sysapi::HelpIndexEntry> entries = sysapi::parseIndexSitemap(sitemap);
    ASSERT_EQ(entries.size(), std::size(expected));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].keyword, QString::fromLatin1(expected[i].keyword)) << i;
        EXPECT_EQ(entries[i].depth, expected[i].depth) << expected[i].keyword;
        EXPECT_EQ(entries[i].topics.size(), expected[i].topics) << expected[i].keyword;
    }
}

TEST(ChmPageWordsTest, TakesTheTextWithoutMarkupInLowerCase)
{
    // The title's text counts as words, while style and script contents, tags, attributes and
    // comments do not. Entities are decoded and everything is lower-cased. Words split at anything
    // but letters and digits, so "Jerry's" gives "jerry" and "s", and "2^32" gives "2" and "32".
    const QByteArray page = R"(<html><head><title>The Seed</title><style>p { color: red }</style>
<script type="text/javascript">var hidden = 1;</script></head>
<body><p class="note">Tom&amp;Jerry's&nbsp;2^32 <b>seeds</b><!-- comment --> caf&#233;</p></body></html>)";
    const QStringList words = sysapi::pageWords(page);
    EXPECT_EQ(words, (QStringList{QStringLiteral("the"), QStringLiteral("seed"), QStringLiteral("tom"), QStringLiteral("jerry"),
                                  QStringLiteral("s"), QStringLiteral("2"), QStringLiteral("32"),
                                  QStringLiteral("seeds"), QStringLiteral("café")}));
}

TEST(ChmPageWordsTest, NamedCharactersAreTheirLetters)
{
    const QByteArray page = "<p>Tr&auml;ger &rarr; &copy;&nbsp;x&mdash;y &Eacute;t&eacute; &yuml;&szlig; &euro;5 &unknown; &AUML;</p>";
    EXPECT_EQ(sysapi::pageWords(page),
              (QStringList{QStringLiteral("träger"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("été"),
                           QStringLiteral("ÿß"), QStringLiteral("5"), QStringLiteral("unknown"), QStringLiteral("auml")}));
}

// A hostile file's pages and sitemaps may hold millions of "&" with no ";"
// after them: each one is read once, not looked past to the end of the text.
TEST(ChmPageWordsTest, AmpersandsWithoutAnEndAreReadInOnePass)
{
    // Two million '&' with no ';' after them act as separators; each is read once, so the scan
    // stays linear in the text.
    const QByteArray ampersands(2 * 1024 * 1024, '&');
    EXPECT_EQ(sysapi::pageWords("<title>T</title><p>" + ampersands + " word &amp; more"),
              (QStringList{QStringLiteral("t"), QStringLiteral("word"), QStringLiteral("more")}));

    const QByteArray sitemap = "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"" + ampersands
                               + "\"><param name=\"Local\" value=\"a.html\"></OBJECT></UL>";
    const std::vector<sysapi::HelpContentsEntry> contents = sysapi::parseSitemap(sitemap);
    ASSERT_EQ(contents.size(), 1u);
    // In a sitemap value each lone '&' is kept literally, so the name is as long as the run.
    EXPECT_EQ(contents[0].name.size(), ampersands.size());
    EXPECT_EQ(sysapi::parseIndexSitemap(sitemap).size(), 1u);

    // fromObjects builds an archive from path-to-bytes pairs in memory, without the reader
    // program; the path given only names the file.
    const std::optional<ChmArchive> archive = ChmArchive::fromObjects(
        {{QStringLiteral("/a.html"), "<html><head><title>" + ampersands + "</title></head><body>x</body></html>"}},
        QStringLiteral("/nowhere/Hostile.chm"));
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->pageTitle(QStringLiteral("/a.html")).size(), ampersands.size());
    EXPECT_EQ(archive->search(QStringLiteral("x")).size(), 1u);
}

TEST(ChmObjectStreamTest, AcceptsOnlyCompleteWellFormedStreams)
{
    // A stream record is a path length, the path, a data length and the data, and the stream ends
    // with 0xFFFFFFFF: here "/a.ht" with the data "abc".
    const QByteArray record = number(5) + "/a.ht" + number(3) + "abc";
    const QByteArray end = number(0xFFFFFFFFu);
    const std::optional<QHash<QString, QByteArray>> whole = sysapi::parseObjectStream(record + end);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->value(QStringLiteral("/a.ht")), QByteArray("abc"));

    struct Case {
        const char* name;
        QByteArray stream;
    };
    // Each row breaks one part of the format, and any such break refuses the whole stream.
    const Case refused[] = {
        {"empty", {}},
        {"no end mark", record},
        {"bytes after the end mark", record + end + "x"},
        {"path length zero", number(0) + number(0) + end},
        {"path longer than the stream", number(100) + "/a" + end},
        {"data longer than the stream", number(2) + "/a" + number(1000) + "abc" + end},
        {"data beyond the object limit", number(2) + "/a" + number(0x7FFFFFFF) + end},
    };
    for (const Case& row : refused)
        EXPECT_FALSE(sysapi::parseObjectStream(row.stream)) << row.name;
    // Every strict prefix is refused, including cuts inside the end mark.
    for (qsizetype size = 0; size < record.size() + end.size(); ++size)
        EXPECT_FALSE(sysapi::parseObjectStream((record + end).left(size))) << "cut at " << size;
}

TEST(ChmPathTest, NormalisesTopicPaths)
{
    // A leading slash is added, and ".." is resolved but never climbs above the root. Backslashes
    // become slashes, the anchor and query are dropped, percent escapes are decoded, and
    // everything up to "::" in an ms-its: path goes. Empty input gives "/".
    const std::pair<const char*, const char*> cases[] = {
        {"welcome.htm", "/welcome.htm"},
        {"/a/../b.htm", "/b.htm"},
        {"../../b.htm", "/b.htm"},
        {"a\\b.htm#anchor", "/a/b.htm"},
        {"./x%20y.htm?q", "/x y.htm"},
        {"ms-its:Vexlo.chm::/images/vexlo.png", "/images/vexlo.png"},
        {"", "/"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(sysapi::normalizedHelpPath(QString::fromLatin1(input)), QString::fromLatin1(expected)) << input;
}

// ------------------------------------------------------------ damaged files

#include "DamagedHelpFiles.h"


// Each damaged copy of the built file is written to disk and read through the reader program.
// Copies named "signature", "cut at …" or "random …" must not open; the others may open, but then
// must be consistent. The number that opened is recorded as a test property for the report.
TEST(ChmDamagedFileTest, DamagedCopiesOpenNothingOrStillReadableTopics)
{
    QFile original(kHelpFile);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    int index = 0;
    int opened = 0;
    for (const helpfiles::DamagedFile& damaged : helpfiles::damagedCopies(bytes)) {
        // Each case is written to its own file, numbered by index.
        const QString path = helpfiles::writeCase(QDir(folder.path()), index++, damaged);
        const std::optional<ChmArchive> archive = readArchive(path);
        // Without a container there is nothing to read.
        if (damaged.name == QLatin1String("signature") || damaged.name.startsWith(QLatin1String("cut at "))
            || damaged.name.startsWith(QLatin1String("random "))) {
            EXPECT_FALSE(archive) << damaged.name.toStdString();
        }
        if (!archive)
            continue;
        ++opened;
        // What opens has a default topic that can be read, and its contents parse.
        EXPECT_TRUE(archive->contains(archive->defaultTopic())) << damaged.name.toStdString();
        for (const HelpContentsEntry& entry : archive->contents())
            EXPECT_GE(entry.depth, 0);
        EXPECT_FALSE(archive->title().isEmpty()) << damaged.name.toStdString();
    }
    RecordProperty("opened", opened);
}

// ------------------------------------------------------------ the reader program

namespace {

// A reader program that holds the read: it writes its process id to
// "reader.pid" beside itself and then sleeps.
QString hangingReader(const QTemporaryDir& folder)
{
    // The script writes its own id ($$) beside itself, then exec replaces the shell with sleep
    // under the same id, so the recorded id is the process that must be killed.
    const QString program = QDir(folder.path()).filePath(QStringLiteral("hanging-reader"));
    QFile script(program);
    if (!script.open(QIODevice::WriteOnly))
        return {};
    script.write("#!/bin/sh\necho $$ > \"$(dirname \"$0\")/reader.pid\"\nexec sleep 1000\n");
    script.close();
    // Owner-only permissions, including execute, so the file can be started as the reader.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return program;
}

pid_t readerPid(const QTemporaryDir& folder)
{
    QFile file(QDir(folder.path()).filePath(QStringLiteral("reader.pid")));
    // 0 until the script has written its id, which marks a reader that has not started yet.
    return file.open(QIODevice::ReadOnly) ? static_cast<pid_t>(file.readAll().trimmed().toLongLong()) : 0;
}

// Signal 0 only checks that the process exists; pid must be above 0 because kill with 0 or a
// negative id addresses process groups.
bool processExists(pid_t pid) { return pid > 0 && ::kill(pid, 0) == 0; }

// A stopped reader is killed at once and collected later by the event loop,
// which then deletes its QProcess: waits for both, running the events.
bool readerCollected(pid_t pid)
{
    const auto gone = [pid] {
        return !processExists(pid) && QCoreApplication::instance()->findChildren<QProcess*>().isEmpty();
    };
    // Polls for up to 30 seconds.
    for (QDeadlineTimer giveUp(30000); !gone() && !giveUp.hasExpired();) {
        // processEvents alone can leave deleteLater requests pending, so they are sent explicitly;
        // otherwise the QProcess might never be deleted within the wait.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return gone();
}

// What the process waits on in the kernel, as /proc tells it.
QByteArray waitChannel(pid_t pid)
{
    // wchan names the kernel function the process sleeps in.
    QFile file(QStringLiteral("/proc/%1/wchan").arg(pid));
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

// Whether the process still runs: a zombie has ended.
bool processRuns(pid_t pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray stat = file.readAll();
    // The command name in parentheses may itself hold ')' or spaces, so the last ')' is found; the
    // state letter sits two characters after it, and Z marks a zombie.
    const qsizetype afterName = stat.lastIndexOf(')');
    return afterName >= 0 && stat.mid(afterName + 2, 1) != "Z";
}

class ChmReaderTest : public ::testing::Test {
protected:
    // An empty program puts back the default reader, as the first reader test checks.
    void TearDown() override { ChmArchive::setReaderProgram(QString()); }
};

} // namespace

TEST_F(ChmReaderTest, TheFileIsReadByTheReaderProgramOnly)
{
    // By default the reader is looked for beside the running test program.
    EXPECT_EQ(ChmArchive::readerProgram(), QCoreApplication::applicationDirPath() + QStringLiteral("/vexlo-chm-reader"));
    ChmArchive::setReaderProgram(QStringLiteral("/nonexistent/vexlo-chm-reader"));
    QObject context;
    ReadResult result;
    startRead(kHelpFile, &context, result);
    while (!result.answered)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // With no reader program the file is not read at all, so there is no in-process fallback.
    EXPECT_FALSE(result.archive) << "the file was read without the reader program";
}

// The reader may hang on a damaged file: the read answers nothing at its time
// limit, the reader is killed, and the thread's events run all the while.
TEST_F(ChmReaderTest, AHangingReaderEndsInNothingWhileTheEventLoopRuns)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The second argument is the time limit in milliseconds, 3 seconds here.
    ChmArchive::setReaderProgram(hangingReader(folder), 3000);
    QObject context;
    ReadResult result;
    startRead(kHelpFile, &context, result);
    // read returns before answering, so the answer can come only through the event loop.
    EXPECT_FALSE(result.answered) << "the read answered before returning";

    int ticksWhileReading = 0;
    QTimer ticker;
    // Counts timer ticks only before the answer; any tick proves the thread's events kept running
    // during the read.
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (!result.answered)
            ++ticksWhileReading;
    });
    ticker.start(10);
    while (!result.answered)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_FALSE(result.archive);
    EXPECT_GT(ticksWhileReading, 0) << "the event loop stood still while the reader ran";
    const pid_t pid = readerPid(folder);
    ASSERT_GT(pid, 0) << "the reader program never ran";
    // After the time limit the reader must be gone and its QProcess deleted.
    EXPECT_TRUE(readerCollected(pid)) << "the hanging reader was left running";
}

// The window's process killed while its reader waits (here on a FIFO that
// nobody opens for writing): the reader goes with it.
TEST_F(ChmReaderTest, TheReaderEndsWithTheProcessThatStartedIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString fifo = QDir(folder.path()).filePath(QStringLiteral("stuck.chm"));
    // A FIFO that nobody writes to: opening it for reading blocks, which keeps the reader stuck.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QProcess parent;
    parent.start(QStringLiteral("/bin/sh"),
                 {QStringLiteral("-c"), QStringLiteral("\"$0\" \"$1\" & echo $!; wait"), kReaderProgram, fifo});
    ASSERT_TRUE(parent.waitForReadyRead(30000)) << "the shell did not start the reader";
    const pid_t reader = static_cast<pid_t>(parent.readLine().trimmed().toLongLong());
    ASSERT_GT(reader, 0);
    // Kills the reader if an assertion ends the test early.
    const auto stopReader = qScopeGuard([reader] { ::kill(reader, SIGKILL); });
    // Waiting in the FIFO's open, the reader is past its first lines.
    for (QDeadlineTimer giveUp(30000); waitChannel(reader) != "wait_for_partner" && !giveUp.hasExpired();)
        QThread::msleep(10);
    ASSERT_EQ(waitChannel(reader), QByteArray("wait_for_partner"));

    // Only the shell is killed; the reader must end on its own because its parent is gone.
    parent.kill();
    ASSERT_TRUE(parent.waitForFinished(30000));
    // processRuns is used rather than processExists, because an ended reader may linger as a
    // zombie until it is collected.
    for (QDeadlineTimer giveUp(30000); processRuns(reader) && !giveUp.hasExpired();)
        QThread::msleep(10);
    EXPECT_FALSE(processRuns(reader)) << "the reader outlived the process that started it";
}

TEST_F(ChmReaderTest, AContextThatGoesStopsTheReaderAndNothingAnswers)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A 60-second limit, so only the loss of the context can end the read within this test.
    ChmArchive::setReaderProgram(hangingReader(folder), 60000);
    ReadResult result;
    auto context = std::make_unique<QObject>();
    startRead(kHelpFile, context.get(), result);
    // Waits until the script has written its id, so the reader is known to be running.
    for (QDeadlineTimer giveUp(30000); readerPid(folder) == 0 && !giveUp.hasExpired();)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const pid_t pid = readerPid(folder);
    ASSERT_GT(pid, 0) << "the reader program never ran";
    // Destroying the context stops the read: after the pending events run, the callback has not
    // been called and the reader is collected.
    context.reset();
    QCoreApplication::processEvents();
    EXPECT_FALSE(result.answered);
    EXPECT_TRUE(readerCollected(pid)) << "the reader outlived its context";
}
