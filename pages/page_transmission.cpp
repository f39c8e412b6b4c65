#include "pages/page_transmission.h"

namespace pavrix {

std::array<std::string, kPageLineCount> PageFrameStore;

}  // namespace pavrix
