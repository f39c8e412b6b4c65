#include "schedules/schedule_file.h"
