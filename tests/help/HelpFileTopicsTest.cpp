// The help file the build makes, read with chmlib, the library that xchm,
// kchmviewer and okular read it with: the topic table that readers title
// tabs and search hits from, the pages and their titles.
#include <chm_lib.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

const char* const kHelpFile = VEXLO_HELP_FILE;

struct ChmCloser {
    void operator()(chmFile* file) const { chm_close(file); }
};
using ChmHandle = std::unique_ptr<chmFile, ChmCloser>;

std::optional<std::string> object(chmFile* file, const std::string& path)
{
    chmUnitInfo info{};
    if (chm_resolve_object(file, path.c_str(), &info) != CHM_RESOLVE_SUCCESS)
        return std::nullopt;
    std::string data(static_cast<std::size_t>(info.length), '\0');
    if (info.length > 0
        && chm_retrieve_object(file, &info, reinterpret_cast<unsigned char*>(data.data()), 0,
                               static_cast<LONGINT64>(info.length))
               != static_cast<LONGINT64>(info.length))
        return std::nullopt;
    return data;
}

std::uint32_t little32(const std::string& data, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(data.at(at + i))); };
    return byte(0) | (byte(1) << 8) | (byte(2) << 16) | (byte(3) << 24);
}

std::uint16_t little16(const std::string& data, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(data.at(at)) | (static_cast<unsigned char>(data.at(at + 1)) << 8));
}

// A NUL-terminated string at `at`.
std::string stringAt(const std::string& data, std::size_t at)
{
    const std::size_t end = data.find('\0', at);
    return data.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// One entry of #TOPICS, resolved through #URLTBL, #URLSTR and #STRINGS.
struct Topic {
    std::string name;                 // the stored name of the topic's file
    std::optional<std::string> title; // none: the entry has no title
    std::uint32_t urlTableTopic = 0;  // the topic number that #URLTBL gives back
};

std::vector<Topic> topicTable(chmFile* file)
{
    const std::string topics = object(file, "/#TOPICS").value_or("");
    const std::string urlTable = object(file, "/#URLTBL").value_or("");
    const std::string urlStrings = object(file, "/#URLSTR").value_or("");
    const std::string strings = object(file, "/#STRINGS").value_or("");
    std::vector<Topic> table;
    for (std::size_t at = 0; at + 16 <= topics.size(); at += 16) {
        Topic topic;
        const std::uint32_t title = little32(topics, at + 4);
        if (title != 0xFFFFFFFFu)
            topic.title = stringAt(strings, title);
        // #URLTBL: records of an id, the topic number and the offset of the
        // name's record in #URLSTR, whose name follows two numbers.
        const std::uint32_t url = little32(topics, at + 8);
        topic.urlTableTopic = little32(urlTable, url + 4);
        topic.name = stringAt(urlStrings, little32(urlTable, url + 8) + 8);
        table.push_back(topic);
    }
    return table;
}

// The records of #SYSTEM by code.
std::map<int, std::string> systemRecords(chmFile* file)
{
    const std::string system = object(file, "/#SYSTEM").value_or("");
    std::map<int, std::string> records;
    std::size_t at = 4;
    while (at + 4 <= system.size()) {
        const int code = little16(system, at);
        const std::size_t length = little16(system, at + 2);
        at += 4;
        if (length > system.size() - at)
            break;
        records[code] = stringAt(system.substr(at, length), 0);
        at += length;
    }
    return records;
}

int collectPath(chmFile*, chmUnitInfo* info, void* context)
{
    static_cast<std::vector<std::string>*>(context)->emplace_back(info->path);
    return CHM_ENUMERATOR_CONTINUE;
}

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class HelpFileTopicsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        file.reset(chm_open(kHelpFile));
        ASSERT_NE(file, nullptr) << kHelpFile;
        chm_enumerate(file.get(), CHM_ENUMERATE_ALL, collectPath, &paths);
        for (const std::string& path : paths)
            if (endsWith(path, ".html"))
                pages.insert(path.substr(1));
    }

    // The text between <title> and </title> of a page.
    std::string pageTitle(const std::string& page) const
    {
        const std::string html = object(file.get(), "/" + page).value_or("");
        std::smatch match;
        static const std::regex title("<title>\\s*([^<]*?)\\s*</title>", std::regex::icase);
        return std::regex_search(html, match, title) ? match[1].str() : std::string();
    }

    ChmHandle file;
    std::vector<std::string> paths;
    std::set<std::string> pages; // without the leading "/"
};

} // namespace

TEST_F(HelpFileTopicsTest, EveryPageIsAnHtmlFileWithATitle)
{
    ASSERT_EQ(pages.size(), 9u);
    for (const std::string& path : paths) {
        // Readers choose how to show a file by its extension: no topic may
        // hide behind another one.
        EXPECT_FALSE(endsWith(path, ".htm")) << path;
    }
    for (const std::string& page : pages)
        EXPECT_FALSE(pageTitle(page).empty()) << page;
    // The file keeps its full-text search.
    EXPECT_TRUE(object(file.get(), "/$FIftiMain").has_value());
}

TEST_F(HelpFileTopicsTest, TheTopicTableHoldsEachPageOnceWithItsTitle)
{
    const std::map<int, std::string> system = systemRecords(file.get());
    const std::string contentsFile = system.count(0) ? system.at(0) : std::string();
    const std::string indexFile = system.count(1) ? system.at(1) : std::string();
    EXPECT_EQ(contentsFile, "Vexlo.hhc");
    EXPECT_EQ(indexFile, "Vexlo.hhk");

    const std::vector<Topic> table = topicTable(file.get());
    ASSERT_FALSE(table.empty());
    std::map<std::string, int> entriesPerPage;
    for (std::size_t number = 0; number < table.size(); ++number) {
        const Topic& topic = table[number];
        SCOPED_TRACE(topic.name);
        EXPECT_EQ(topic.urlTableTopic, number);
        if (topic.name == contentsFile || topic.name == indexFile) {
            // The compiler lists the two sitemaps too, untitled: readers
            // show no page for them.
            EXPECT_FALSE(topic.title.has_value());
            continue;
        }
        EXPECT_TRUE(endsWith(topic.name, ".html"));
        EXPECT_TRUE(pages.count(topic.name));
        ASSERT_TRUE(topic.title.has_value());
        EXPECT_EQ(*topic.title, pageTitle(topic.name));
        ++entriesPerPage[topic.name];
    }
    for (const std::string& page : pages)
        EXPECT_EQ(entriesPerPage[page], 1) << page;
    EXPECT_EQ(entriesPerPage.size(), pages.size());
}
