// Placeholders for the model descriptions that have not landed yet. A placeholder returns null,
// so the catalogue keeps a zero record at the model's index. When you implement a model in your
// own pci_*.cpp or isa_*.cpp, delete its line here (nothing else needs to change).
#include "catalogue/models/isa_models.h"
#include "catalogue/models/pci_models.h"

namespace brelix {

#define BRELIX_PENDING_MODEL(name) \
  BoardDescription* DescribeBoard_##name(BoardDescription*) { return nullptr; }

// ISA models
BRELIX_PENDING_MODEL(NV_506)
BRELIX_PENDING_MODEL(NV_611)
BRELIX_PENDING_MODEL(NV_612)
BRELIX_PENDING_MODEL(Tubrin)
BRELIX_PENDING_MODEL(Tubrix)
BRELIX_PENDING_MODEL(NV_501)
BRELIX_PENDING_MODEL(NV_502H)
BRELIX_PENDING_MODEL(NV_502L)
BRELIX_PENDING_MODEL(NV_503H)
BRELIX_PENDING_MODEL(NV_503L)
BRELIX_PENDING_MODEL(NV_504H)
BRELIX_PENDING_MODEL(NV_504L)
BRELIX_PENDING_MODEL(NV_505)
BRELIX_PENDING_MODEL(NV_601H)
BRELIX_PENDING_MODEL(NV_601L)
BRELIX_PENDING_MODEL(NV_602)
BRELIX_PENDING_MODEL(NV_701)
BRELIX_PENDING_MODEL(NV_702)
BRELIX_PENDING_MODEL(NV_704)
BRELIX_PENDING_MODEL(NV_705)
BRELIX_PENDING_MODEL(NV_603)
BRELIX_PENDING_MODEL(NV_604)
BRELIX_PENDING_MODEL(NV_605)
BRELIX_PENDING_MODEL(NV_606)
BRELIX_PENDING_MODEL(NV_607)
BRELIX_PENDING_MODEL(NV_703)
BRELIX_PENDING_MODEL(NV_711)
BRELIX_PENDING_MODEL(NV_712)

}  // namespace brelix
