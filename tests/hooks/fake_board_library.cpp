#include "fake_board_library.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "binding/entry_points.h"
#include "catalogue/library_names.h"

namespace hooks_test {

FakeLibrary g_fake;

std::vector<std::string> FakeLibrary::Names() const {
  std::vector<std::string> names;
  for (const FakeCall& call : calls) names.push_back(call.name);
  return names;
}
uint32_t FakeLibrary::Count(const std::string& name) const {
  return static_cast<uint32_t>(std::count_if(calls.begin(), calls.end(),
                                             [&](const FakeCall& c) { return c.name == name; }));
}
const FakeCall* FakeLibrary::Last(const std::string& name) const {
  for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
    if (it->name == name) return &*it;
  }
  return nullptr;
}
uint16_t FakeLibrary::Answer(const std::string& name) const {
  auto it = status.find(name);
  return it == status.end() ? 0 : it->second;
}

namespace {

constexpr const char* kPrefixes[] = {"", "Gosta_", "Lumet_", "Morsk_", "Kodra_"};

template <int L>
std::string Name(const char* entry) {
  return std::string(kPrefixes[L]) + entry;
}

template <int L>
uint16_t Record(const char* entry, std::vector<uint32_t> args) {
  std::string name = Name<L>(entry);
  g_fake.calls.push_back({name, std::move(args)});
  return g_fake.Answer(name);
}

template <int L>
uint16_t __stdcall DriverInit(uint16_t* count) {
  *count = 1;
  return Record<L>("DriverInit", {});
}
template <int L>
uint16_t __stdcall ActiveBoard(uint16_t board) {
  return Record<L>("ActiveBoard", {board});
}
template <int L>
uint16_t __stdcall SetChannelConfig(uint16_t channel, uint16_t code) {
  return Record<L>("SetChannelConfig", {channel, code});
}
template <int L>
uint16_t __stdcall AdPolling(float* volts) {
  *volts = g_fake.polled_value;
  return Record<L>("AdPolling", {});
}
template <int L, int Card>
uint16_t __stdcall StartScan(uint16_t divider, uint16_t* enable, uint16_t* gain, uint16_t block) {
  const char* entry = Card == 0 ? "Card0_StartScan" : "Card1_StartScan";
  FakeCall call{Name<L>(entry), {divider, block}};
  uint32_t channels = 0;
  for (int i = 0; i < 32; ++i) {
    call.enable[i] = enable[i];
    call.gain[i] = gain[i];
    channels += enable[i] != 0 ? 1 : 0;
  }
  g_fake.delivered_count = channels * block;
  g_fake.calls.push_back(call);
  return g_fake.Answer(call.name);
}
template <int L, int Card>
uint16_t __stdcall ReadStatus(uint16_t* raw, void* channel_block, uint32_t* write_index,
                              uint32_t* read_index, uint16_t* scan_status) {
  const char* entry = Card == 0 ? "Card0_ReadStatus" : "Card1_ReadStatus";
  Record<L>(entry, {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(raw)),
                    static_cast<uint32_t>(reinterpret_cast<uintptr_t>(channel_block))});
  if (g_fake.writes_scan_status) {
    *scan_status = g_fake.scan_status;
    *write_index = 7;
    *read_index = 3;
  }
  if (g_fake.read_result == 0 && !g_fake.block_samples.empty()) {
    for (uint32_t i = 0; i < g_fake.delivered_count; ++i) {
      raw[i] = g_fake.block_samples[i % g_fake.block_samples.size()];
      static_cast<uint16_t*>(channel_block)[i] = raw[i];
    }
  }
  return g_fake.read_result;
}
template <int L, int Card>
void __stdcall Stop() {
  Record<L>(Card == 0 ? "Card0_Stop" : "Card1_Stop", {});
}
uint16_t __stdcall AdsPacerHex(uint16_t* buffer, uint16_t block, uint16_t divider) {
  uint16_t status = Record<1>("AdsPacerHex", {block, divider});
  if (status == 0) {
    for (uint32_t j = 0; j < block; ++j) {
      buffer[j] = static_cast<uint16_t>(g_fake.burst_base + 100 * g_fake.bursts + j);
    }
  }
  ++g_fake.bursts;
  return status;
}

template <typename F>
FARPROC Proc(F* function) {
  return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(function));
}

FARPROC* Member(const std::string& name) {
  brelix::BoardLibraryEntryPointTable& e = brelix::BoardLibraryEntryPoints;
#define BRELIX_FAKE_MEMBER(L, P)                                      \
  if (name == #P "_DriverInit") return &e.P##_DriverInit;             \
  if (name == #P "_ActiveBoard") return &e.P##_ActiveBoard;           \
  if (name == #P "_SetChannelConfig") return &e.P##_SetChannelConfig; \
  if (name == #P "_AdPolling") return &e.P##_AdPolling;
  BRELIX_FAKE_MEMBER(1, Gosta)
  BRELIX_FAKE_MEMBER(2, Lumet)
  BRELIX_FAKE_MEMBER(3, Morsk)
  BRELIX_FAKE_MEMBER(4, Kodra)
#undef BRELIX_FAKE_MEMBER
#define BRELIX_FAKE_SCAN_MEMBER(P)                                          \
  if (name == #P "_Card0_StartScan") return &e.P##_Card0_StartScan;         \
  if (name == #P "_Card1_StartScan") return &e.P##_Card1_StartScan;         \
  if (name == #P "_Card0_ReadStatus") return &e.P##_Card0_ReadStatus;       \
  if (name == #P "_Card1_ReadStatus") return &e.P##_Card1_ReadStatus;       \
  if (name == #P "_Card0_Stop") return &e.P##_Card0_Stop;                   \
  if (name == #P "_Card1_Stop") return &e.P##_Card1_Stop;
  BRELIX_FAKE_SCAN_MEMBER(Lumet)
  BRELIX_FAKE_SCAN_MEMBER(Morsk)
  BRELIX_FAKE_SCAN_MEMBER(Kodra)
#undef BRELIX_FAKE_SCAN_MEMBER
  if (name == "Gosta_AdsPacerHex") return &e.Gosta_AdsPacerHex;
  return nullptr;
}

template <int L>
void InstallPolling(const char* prefix) {
  const std::string p = prefix;
  *Member(p + "DriverInit") = Proc(&DriverInit<L>);
  *Member(p + "ActiveBoard") = Proc(&ActiveBoard<L>);
  *Member(p + "SetChannelConfig") = Proc(&SetChannelConfig<L>);
  *Member(p + "AdPolling") = Proc(&AdPolling<L>);
}
template <int L>
void InstallScan(const char* prefix) {
  const std::string p = prefix;
  *Member(p + "Card0_StartScan") = Proc(&StartScan<L, 0>);
  *Member(p + "Card1_StartScan") = Proc(&StartScan<L, 1>);
  *Member(p + "Card0_ReadStatus") = Proc(&ReadStatus<L, 0>);
  *Member(p + "Card1_ReadStatus") = Proc(&ReadStatus<L, 1>);
  *Member(p + "Card0_Stop") = Proc(&Stop<L, 0>);
  *Member(p + "Card1_Stop") = Proc(&Stop<L, 1>);
}

}  // namespace

void InstallFakeLibrary(uint32_t index) {
  brelix::ForgetBoundEntryPoints();
  switch (index) {
    case brelix::kLibraryGosta:
      InstallPolling<1>("Gosta_");
      *Member("Gosta_AdsPacerHex") = Proc(&AdsPacerHex);
      break;
    case brelix::kLibraryLumet: InstallPolling<2>("Lumet_"); InstallScan<2>("Lumet_"); break;
    case brelix::kLibraryMorsk: InstallPolling<3>("Morsk_"); InstallScan<3>("Morsk_"); break;
    case brelix::kLibraryKodra: InstallPolling<4>("Kodra_"); InstallScan<4>("Kodra_"); break;
    default: return;
  }
  brelix::LibraryAvailableFlags[index - 1] = 1;
}

void UnbindEntry(const std::string& name) {
  if (FARPROC* member = Member(name)) *member = nullptr;
}

}  // namespace hooks_test
