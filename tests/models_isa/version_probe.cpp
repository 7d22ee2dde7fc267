// Started by models_isa_windows_test under a chosen Windows version: builds the catalogue as the
// driver does and writes what the ISA records hold into the file named by the first argument.
//   models_isa_version_probe.exe <output file> [version code to inject]
// Output: "query <result> <code>", "build <WindowsVersionCode>", then one line per ISA model:
// "<index> <FoundBySearch> <UserResources> <DialogId> <digest of the rest of the record>".
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "catalogue/board_catalogue.h"
#include "core/windows_version.h"
#include "isa_test_support.h"

namespace {

// FNV-1a over the record with the version fields and the library handles cleared.
uint32_t RestDigest(const brelix::BoardDescription& record) {
  isa_test::Record copy(new brelix::BoardDescription());
  std::memcpy(copy.get(), &record, sizeof(record));
  isa_test::ClearVersionFields(*copy);
  std::memset(copy->LibraryHandles, 0, sizeof(copy->LibraryHandles));
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(copy.get());
  uint32_t hash = 2166136261u;
  for (size_t i = 0; i < sizeof(*copy); ++i) hash = (hash ^ bytes[i]) * 16777619u;
  return hash;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr) return 3;
  uint32_t code = 0;
  const uint32_t result = brelix::GetWindowsVersionCode(&code);
  std::fprintf(out, "query %u %u\n", result, code);
  if (argc >= 3) {
    brelix::BuildBoardCatalogueWithCode(static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)));
  } else {
    brelix::BuildBoardCatalogue();
  }
  std::fprintf(out, "build %u\n", brelix::WindowsVersionCode);
  for (const isa_test::IsaModel& model : isa_test::kIsaModels) {
    if (model.index == isa_test::kSpareIndex) continue;
    const brelix::BoardDescription& record = brelix::BoardCatalogue[model.index];
    std::fprintf(out, "%u %u %u %u %u\n", model.index, record.FoundBySearch, record.UserResources,
                 record.DialogId, RestDigest(record));
  }
  brelix::FreeBoardLibraries();
  return std::fclose(out) == 0 ? 0 : 4;
}
