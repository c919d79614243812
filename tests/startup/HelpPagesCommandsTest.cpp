// The help pages against the command table: an entry may call an item "not available yet" only
// while the table leaves it greyed, and every entry names items that its menu (or, on the index
// page, the button bar) really shows.

#include "platform/Files.h"
#include "shell/HelpPages.h"
#include "shell/MainMenu.h"
#include "shell/MainWindowLayout.h"
#include "startup/CommandTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace iw::test {
namespace {

constexpr std::string_view kNotAvailable = "not available yet";

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string Trim(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

/// An item's name as a page writes it: without the access key's "&" and a trailing "...".
std::string PageName(std::string_view text)
{
    std::string name;
    for (char c : text) {
        if (c != '&') {
            name += c;
        }
    }
    if (name.size() > 3 && name.ends_with("...")) {
        name.resize(name.size() - 3);
    }
    return Trim(name);
}

std::string WithoutTags(const std::string& html)
{
    static const std::regex tag("<[^>]*>");
    return std::regex_replace(html, tag, "");
}

struct Entry {
    std::vector<std::string> names; ///< the dt's names, split at commas
    std::string text;               ///< the dd's text
};

/// The entries of a page's definition lists: each dt with the dd that follows it.
std::vector<Entry> EntriesOf(const std::string& html)
{
    static const std::regex pair(R"re(<dt[^>]*>([\s\S]*?)</dt>\s*<dd[^>]*>([\s\S]*?)</dd>)re",
                                 std::regex::icase);
    std::vector<Entry> entries;
    for (std::sregex_iterator it(html.begin(), html.end(), pair), end; it != end; ++it) {
        Entry entry;
        const std::string names = WithoutTags((*it)[1].str());
        size_t start = 0;
        while (start <= names.size()) {
            const size_t comma = std::min(names.find(',', start), names.size());
            entry.names.push_back(PageName(std::string_view(names).substr(start, comma - start)));
            start = comma + 1;
        }
        entry.text = WithoutTags((*it)[2].str());
        entries.push_back(std::move(entry));
    }
    return entries;
}

size_t CountOf(const std::string& text, std::string_view what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) {
        ++count;
    }
    return count;
}

/// The commands a page's entries can name, by name: the items of the page's menu (file.html is
/// the "&File" menu's page), or on the index page the main window's buttons.
std::map<std::string, std::pair<CommandSource, int>> NamesFor(const std::string& page)
{
    std::map<std::string, std::pair<CommandSource, int>> names;
    if (page == kHelpIndexName) {
        for (const ControlDescription& placed : MainWindowControls()) {
            if (placed.kind == ControlKind::bar_button || placed.kind == ControlKind::small_button) {
                names[std::string(placed.label)] = { CommandSource::control, placed.id };
            }
        }
        return names;
    }
    const std::string stem = page.substr(0, page.find('.'));
    for (const Menu& menu : MainMenu()) {
        if (Lower(PageName(menu.title)) != stem) {
            continue;
        }
        for (const MenuItem& item : menu.items) {
            if (!item.isSeparator()) {
                names[PageName(item.text)] = { CommandSource::menu, item.command };
            }
        }
    }
    return names;
}

TEST(HelpPagesCommands, OnlyCommandsTheTableLeavesGreyedAreCalledNotAvailable)
{
    const std::filesystem::path dir = SourceHelpDir();
    const std::vector<std::string> pages = FindMatching(dir, "*.html");
    ASSERT_FALSE(pages.empty()) << dir;
    int entriesChecked = 0;
    for (const std::string& page : pages) {
        const std::string html = ReadWholeFile(dir / page);
        const auto names = NamesFor(page);
        const std::vector<Entry> entries = EntriesOf(html);
        size_t saidInEntries = 0;
        for (const Entry& entry : entries) {
            const bool notAvailable = Lower(entry.text).find(kNotAvailable) != std::string::npos;
            saidInEntries += CountOf(Lower(entry.text), kNotAvailable);
            for (const std::string& name : entry.names) {
                const auto found = names.find(name);
                if (found == names.end()) {
                    ADD_FAILURE() << page << ": the entry \"" << name << "\" names no item of its menu";
                    continue;
                }
                ++entriesChecked;
                const CommandBinding* row =
                    FindCommand(MainCommandTable(), found->second.first, found->second.second);
                ASSERT_NE(row, nullptr) << page << ": " << name;
                if (notAvailable) {
                    EXPECT_FALSE(row->built()) << page << ": \"" << name << "\" is said to be not available"
                                               << " yet, but the command table runs " << row->operation;
                }
            }
        }
        // A page saying it anywhere else (a list of menus, a note) would escape the check above.
        EXPECT_EQ(CountOf(Lower(WithoutTags(html)), kNotAvailable), saidInEntries)
            << page << " says \"" << kNotAvailable << "\" outside an item's entry";
    }
    EXPECT_GT(entriesChecked, 0);
}

} // namespace
} // namespace iw::test
