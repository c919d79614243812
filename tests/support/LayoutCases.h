#pragma once
// The nine places of the button bar and the combo lists that Setup System offers, for tests
// that go through all of them.

#include "shell/ClientRegions.h"

#include <string>
#include <vector>

namespace iw::test {

/// Every choice of the bar's place with every choice of the lists' place.
inline std::vector<LayoutChoices> EveryChoice()
{
    std::vector<LayoutChoices> all;
    for (BarPlace bar : { BarPlace::left, BarPlace::right, BarPlace::hidden }) {
        for (ListsPlace lists : { ListsPlace::top, ListsPlace::bottom, ListsPlace::hidden }) {
            all.push_back({ bar, lists });
        }
    }
    return all;
}

/// "bar left, lists top" and so on, for a failure's message.
inline std::string NameOf(LayoutChoices c)
{
    const char* bar[] = { "bar left", "bar right", "bar hidden" };
    const char* lists[] = { "lists top", "lists bottom", "lists hidden" };
    return std::string(bar[static_cast<int>(c.bar)]) + ", " + lists[static_cast<int>(c.lists)];
}

} // namespace iw::test
