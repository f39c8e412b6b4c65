#include "schedules/schedule_transmission.h"
