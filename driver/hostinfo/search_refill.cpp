#include "hostinfo/search_refill.h"

#include "catalogue/board_description.h"
#include "hostinfo/info_fill.h"
#include "setup/device_settings.h"

namespace brelix {

namespace {

class Fingerprint {
public:
    template <typename T>
    void Add(const T& value) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
        for (size_t i = 0; i < sizeof value; ++i) hash_ = (hash_ ^ bytes[i]) * kPrime;
    }
    uint64_t Value() const { return hash_; }

private:
    static constexpr uint64_t kPrime = 0x100000001B3ull;
    uint64_t hash_ = 0xCBF29CE484222325ull;
};

}  // namespace

uint64_t HostInformationFingerprint() {
    Fingerprint f;
    const DeviceSettings& head = DeviceSettingsArray[0];
    f.Add(head.NumInstalledBoards);
    f.Add(head.DriverMode);
    f.Add(head.ADChannelFromSlave);
    f.Add(head.szDLLVersion);
    f.Add(InternalDriverMode.load());
    f.Add(HardwareBound.load());
    const uint32_t devices = InstalledDeviceTotal();
    for (uint32_t d = 0; d < devices; ++d) {
        f.Add(InstalledBoards[d]);
        const DeviceSettings& s = DeviceSettingsArray[d];
        f.Add(s.ID);
        f.Add(s.Board);
        f.Add(s.Mode);
        f.Add(s.ADConfig);
        f.Add(s.ADRange);
        f.Add(s.DARangePerChannel);
        f.Add(s.DIOConfig);
        f.Add(s.DIHighSpeed);
        f.Add(s.bCIO_DirectionOut);
    }
    return f.Value();
}

bool SearchHardwareAndRefill(void (*search)(), bool identityToo) {
    const uint64_t before = HostInformationFingerprint();
    search();
    if (HostInformationFingerprint() == before) return false;
    FillInfoStruct();
    if (identityToo) FillIdentityStrings();
    return true;
}

}  // namespace brelix
