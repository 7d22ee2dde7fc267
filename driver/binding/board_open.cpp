#include "binding/board_open.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "binding/entry_points.h"
#include "catalogue/library_names.h"
#include "core/error_report.h"
#include "setup/device_settings.h"

namespace brelix {

namespace {

// Card ids the opening searches with.
constexpr uint32_t kVostraCardId = 0x800400;
constexpr uint32_t kTrivelCardId = 0x800A00;
constexpr uint32_t kBrannikCardId = 0x800CFF;
constexpr uint32_t kFeldarDefaultCardId = 0x800140;
constexpr uint32_t kNoCardId = 0;

struct ModelCardId {
  const char* model;
  uint32_t card_id;
};
constexpr ModelCardId kFeldarCardIds[] = {{"NV-301", 0x800100}, {"NV-302", 0x800110},
                                          {"NV-303", 0x800120}, {"NV-304", 0x800140},
                                          {"NV-305", 0x800130}};
constexpr ModelCardId kSolvekCardIds[] = {{"NV-402", 0x800810}, {"NV-403", 0x800800},
                                          {"NV-401", 0x800820}, {"NV-404", 0x800830},
                                          {"NV-407", 0x800840}};

// Feldar NV-301 programs these three registers before the enabling write.
constexpr uint16_t kFeldarNv301Registers[] = {0xC8, 0xCC, 0xD0};
constexpr uint8_t kFeldarNv301Value = 0x3F;
constexpr uint8_t kEnableBoardValue = 1;

constexpr uint16_t kStatusOk = 0;
constexpr uint16_t kStatusNotCalled = 1;  // the deciding call could not be made

uint32_t CardIdFor(const char* model, const ModelCardId* table, size_t count, uint32_t fallback) {
  for (size_t i = 0; i < count; ++i) {
    if (std::strncmp(model, table[i].model, sizeof(BoardDescription::ModelText)) == 0) {
      return table[i].card_id;
    }
  }
  return fallback;
}

// The callers of the entry points: a null pointer counts as a failed call.
uint16_t CallNoArgs(FARPROC entry) {
  return entry != nullptr ? EntryAs<EntryStatusNoArgs>(entry)() : kStatusNotCalled;
}
uint16_t CallCount(FARPROC entry, uint16_t* count) {
  return entry != nullptr ? EntryAs<EntryStatusCount>(entry)(count) : kStatusNotCalled;
}
uint16_t CallSearch(FARPROC entry, uint16_t* count, uint32_t card_id) {
  return entry != nullptr ? EntryAs<EntrySearchCard>(entry)(count, card_id) : kStatusNotCalled;
}
uint16_t CallActiveBoard(FARPROC entry, uint16_t board) {
  return entry != nullptr ? EntryAs<EntryActiveBoard>(entry)(board) : kStatusNotCalled;
}
uint16_t CallCheckAddress(FARPROC entry, uint16_t base) {
  return entry != nullptr ? EntryAs<EntryCheckAddress>(entry)(base) : kStatusNotCalled;
}
void CallOutputByte(FARPROC entry, uint16_t port, uint8_t value) {
  if (entry != nullptr) EntryAs<EntryOutputByte>(entry)(port, value);
}

// The card's I/O base from the address query; false when the query failed or delivered none.
bool QueryBase(FARPROC entry, uint16_t card, uint32_t* base) {
  if (entry == nullptr) return false;
  uint16_t irq = 0, subsystem_vendor = 0, subsystem_id = 0, aux = 0, bus = 0, device = 0;
  *base = 0;
  uint16_t status = EntryAs<EntryConfigAddressSpace>(entry)(card, base, &irq, &subsystem_vendor,
                                                            &subsystem_id, &aux, &bus, &device);
  return status == kStatusOk && *base != 0;
}

// Search, address query and enabling write of the PCI libraries that are opened by card id.
uint16_t SearchAndEnable(FARPROC search, uint32_t card_id, FARPROC query, FARPROC output,
                         uint16_t card, bool feldar_nv301) {
  uint16_t count = 0;
  CallSearch(search, &count, card_id);
  uint32_t base = 0;
  if (!QueryBase(query, card, &base)) return kStatusNotCalled;
  uint16_t port = static_cast<uint16_t>(base);
  if (feldar_nv301) {
    for (uint16_t reg : kFeldarNv301Registers) {
      CallOutputByte(output, static_cast<uint16_t>(port + reg), kFeldarNv301Value);
    }
  }
  CallOutputByte(output, port, kEnableBoardValue);
  return kStatusOk;
}

// The two-set families: the direct-port init, the plug-and-play init, or none (an unknown Windows
// cannot reach these boards).
uint16_t OpenByClass(FARPROC direct_init, FARPROC pnp_init_with_count) {
  uint16_t count = 0;
  if (IsDirectPortClass(WindowsVersionCode)) return CallNoArgs(direct_init);
  if (IsPlugAndPlayClass(WindowsVersionCode)) return CallCount(pnp_init_with_count, &count);
  return kStatusNotCalled;
}

// The calls that open library L; returns the status of the deciding call.
uint16_t OpenLibraryCalls(uint32_t L, const BoardDescription& record, const DeviceSettings& device) {
  const BoardLibraryEntryPointTable& e = BoardLibraryEntryPoints;
  const uint16_t id = static_cast<uint16_t>(device.ID);
  const uint16_t base_address = static_cast<uint16_t>(device.BaseAddress);
  const char* model = record.ModelText;
  uint16_t count = 0;
  switch (L) {
    case kLibraryGosta: return CallCount(e.Gosta_DriverInit, &count);
    case kLibraryLumet: return CallCount(e.Lumet_DriverInit, &count);
    case kLibraryMorsk: return CallCount(e.Morsk_DriverInit, &count);
    case kLibraryKodra: return CallCount(e.Kodra_DriverInit, &count);
    case kLibraryHalvo: return CallCount(e.PCI_DriverInit, &count);
    case kLibraryVostra:
      CallNoArgs(e.Vostra_DriverInit);
      return CallSearch(e.Vostra_SearchCard, &count, kVostraCardId);
    case kLibraryFeldar: {
      CallNoArgs(e.Feldar_DriverInit);
      uint32_t card_id = CardIdFor(model, kFeldarCardIds, std::size(kFeldarCardIds),
                                   kFeldarDefaultCardId);
      bool nv301 = std::strncmp(model, "NV-301", sizeof(record.ModelText)) == 0;
      return SearchAndEnable(e.Feldar_SearchCard, card_id, e.Feldar_GetConfigAddressSpace,
                             e.Feldar_OutputByte, id, nv301);
    }
    case kLibraryRuxen:
      CallCount(e.Ruxen_DriverInit, &count);
      return CallActiveBoard(e.Ruxen_ActiveBoard, id);
    case kLibraryTrivel:
      CallNoArgs(e.Trivel_DriverInit);
      return SearchAndEnable(e.Trivel_SearchCard, kTrivelCardId, e.Trivel_GetConfigAddressSpace,
                             e.Trivel_OutputByte, id, false);
    case kLibrarySolvek: {
      uint32_t card_id = CardIdFor(model, kSolvekCardIds, std::size(kSolvekCardIds), kNoCardId);
      if (card_id == kNoCardId) return kStatusNotCalled;  // no card id: no search, no port write
      CallNoArgs(e.Solvek_DriverInit);
      return SearchAndEnable(e.Solvek_SearchCard, card_id, e.Solvek_GetConfigAddressSpace,
                             e.Solvek_OutputByte, id, false);
    }
    case kLibraryBrannik: {
      uint16_t status = CallNoArgs(e.Brannik_DriverInit);
      if (std::strncmp(model, "NV-408", sizeof(record.ModelText)) != 0) {
        // Only NV-408 has a card id; other models open without an address and write nothing.
        return e.Brannik_DriverInit != nullptr ? kStatusOk : status;
      }
      return SearchAndEnable(e.Brannik_SearchCard, kBrannikCardId, e.Brannik_GetConfigAddressSpace,
                             e.Brannik_OutputByte, id, false);
    }
    case kLibraryCestro:
      CallNoArgs(e.Cestro_DriverInit);
      return CallCheckAddress(e.Cestro_Check_Address, base_address);
    case kLibraryVemlo: return OpenByClass(e.Vemlo_DriverInit_Direct, e.Vemlo_DriverInit_PlugAndPlay);
    case kLibraryYarrel:
      return OpenByClass(e.Yarrel_DriverInit_Direct, e.Yarrel_DriverInit_PlugAndPlay);
    case kLibraryWimbel: return CallNoArgs(e.Wimbel_DriverInit);
    case kLibraryOrlek: return CallNoArgs(e.Orlek_DriverInit);
    case kLibraryTubrin: return CallNoArgs(e.Tubrin_DriverInit);
    case kLibrarySelko: return CallNoArgs(e.Selko_DriverInit);
    case kLibraryPexto: return CallNoArgs(e.Pexto_DriverInit);
    case kLibraryHamrik: return OpenByClass(e.Hamrik_DriverInit, e.Hamrik_DriverInit_PnP);
    case kLibraryBendo: return OpenByClass(e.Bendo_DriverInit, e.Bendo_DriverInit_PnP);
    case kLibraryFasker: return OpenByClass(e.Fasker_DriverInit, e.Fasker_DriverInit_PnP);
    case kLibraryJovent: return OpenByClass(e.Jovent_DriverInit, e.Jovent_DriverInit_PnP);
    default: return kStatusNotCalled;
  }
}

FARPROC DriverCloseOf(uint32_t L) {
  const BoardLibraryEntryPointTable& e = BoardLibraryEntryPoints;
  switch (L) {
    case kLibraryGosta: return e.Gosta_DriverClose;
    case kLibraryLumet: return e.Lumet_DriverClose;
    case kLibraryMorsk: return e.Morsk_DriverClose;
    case kLibraryKodra: return e.Kodra_DriverClose;
    case kLibraryHalvo: return e.PCI_DriverClose;
    case kLibraryVostra: return e.Vostra_DriverClose;
    case kLibraryFeldar: return e.Feldar_DriverClose;
    case kLibraryRuxen: return e.Ruxen_DriverClose;
    case kLibraryTrivel: return e.Trivel_DriverClose;
    case kLibrarySolvek: return e.Solvek_DriverClose;
    case kLibraryBrannik: return e.Brannik_DriverClose;
    case kLibraryCestro: return e.Cestro_DriverClose;
    case kLibraryVemlo: return e.Vemlo_DriverClose;
    case kLibraryYarrel: return e.Yarrel_DriverClose;
    case kLibraryWimbel: return e.Wimbel_DriverClose;
    case kLibraryOrlek: return e.Orlek_DriverClose;
    case kLibraryTubrin: return e.Tubrin_DriverClose;
    case kLibrarySelko: return e.Selko_DriverClose;
    case kLibraryHamrik: return e.Hamrik_DriverClose;
    case kLibraryBendo: return e.Bendo_DriverClose;
    case kLibraryFasker: return e.Fasker_DriverClose;
    case kLibraryJovent: return e.Jovent_DriverClose;
    case kLibraryPexto: return e.Pexto_DriverClose;
    default: return nullptr;
  }
}

bool IsLibraryIndex(uint32_t L) { return L >= 1 && L <= kBoardLibraryCount; }

// The in-use flags stay with the live settings record 0, whichever settings array a caller passes
// (the test panel passes working copies), so a library is opened and closed once per process.
uint32_t& LibraryInUse(uint32_t L) { return DeviceSettingsArray[0].LibraryInUseFlags[L]; }

template <size_t N>
void CopyBounded(char (&field)[N], const char* text) {
  std::snprintf(field, N, "%s", text != nullptr ? text : "");
}

}  // namespace

std::recursive_mutex& BoardLibraryMutex(uint32_t library_index) {
  static std::array<std::recursive_mutex, kBoardLibraryCount + 1> mutexes;
  return mutexes[IsLibraryIndex(library_index) ? library_index : 0];
}

uint32_t OpenBoardLibrary(BoardDescription* R, DeviceSettings* S, ErrorReport*, uint32_t dev) {
  if (R == nullptr || S == nullptr || dev >= kBoardCount) return kHardwareNotFound;
  const uint32_t L = R[dev].LibraryIndex;
  if (!IsLibraryIndex(L)) return kHardwareNotFound;
  BoardLibraryLock lock(L);
  if (LibraryInUse(L) == 1) return kErrorNone;
  if (LibraryAvailableFlags[L - 1] == 0) return kHardwareNotFound;
  if (OpenLibraryCalls(L, R[dev], S[dev]) != kStatusOk) return kHardwareNotFound;
  LibraryInUse(L) = 1;
  return kErrorNone;
}

uint32_t SearchCard_Norvak(BoardDescription* R, DeviceSettings* S, ErrorReport* E, uint32_t dev) {
  return OpenBoardLibrary(R, S, E, dev) == kErrorNone ? kErrorNone : kHardwareNotFound;
}

uint32_t CloseCard_Norvak(BoardDescription* R, DeviceSettings* S, ErrorReport*, uint32_t dev) {
  if (R == nullptr || S == nullptr || dev >= kBoardCount) return kErrorNone;
  const uint32_t L = R[dev].LibraryIndex;
  if (!IsLibraryIndex(L)) return kErrorNone;
  BoardLibraryLock lock(L);
  if (LibraryInUse(L) == 0) return kErrorNone;
  CallNoArgs(DriverCloseOf(L));
  LibraryInUse(L) = 0;
  return kErrorNone;
}

// The error-report dialog keeps its own text: nothing is written.
uint32_t ErrorMsg_Norvak(char*, uint32_t) { return kErrorNone; }

uint32_t OpenOnceForDevice(BoardDescription* R, DeviceSettings* S, ErrorReport* E, uint32_t dev) {
  if (S == nullptr || dev >= kBoardCount) return kHardwareNotFound;
  if (OpenBoardLibrary(R, S, E, dev) != kErrorNone) return kHardwareNotFound;
  S[dev].DriverInitialised = 1;
  return kErrorNone;
}

uint32_t ReleaseForDevice(DeviceSettings* S, uint32_t dev) {
  if (S != nullptr && dev < kBoardCount && S[dev].DriverInitialised != 0) {
    S[dev].DriverInitialised = 0;
  }
  return kErrorNone;
}

void FillErrorReport(ErrorReport* E, const char* routine, const char* prefix, const char* entry,
                     uint16_t status, const char* source_file, uint32_t line, uint32_t dev) {
  if (E == nullptr) return;
  CopyBounded(E->DriverFunction, routine);
  E->ApiErrorValue = status;
  std::snprintf(E->ApiFunction, sizeof(E->ApiFunction), "API__%s_%s", prefix != nullptr ? prefix : "",
                entry != nullptr ? entry : "");
  E->SourcePath = source_file;
  E->SourceLine = line;
  E->ErrorDevice = dev;
}

}  // namespace brelix
