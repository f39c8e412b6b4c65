#include "pages/frm_msg_editor.h"
