// Members that would land on one place on Windows, which compares names
// without regard to letter case.
#pragma once
#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace sfx {

struct NameClash {
    std::size_t first = 0, second = 0;  // member indices, first < second
};

// A clash among names ('\'-separated relative paths in any string
// type whose '\' is never part of a longer character: UTF-8, UTF-16): two
// names equal to compare, or one name equal to a folder above another.
// compare(a, b) gives <0, 0 or >0 as the target file system orders the two
// texts with letter case ignored. Folders that differ only in case are no
// clash: they are one folder there.
template <class Text, class Compare>
std::optional<NameClash> findNameClash(const std::vector<Text>& names, Compare compare)
{
    struct Place {
        Text path;
        bool folder;
        std::size_t member;
    };
    std::vector<Place> places;
    for (std::size_t i = 0; i < names.size(); ++i) {
        places.push_back({names[i], false, i});
        for (std::size_t sep = names[i].find('\\'); sep != Text::npos; sep = names[i].find('\\', sep + 1))
            places.push_back({names[i].substr(0, sep), true, i});
    }
    std::stable_sort(places.begin(), places.end(),
                     [&](const Place& a, const Place& b) { return compare(a.path, b.path) < 0; });
    for (std::size_t start = 0, end; start < places.size(); start = end) {
        for (end = start + 1; end < places.size() && compare(places[start].path, places[end].path) == 0; ++end) {
        }
        // A member's own places differ in length, so a run of two holds two members.
        const auto file = std::find_if(places.begin() + start, places.begin() + end,
                                       [](const Place& p) { return !p.folder; });
        if (end - start < 2 || file == places.begin() + end)
            continue;
        const Place& other = places[file == places.begin() + start ? start + 1 : start];
        return NameClash{std::min(file->member, other.member), std::max(file->member, other.member)};
    }
    return std::nullopt;
}

// A compare for findNameClash that folds ASCII letters only.
inline int compareIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    const auto fold = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : int(c); };
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (fold(a[i]) != fold(b[i]))
            return fold(a[i]) - fold(b[i]);
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

}  // namespace sfx
