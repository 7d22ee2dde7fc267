// Port kind codes: which physical port a host digital port is. The board
// routines decode them; the information fill assigns them.
#pragma once

#include <cstdint>

namespace brelix {

enum class PortDirection : uint8_t { Input, Output };

// Position of a port within one 8255-style group.
enum class GroupPort : uint8_t { A = 0, B = 1, C = 2, CLow = 3, CHigh = 4 };
constexpr uint32_t kGroupPortKinds = 5;
constexpr uint32_t kPortKindGroups = 8;

// Plain word ports. 8 and 13 are a second plain width the routines accept but
// the fill never assigns.
constexpr uint32_t kPlainInputKind = 7;
constexpr uint32_t kSecondPlainInputKind = 8;
constexpr uint32_t kPlainOutputKind = 12;
constexpr uint32_t kSecondPlainOutputKind = 13;

// Kind codes of the group ports, [group][A, B, C, C low, C high].
constexpr uint32_t kInputGroupPortKind[kPortKindGroups][kGroupPortKinds] = {
    {9, 10, 11, 46, 47},  {25, 28, 29, 50, 51}, {34, 35, 36, 54, 55}, {37, 38, 39, 58, 59},
    {62, 63, 64, 86, 87}, {65, 66, 67, 90, 91}, {68, 69, 70, 94, 95}, {71, 72, 73, 98, 99},
};
constexpr uint32_t kOutputGroupPortKind[kPortKindGroups][kGroupPortKinds] = {
    {14, 15, 16, 48, 49}, {26, 30, 31, 52, 53}, {40, 41, 42, 56, 57}, {43, 44, 45, 60, 61},
    {74, 75, 76, 88, 89}, {77, 78, 79, 92, 93}, {80, 81, 82, 96, 97}, {83, 84, 85, 100, 101},
};

// Four-bit type codes the host sees in PortGroup.PortTypes.
constexpr uint16_t kPlainInputType = 1;
constexpr uint16_t kSecondPlainInputType = 13;
constexpr uint16_t kInputGroupPortType[kGroupPortKinds] = {2, 3, 4, 5, 6};
constexpr uint16_t kPlainOutputType = 7;
constexpr uint16_t kSecondPlainOutputType = 14;
constexpr uint16_t kOutputGroupPortType[kGroupPortKinds] = {8, 9, 10, 11, 12};

struct PortKindInfo {
    bool Valid;
    PortDirection Direction;
    bool Plain;              // a plain word port (kinds 7, 8, 12, 13)
    bool SecondPlain;        // kinds 8 and 13
    uint8_t Group;           // group ports only
    GroupPort Port;          // group ports only
    uint16_t TypeCode;
};

constexpr uint32_t GroupPortKind(PortDirection direction, uint32_t group, GroupPort port) {
    return direction == PortDirection::Input
               ? kInputGroupPortKind[group][static_cast<uint32_t>(port)]
               : kOutputGroupPortKind[group][static_cast<uint32_t>(port)];
}

// Decodes a kind code; Valid is false for a code that names no port.
constexpr PortKindInfo DecodePortKind(uint32_t kind) {
    switch (kind) {
    case kPlainInputKind:
        return {true, PortDirection::Input, true, false, 0, GroupPort::A, kPlainInputType};
    case kSecondPlainInputKind:
        return {true, PortDirection::Input, true, true, 0, GroupPort::A, kSecondPlainInputType};
    case kPlainOutputKind:
        return {true, PortDirection::Output, true, false, 0, GroupPort::A, kPlainOutputType};
    case kSecondPlainOutputKind:
        return {true, PortDirection::Output, true, true, 0, GroupPort::A, kSecondPlainOutputType};
    default:
        break;
    }
    for (uint32_t g = 0; g < kPortKindGroups; ++g) {
        for (uint32_t p = 0; p < kGroupPortKinds; ++p) {
            if (kInputGroupPortKind[g][p] == kind)
                return {true, PortDirection::Input, false, false, static_cast<uint8_t>(g),
                        static_cast<GroupPort>(p), kInputGroupPortType[p]};
            if (kOutputGroupPortKind[g][p] == kind)
                return {true, PortDirection::Output, false, false, static_cast<uint8_t>(g),
                        static_cast<GroupPort>(p), kOutputGroupPortType[p]};
        }
    }
    return {false, PortDirection::Input, false, false, 0, GroupPort::A, 0};
}

}  // namespace brelix
