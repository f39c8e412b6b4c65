#include "pages/message_file.h"
