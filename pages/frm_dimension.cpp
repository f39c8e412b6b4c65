#include "pages/frm_dimension.h"
