#include "kernel_side.h"

#include <cstdio>
#include <cstring>

#include "bench_machine.h"
#include "device_objects.h"

namespace bench {
namespace {

// How a request's buffers must look.
enum class Sizes { Fixed, OutTwicePerSample, InOneOrMore };
enum class Meaning {
  BoardCount16, BoardCount32, IoBase, Version16, Version32, Resources, RegisterEvent, SampleCount,
  SamplesPerEntry, Remove, CountSoFar, Start, ReadSamples, Channels, Gains
};
struct RequestShape {
  DWORD code;
  DWORD inSize, outSize;
  Sizes sizes;
  Meaning meaning;
};

constexpr RequestShape kFaskerRequests[] = {
    {0x222020, 0, 2, Sizes::Fixed, Meaning::BoardCount16},
    {0x222024, 0, 4, Sizes::Fixed, Meaning::IoBase},
    {0x222028, 0, 2, Sizes::Fixed, Meaning::Version16},
    {0x22202C, 4, 0, Sizes::Fixed, Meaning::RegisterEvent},
    {0x222030, 4, 0, Sizes::Fixed, Meaning::SampleCount},
    {0x222034, 0, 0, Sizes::Fixed, Meaning::Remove},
    {0x222038, 0, 4, Sizes::Fixed, Meaning::CountSoFar},
    {0x22203C, 0, 0, Sizes::Fixed, Meaning::Start},
    {0x222040, 4, 0, Sizes::OutTwicePerSample, Meaning::ReadSamples},
    {0x222044, 4, 0, Sizes::Fixed, Meaning::SamplesPerEntry},
    {0x222048, 0, 0, Sizes::InOneOrMore, Meaning::Channels},
    {0x22204C, 0, 0, Sizes::InOneOrMore, Meaning::Gains},
};
constexpr RequestShape kTrivelRequests[] = {
    {0x222028, 0, 2, Sizes::Fixed, Meaning::Version16},
};
constexpr RequestShape kGostaRequests[] = {
    {0x222000, 0, 4, Sizes::Fixed, Meaning::Version32},
    {0x22200C, 0, 4, Sizes::Fixed, Meaning::CountSoFar},
    {0x222010, 0, 0, Sizes::Fixed, Meaning::Start},
    {0x222014, 4, 0, Sizes::Fixed, Meaning::SampleCount},
    {0x222018, 0, 0, Sizes::Fixed, Meaning::Remove},
    {0x22201C, 4, 0, Sizes::Fixed, Meaning::RegisterEvent},
    {0x222020, 4, 0, Sizes::OutTwicePerSample, Meaning::ReadSamples},
    {0x222024, 0, 12, Sizes::Fixed, Meaning::Resources},
    {0x222040, 0, 4, Sizes::Fixed, Meaning::BoardCount32},
};

template <size_t N>
const RequestShape* Find(const RequestShape (&table)[N], DWORD code) {
  for (const RequestShape& shape : table)
    if (shape.code == code) return &shape;
  return nullptr;
}

const RequestShape* ShapeOf(int family, DWORD code) {
  switch (family) {
    case NVB_FASKER:
    case NVB_BENDO: return Find(kFaskerRequests, code);
    case NVB_TRIVEL: return Find(kTrivelRequests, code);
    case NVB_GOSTA: return Find(kGostaRequests, code);
    default: return nullptr;  // Kodra and Lumet send no request
  }
}

DWORD ReadDword(const void* in) {
  DWORD value;
  std::memcpy(&value, in, sizeof value);
  return value;
}

bool SizesMatch(const RequestShape& shape, const void* in, DWORD inSize, DWORD outSize) {
  switch (shape.sizes) {
    case Sizes::Fixed: return inSize == shape.inSize && outSize == shape.outSize;
    case Sizes::OutTwicePerSample: return inSize == 4 && in != nullptr && outSize == 2 * ReadDword(in);
    default: return inSize >= 1 && outSize == 0;
  }
}

bool InjectedFailure(KernelSide& kernel, int family, DWORD code) {
  auto found = kernel.faults[family].find(code);
  if (found == kernel.faults[family].end()) return false;
  RequestFault& fault = found->second;
  ++fault.calls;
  return fault.always || fault.calls == fault.nthCall;
}

void Answer(Machine& m, const RequestShape& shape, int family, DWORD instance, const BYTE* in, DWORD inSize,
            BYTE* out, DWORD outSize) {
  KernelSide& kernel = *m.kernel;
  InterruptAcquisition& acquisition = kernel.acquisitions[family][instance];
  const InstanceResources& resources = kernel.resources[family][instance];
  DWORD boards = m.devices->classes[family].instances;
  auto put = [&](DWORD value) { std::memcpy(out, &value, outSize < 4 ? outSize : 4); };
  switch (shape.meaning) {
    case Meaning::BoardCount16:
    case Meaning::BoardCount32: put(boards); break;
    case Meaning::IoBase: put(resources.base1 & 0xFFFF); break;
    case Meaning::Version16:
    case Meaning::Version32: put(kernel.versions[family]); break;
    case Meaning::Resources: {
      DWORD answer[3] = {resources.base1, resources.base2, resources.irq};
      std::memcpy(out, answer, sizeof answer);
      break;
    }
    case Meaning::RegisterEvent: acquisition.event = ReadDword(in); break;
    case Meaning::SampleCount: acquisition.samples = ReadDword(in); break;
    case Meaning::SamplesPerEntry: acquisition.samplesPerEntry = ReadDword(in); break;
    case Meaning::Remove: acquisition = InterruptAcquisition{}; break;
    case Meaning::CountSoFar: put(DWORD(acquisition.collected.size())); break;
    case Meaning::Start: acquisition.started = true; break;
    case Meaning::ReadSamples:
      for (DWORD i = 0; i < outSize / 2; ++i) {
        WORD sample = acquisition.Served(i);
        std::memcpy(out + 2 * i, &sample, 2);
      }
      break;
    case Meaning::Channels: acquisition.channels.assign(in, in + inSize); break;
    case Meaning::Gains: acquisition.gains.assign(in, in + inSize); break;
  }
}

}  // namespace

WORD InterruptAcquisition::Served(DWORD index) const {
  DWORD source = index;
  if (ScanList()) {  // grouped by entry: all samples of entry 0, then of entry 1, ...
    DWORD entry = index / samplesPerEntry, pass = index % samplesPerEntry;
    source = pass * DWORD(channels.size()) + entry;
  }
  return source < collected.size() ? collected[source] : 0;
}

DWORD DeliverInterruptSamples(int family, DWORD instance, const WORD* samples, DWORD count) {
  Machine& m = TheMachine();
  Guard guard(m.lock);
  InterruptAcquisition& acquisition = m.kernel->acquisitions[family][instance];
  if (!acquisition.started) return 0;
  DWORD taken = 0;
  while (taken < count && acquisition.collected.size() < acquisition.FullCount())
    acquisition.collected.push_back(samples[taken++]);
  if (!acquisition.signalled && acquisition.FullCount() != 0 && acquisition.collected.size() == acquisition.FullCount()) {
    acquisition.signalled = true;
    // The value came from the library's caller: a handle that is no event simply fails.
    SetEvent(reinterpret_cast<HANDLE>(UINT_PTR(acquisition.event)));
  }
  return taken;
}

BOOL WINAPI BenchDeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                                 LPDWORD returned, LPOVERLAPPED overlapped) {
  Machine& m = TheMachine();
  Guard guard(m.lock);
  if (returned != nullptr) *returned = 0;
  const BenchHandle* handle = FindBenchHandle(device);
  char text[128];
  if (handle == nullptr) {
    std::snprintf(text, sizeof text, "request 0x%lX to a handle the bench did not open", static_cast<unsigned long>(code));
    m.Violation(text);
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  m.kernel->log.push_back(NvBenchRequest{handle->family, handle->instance, code, inSize, outSize});
  const RequestShape* shape = handle->family < NVB_FAMILY_COUNT ? ShapeOf(handle->family, code) : nullptr;
  if (shape == nullptr || overlapped != nullptr || !SizesMatch(*shape, in, inSize, outSize) ||
      (inSize != 0 && in == nullptr) || (outSize != 0 && out == nullptr)) {
    std::snprintf(text, sizeof text, "request 0x%lX (in %lu, out %lu) refused by %s", static_cast<unsigned long>(code),
                  static_cast<unsigned long>(inSize), static_cast<unsigned long>(outSize), FamilyName(handle->family));
    m.Violation(text);
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (InjectedFailure(*m.kernel, handle->family, code)) {
    SetLastError(ERROR_GEN_FAILURE);
    return FALSE;
  }
  Answer(m, *shape, handle->family, handle->instance, static_cast<const BYTE*>(in), inSize, static_cast<BYTE*>(out),
         outSize);
  if (returned != nullptr) *returned = outSize;
  return TRUE;
}

}  // namespace bench
