/*
 * Checks where the help index is looked for, what is said when there is none, and whether the
 * written pages hold together. The first tests use temporary directories and made-up paths. The
 * later ones read the real pages in the source tree, so editing a page can make them fail. They
 * collect link targets with LinksOf and follow each one to a file and, where it names one, to an
 * anchor inside that file.
 */
#include "shell/HelpPages.h"

#include "platform/Files.h"
#include "support/TestProgram.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace iw {
namespace {

TEST(HelpPages, LooksInTheInstalledPagesFirstThenInTheSourceTree)
{
    test::TempDir installed, source;
    test::WriteFile(source.path() / "index.html", "<html></html>");
    EXPECT_EQ(FindHelpIndex(installed.path(), source.path()), source.path() / "index.html");

    // With an index in both places the installed one wins.
    test::WriteFile(installed.path() / "index.html", "<html></html>");
    EXPECT_EQ(FindHelpIndex(installed.path(), source.path()), installed.path() / "index.html");
    // An empty installed directory is passed over and the search goes on to the source tree.
    EXPECT_EQ(FindHelpIndex({}, source.path()), source.path() / "index.html");
}

TEST(HelpPages, FindsNothingWhenNeitherPlaceHasAnIndex)
{
    test::TempDir installed, source;
    // A directory of that name is not a page.
    std::filesystem::create_directory(source.path() / "index.html");
    // A directory that does not exist is no error; the search just comes back empty.
    EXPECT_EQ(FindHelpIndex(installed.path() / "gone", source.path()), std::nullopt);
    EXPECT_EQ(FindHelpIndex({}, {}), std::nullopt);
}

TEST(HelpPages, CandidatesSkipEmptyAndRepeatedDirectories)
{
    EXPECT_EQ(HelpDirCandidates("/a", "/b"), (std::vector<std::filesystem::path> { "/a", "/b" }));
    EXPECT_EQ(HelpDirCandidates("", "/b"), (std::vector<std::filesystem::path> { "/b" }));
    // The same directory twice is listed once, so the missing message does not name it twice.
    EXPECT_EQ(HelpDirCandidates("/a", "/a"), (std::vector<std::filesystem::path> { "/a" }));
    EXPECT_TRUE(HelpDirCandidates("", "").empty());
}

TEST(HelpPages, TheMissingMessageSaysWhereItLooked)
{
    EXPECT_EQ(HelpPagesMissingText({ "/usr/share/inkwagon/help", "/src/resources/help" }),
              "The help pages are not installed.\r\nThey were looked for in:\r\n"
              "/usr/share/inkwagon/help\r\n/src/resources/help");
    // With no directories to name, the sentence about where it looked is left out too.
    EXPECT_EQ(HelpPagesMissingText({}), "The help pages are not installed.");
}

/// The targets of the href and src attributes of a page.
std::vector<std::string> LinksOf(const std::string& html)
{
    // Finds double-quoted values only, in either case of the attribute name. The raw string needs
    // its own delimiter because the pattern itself contains a bracket followed by a quote. Being
    // static, the pattern is compiled once for all pages.
    static const std::regex link(R"re((?:href|src)\s*=\s*"([^"]*)")re", std::regex::icase);
    std::vector<std::string> links;
    for (std::sregex_iterator it(html.begin(), html.end(), link), end; it != end; ++it) {
        links.push_back((*it)[1].str());
    }
    return links;
}

// Searches the text for the exact attribute in double quotes, so the case of the anchor counts.
bool HasAnchor(const std::string& html, const std::string& name)
{
    return html.find("id=\"" + name + "\"") != std::string::npos ||
           html.find("name=\"" + name + "\"") != std::string::npos;
}

TEST(HelpPages, EveryLinkOfTheWrittenPagesLeadsToAnExistingPage)
{
    const std::filesystem::path dir = SourceHelpDir();
    const std::vector<std::string> pages = FindMatching(dir, "*.html");
    ASSERT_FALSE(pages.empty()) << dir;
    int links = 0;
    for (const auto& page : pages) {
        const std::string html = ReadWholeFile(dir / page);
        EXPECT_NE(html.find("<title>"), std::string::npos) << page << " has no title";
        for (const std::string& target : LinksOf(html)) {
            ++links;
            // A colon marks a scheme such as http: or mailto:, and the pages may link only to each
            // other.
            EXPECT_EQ(target.find(':'), std::string::npos) << page << ": " << target << " leaves the pages";
            const auto hash = target.find('#');
            // Without a "#" the whole target is the file. "view.html#keys" gives "view.html" and
            // the anchor "keys", while "#keys" gives an empty file name and so means the page
            // itself.
            const std::string file = target.substr(0, hash);
            const std::filesystem::path resolved = file.empty() ? dir / page : dir / file;
            // Stops here if the page is missing, because the anchor check reads it next.
            ASSERT_TRUE(std::filesystem::is_regular_file(resolved)) << page << ": " << target;
            if (hash != std::string::npos) {
                EXPECT_TRUE(HasAnchor(ReadWholeFile(resolved), target.substr(hash + 1)))
                    << page << ": " << target;
            }
        }
    }
    // Guards the loop above: if no link were found at all, every check in it would pass unseen.
    EXPECT_GT(links, 0);
}

TEST(HelpPages, TheIndexLeadsToAPageForEveryMenu)
{
    const std::filesystem::path dir = SourceHelpDir();
    const auto links = LinksOf(ReadWholeFile(dir / kHelpIndexName));
    // Links are compared as whole strings, so a link with an anchor does not count as a link to
    // the page. Repeated links do no harm.
    const std::set<std::string> linked(links.begin(), links.end());
    for (const char* page : { "file.html", "edit.html", "view.html", "messages.html", "conferences.html",
                              "database.html", "setup.html", "run.html", "help.html" }) {
        EXPECT_TRUE(linked.count(page) == 1) << "index.html does not link to " << page;
        EXPECT_TRUE(std::filesystem::is_regular_file(dir / page)) << page;
    }
}

} // namespace
} // namespace iw
