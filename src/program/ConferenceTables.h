#pragma once
// The packet's two conference tables, read from the control file: the number table (each
// conference's number line without trailing blanks) and, at the same positions, the name table
// (the name line without trailing blanks, " - " and the number), in control-file order.

#include <cstdint>
#include <string>
#include <vector>

namespace iw {

struct ConferenceTables {
    std::vector<std::string> numbers;
    std::vector<std::string> names;

    /// The name-table entry of conference `n`: the entry beside the first number-table entry
    /// that is exactly the decimal text of `n`. That decimal text itself when the tables do not
    /// hold the number (the tables may be empty, as before any control file was read).
    std::string NameOf(int32_t n) const;

    bool operator==(const ConferenceTables&) const = default;
};

} // namespace iw
