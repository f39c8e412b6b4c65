#include "pages/frm_send_msg.h"
