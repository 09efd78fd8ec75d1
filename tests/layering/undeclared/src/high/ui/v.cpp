#include "high/b.h"
#include "low/a.h"
#include "high/ui/v.h"
#include "other/c.h"
