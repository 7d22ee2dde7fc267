#include "hostinfo/range_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "catalogue/board_description.h"
#include "core/driver_state.h"
#include "core/trace.h"
#include "hostinfo/channel_lookup.h"
#include "hostinfo/host_device_info.h"
#include "hostinfo/info_fill.h"

namespace brelix {

namespace {

// Non-finite values would never leave the scaling loops; no real range
// needs more than a few steps.
constexpr int kMaxScalingSteps = 10;

const char* SiPrefix(int exponent) {
    switch (exponent) {
    case -9: return "n";
    case -6: return "u";
    case -3: return "m";
    case 0: return "";
    case 3: return "k";
    case 6: return "M";
    default: return "?";
    }
}

}  // namespace

void FormatRangeText(double high, double low, int32_t divisor, char* text, size_t size) {
    if (size == 0) return;
    double x = std::fabs(high);
    if (divisor > 0)
        x /= divisor;
    else if (divisor < 0)
        x *= -static_cast<double>(divisor);

    int exponent = 0;
    for (int step = 0; x > 1000.0 && step < kMaxScalingSteps; ++step) {
        x /= 1000.0;
        exponent += 3;
    }
    for (int step = 0; x != 0.0 && x < 1.0 && step < kMaxScalingSteps; ++step) {
        x *= 1000.0;
        exponent -= 3;
    }

    // Three decimals, then trailing zeros and a bare point go. A zero range
    // keeps its "0".
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.3f", x);
    size_t length = std::strlen(digits);
    if (std::strchr(digits, '.') != nullptr) {
        while (length > 0 && digits[length - 1] == '0') digits[--length] = '\0';
        if (length > 0 && digits[length - 1] == '.') digits[--length] = '\0';
    }

    std::snprintf(text, size, "%s%s %sV", low == 0.0 ? "0 - " : "+/- ", digits, SiPrefix(exponent));
}

namespace {

char GainStringBuffer[kRangeTextMax + 1];

int32_t GainDivisor(double gain) {
    if (!(gain > -2147483648.0 && gain < 2147483648.0)) return 0;
    return static_cast<int32_t>(gain);
}

}  // namespace

const char* ComposeGainString(uint32_t channel, int32_t divisor) {
    Trace(kTraceEntryPoints, "ComposeGainString");
    const HostDeviceInfo* record = HostRecord.load();
    if (record == nullptr || channel >= kHostAiChannels) {
        GainStringBuffer[0] = '\0';
        return GainStringBuffer;
    }
    const AIChannelInfo& info = record->AiChannels[channel];
    FormatRangeText(info.RangeHigh, info.RangeLow, divisor, GainStringBuffer,
                    sizeof GainStringBuffer);
    return GainStringBuffer;
}

const char* ExplainGainCode(uint32_t code, uint32_t range) {
    const uint32_t channel = code & 0xFFF;
    Trace(kTraceEntryPoints, "DRV_ExplainGainCode");
    uint32_t device = 0;
    if (!DeviceOfAnalogInput(channel, device)) {
        GainStringBuffer[0] = '\0';
        return GainStringBuffer;
    }
    // A range or range set outside the tables reads like an unfilled row:
    // gain 0, which counts as 1.
    const RangeTableEntry* set = SelectedInputRangeSet(InstalledBoards[device], DeviceSettingsArray[device]);
    const int32_t gain = set != nullptr && range < kRangeRows ? GainDivisor(set[range].Gain) : 0;
    return ComposeGainString(channel, gain);
}

}  // namespace brelix
