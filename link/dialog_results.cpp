#include "link/dialog_results.h"

namespace pavrix {

bool PageDialogResult = false;
std::string PageNumberText;

}  // namespace pavrix
