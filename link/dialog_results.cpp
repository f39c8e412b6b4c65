/*
 * Holds the shared dialog results and their values before any dialog opens.
 */
#include "link/dialog_results.h"

namespace pavrix {

bool PageDialogResult = false;
std::string PageNumberText;
std::int16_t ChosenRows = 0;
std::int16_t ChosenColumns = 0;
std::int16_t PropertyDelay = 1;
QString PropertyFeature;

}  // namespace pavrix
