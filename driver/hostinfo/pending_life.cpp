// Placeholders until the error report lands: the record the board routines
// fill, and a report that is not shown.
#include "core/error_report.h"

namespace brelix {

ErrorReport DriverErrorReport;

void ReportError(uint32_t, uint32_t, uint32_t) {}

}  // namespace brelix
