#include "pages/page_transmission.h"
