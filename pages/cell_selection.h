// The selected cells of a line: from an anchor, where the selection began,
// to the caret. No anchor, or an anchor at the caret, selects nothing.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace pavrix {

struct CellSelection {
    std::optional<int> anchor;

    int First(int caret) const { return anchor ? std::min(*anchor, caret) : caret; }
    int Count(int caret) const { return anchor ? std::abs(*anchor - caret) : 0; }
    bool Empty(int caret) const { return Count(caret) == 0; }
    // A move that extends the selection starts it at the caret it leaves.
    void StartAt(int caret) {
        if (!anchor) {
            anchor = caret;
        }
    }
    void Clear() { anchor.reset(); }
};

}  // namespace pavrix
