// Placeholder for the driver message box until the error-report code lands; delete it then.
#include <windows.h>

#include "core/error_report.h"
#include "core/ui_seam.h"

namespace brelix {

int32_t ShowDriverMessage(uint32_t id) {
  char caption[kTextBufferSize];
  LoadDriverStringInto(10032, caption, sizeof caption);
  LoadDriverString(id);
  return RunMessageBox(GetActiveWindow(), SharedTextBuffer, caption,
                       MB_OK | MB_ICONSTOP | MB_TASKMODAL);
}

}  // namespace brelix
