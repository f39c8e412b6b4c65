// A table of the names of an enumeration's values, read either way: the
// words a file, a command line or a JSON field uses for them.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace pavrix {

template <typename Value>
struct ValueName {
    Value value;
    const char* name;
};

// The name of `value`; empty when the table lacks it.
template <typename Value, std::size_t N>
const char* NameOf(const std::array<ValueName<Value>, N>& table, Value value) {
    for (const ValueName<Value>& row : table) {
        if (row.value == value) {
            return row.name;
        }
    }
    return "";
}

// The value that `name` names, or none.
template <typename Value, std::size_t N>
std::optional<Value> ValueNamed(const std::array<ValueName<Value>, N>& table,
                                std::string_view name) {
    for (const ValueName<Value>& row : table) {
        if (name == row.name) {
            return row.value;
        }
    }
    return std::nullopt;
}

}  // namespace pavrix
