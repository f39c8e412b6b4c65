#include "pages/qt_attribute_lists.h"
