// Placeholder of the status-record export until the status record is built.
#include "core/exports.h"

BRELIX_EXPORT brelix::MeasStatus* DRV_GetMeasInfoEx() { return nullptr; }
