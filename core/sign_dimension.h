// The size of a sign's page: its text rows and its dot-columns.
#pragma once

#include <cstdint>

namespace pavrix {

struct SignDimension {
    std::int16_t rows = 0;
    std::int16_t columns = 0;

    bool operator==(const SignDimension&) const = default;
};

}  // namespace pavrix
