#include "pages/char_canvas.h"
