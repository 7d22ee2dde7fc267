#pragma once
// The hardware collections exchanged through the broker Pivlib: one record per direction and the
// pre/post-trigger list. Brelix, the module library and the stand-in broker share these byte
// layouts; every offset below is part of the exchange. Addresses are stored as u32 (32-bit only).
//
// Indexing: the collections are indexed by device number on every side (the position in the
// installed-device list); devices 10 and above are never written into them.

#include <cstddef>
#include <cstdint>

namespace brelix {

static_assert(sizeof(void*) == 4, "the collections store addresses as u32");

inline constexpr std::uint32_t kCollectionBoards = 10;      // list positions per collection
inline constexpr std::uint32_t kSlotsPerBoard = 32;         // slots of 16 channels per board
inline constexpr std::uint32_t kChannelsPerSlot = 16;
inline constexpr std::uint32_t kChannelsPerBoard = kSlotsPerBoard * kChannelsPerSlot;  // 512
inline constexpr std::uint32_t kCollectionNameLength = 60;  // board-name and range-text fields
inline constexpr std::uint32_t kCollectionRanges = 16;      // range entries per analog-input board
inline constexpr std::uint32_t kBlockRingEntries = 500;     // block-address ring per board
inline constexpr std::uint32_t kExpansionValues = 32;

// Polling handshake of the single-value requests.
enum class PollingState : std::uint32_t { Idle = 0, Requested = 1, Answered = 2 };

// Time-base id bases that mark a board or slot as used by a module kind.
inline constexpr std::uint32_t kAiTimeBaseBase = 1000;
inline constexpr std::uint32_t kAiExpansionTimeBaseBase = 500;
inline constexpr std::uint32_t kDiTimeBaseBase = 1500;
inline constexpr std::uint32_t kAoTimeBaseBase = 2000;
inline constexpr std::uint32_t kDoTimeBaseBase = 2500;

using BoardName = char[kCollectionNameLength];
using ChannelWords = std::uint32_t[kCollectionBoards][kSlotsPerBoard][kChannelsPerSlot];
using SlotWords = std::uint32_t[kCollectionBoards][kSlotsPerBoard];
using BoardWords = std::uint32_t[kCollectionBoards];
using BoardValues = double[kCollectionBoards];

// Analog input. Names and the board-index array are read at list position k, every other
// per-board array at the board index h.
struct AiHardwareCollection {
  std::uint8_t reserved_0[240];
  BoardName board_name[kCollectionBoards];
  BoardWords board_index;
  BoardWords channel_count;
  double gain_code[kCollectionBoards][kCollectionRanges];
  char range_text[kCollectionBoards][kCollectionRanges][kCollectionNameLength];
  BoardWords expansion_flag;
  BoardWords device_index;
  BoardWords software_timed;         // 1 = the board runs in polling mode
  BoardWords rate_division_mode;     // 0 = the upper rate limit is shared by the channels in use
  BoardValues rate_min;              // Hz
  BoardValues rate_max;
  BoardValues rate_min_one_channel;
  BoardValues rate_max_one_channel;
  BoardWords board_flag;
  BoardValues further_rate_1;
  BoardValues further_rate_2;
  BoardWords block_multiple_flag;
  BoardWords block_multiple;
  BoardWords board_time_base_id;     // module
  ChannelWords channel_used;         // module
  ChannelWords range_index;          // module
  BoardValues sample_distance_ms;    // module
  BoardWords block_size;             // module
  SlotWords slot_time_base_id;       // module
  BoardWords overrun_flag;           // driver sets, a module's publish clears
  BoardWords ring_length;            // module; the ring has this many + 2 entries
  std::uint32_t block_ring[kCollectionBoards][kBlockRingEntries];  // addresses of f64 blocks
  BoardWords write_position;         // driver; cleared on claim
  BoardWords block_counter;          // driver; cleared on claim
  BoardWords fill_index;             // driver; cleared on claim
  // Single-value polling request.
  std::uint32_t poll_board;
  std::uint32_t poll_channel;        // slot x 16 + channel
  std::uint32_t poll_range;          // with poll_reserved_0: the 8-byte item passed on
  std::uint32_t poll_reserved_0;
  double poll_value;                 // volts
  std::uint32_t poll_state;          // PollingState
  std::uint32_t poll_reserved_1;
  // Latest values of a software-timed board, at slot x 16 + channel within the slot (the same
  // place as the channel's use flag, so two slots never share a value).
  double polled_values[kCollectionBoards][kChannelsPerBoard];
  BoardWords new_values_flag;
  double expansion_values[kCollectionBoards][kExpansionValues];
  BoardWords expansion_data_flag;
};

// Pre/post-trigger list, indexed by the board index h, exchanged with its own count.
struct PrePostTriggerList {
  BoardWords mode_flag;      // 1 = the board's acquisition mode is pre/post trigger
  BoardWords pre_trigger;    // samples
  BoardWords post_trigger;   // samples
  BoardWords trigger_state;  // 1 = start requested by a module; 2, 3, 4 the steps; 0 idle
};

// Digital input, board index = list position.
struct DiHardwareCollection {
  BoardName board_name[kCollectionBoards];
  BoardWords device_index;
  BoardWords channel_count;
  BoardValues rate_min;
  BoardValues rate_max;
  BoardValues rate_min_one_channel;
  BoardValues rate_max_one_channel;
  std::uint8_t reserved_0[40];
  BoardValues further_rate_1;
  BoardValues further_rate_2;
  std::uint8_t reserved_1[80];
  BoardWords board_time_base_id;
  ChannelWords channel_used;
  BoardValues sample_distance_ms;
  BoardWords block_size;
  SlotWords slot_time_base_id;
  BoardWords overrun_flag;
  BoardWords ring_length;
  std::uint32_t block_ring[kCollectionBoards][kBlockRingEntries];
  BoardWords write_position;
  BoardWords block_counter;
  BoardWords fill_index;
  // Single-value polling request.
  std::uint32_t poll_board;
  std::uint32_t poll_port;
  std::uint32_t poll_value;
  std::uint32_t poll_state;          // PollingState
  std::uint8_t reserved_2[40];
};

// Digital output, board index = list position.
struct DoHardwareCollection {
  BoardName board_name[kCollectionBoards];
  BoardWords device_index;
  BoardWords channel_count;          // 0 = no board
  BoardValues rate_min;
  BoardValues rate_max;
  std::uint8_t reserved_0[80];
  BoardWords board_value[3];         // digital-output details of the board description
  BoardWords board_time_base_id;
  BoardWords buffer_mode;            // 0, 1 or 2
  ChannelWords channel_used;
  BoardValues sample_distance_ms;
  BoardWords block_size;
  SlotWords slot_time_base_id;
  BoardWords output_thread_ended;
  BoardWords mode1_buffer_length;    // words
  BoardWords mode1_buffer[2];        // addresses of u32 word buffers
  BoardWords reset_words[3];         // cleared by a module's reset publish
  BoardWords mode2_buffer_length;    // words
  BoardWords mode2_buffer;           // address of the u32 word buffer, 0 = none
  BoardWords output_request;
  BoardWords output_word_count;
  BoardWords output_state;
  BoardWords stop_request;           // the digital-output request word the driver clears while idle
  BoardWords stop_word;
};

// Analog output, board index = list position.
struct AoHardwareCollection {
  BoardName board_name[kCollectionBoards];
  BoardWords device_index;
  BoardWords output_channel_count;
  BoardValues rate_min;
  BoardValues rate_max;
  std::uint8_t reserved_0[80];
  double range_low[kCollectionBoards][kChannelsPerBoard];   // 32 channels used per board
  double range_high[kCollectionBoards][kChannelsPerBoard];
  BoardValues dac_code_count;
  BoardWords board_value[3];         // analog-output details of the board description
  BoardWords board_time_base_id;
  BoardWords buffer_mode;
  ChannelWords channel_used;
  ChannelWords channel_offered;      // driver: 1 for every channel offered to the host
  BoardValues sample_distance_ms;
  BoardWords block_size;
  SlotWords slot_time_base_id;
  BoardWords output_thread_ended;
  BoardWords mode1_buffer_length;    // samples per channel
  BoardWords mode1_buffer[2];        // addresses of 16-bit sample buffers
  std::uint8_t reserved_1[120];
  BoardWords mode2_buffer_length;
  BoardWords mode2_buffer;
  std::uint8_t reserved_2[120];
};

#define BRELIX_AT(type, field, offset) \
  static_assert(offsetof(type, field) == (offset), #type "::" #field)

BRELIX_AT(AiHardwareCollection, board_name, 240);
BRELIX_AT(AiHardwareCollection, board_index, 840);
BRELIX_AT(AiHardwareCollection, channel_count, 880);
BRELIX_AT(AiHardwareCollection, gain_code, 920);
BRELIX_AT(AiHardwareCollection, range_text, 2200);
BRELIX_AT(AiHardwareCollection, expansion_flag, 11800);
BRELIX_AT(AiHardwareCollection, device_index, 11840);
BRELIX_AT(AiHardwareCollection, software_timed, 11880);
BRELIX_AT(AiHardwareCollection, rate_division_mode, 11920);
BRELIX_AT(AiHardwareCollection, rate_min, 11960);
BRELIX_AT(AiHardwareCollection, rate_max, 12040);
BRELIX_AT(AiHardwareCollection, rate_min_one_channel, 12120);
BRELIX_AT(AiHardwareCollection, rate_max_one_channel, 12200);
BRELIX_AT(AiHardwareCollection, board_flag, 12280);
BRELIX_AT(AiHardwareCollection, further_rate_1, 12320);
BRELIX_AT(AiHardwareCollection, further_rate_2, 12400);
BRELIX_AT(AiHardwareCollection, block_multiple_flag, 12480);
BRELIX_AT(AiHardwareCollection, block_multiple, 12520);
BRELIX_AT(AiHardwareCollection, board_time_base_id, 12560);
BRELIX_AT(AiHardwareCollection, channel_used, 12600);
BRELIX_AT(AiHardwareCollection, range_index, 33080);
BRELIX_AT(AiHardwareCollection, sample_distance_ms, 53560);
BRELIX_AT(AiHardwareCollection, block_size, 53640);
BRELIX_AT(AiHardwareCollection, slot_time_base_id, 53680);
BRELIX_AT(AiHardwareCollection, overrun_flag, 54960);
BRELIX_AT(AiHardwareCollection, ring_length, 55000);
BRELIX_AT(AiHardwareCollection, block_ring, 55040);
BRELIX_AT(AiHardwareCollection, write_position, 75040);
BRELIX_AT(AiHardwareCollection, block_counter, 75080);
BRELIX_AT(AiHardwareCollection, fill_index, 75120);
BRELIX_AT(AiHardwareCollection, poll_board, 75160);
BRELIX_AT(AiHardwareCollection, poll_channel, 75164);
BRELIX_AT(AiHardwareCollection, poll_range, 75168);
BRELIX_AT(AiHardwareCollection, poll_reserved_0, 75172);
BRELIX_AT(AiHardwareCollection, poll_value, 75176);
BRELIX_AT(AiHardwareCollection, poll_state, 75184);
BRELIX_AT(AiHardwareCollection, polled_values, 75192);
BRELIX_AT(AiHardwareCollection, new_values_flag, 116152);
BRELIX_AT(AiHardwareCollection, expansion_values, 116192);
BRELIX_AT(AiHardwareCollection, expansion_data_flag, 118752);
static_assert(sizeof(AiHardwareCollection) == 118792, "analog-input collection size");

BRELIX_AT(PrePostTriggerList, mode_flag, 0);
BRELIX_AT(PrePostTriggerList, pre_trigger, 40);
BRELIX_AT(PrePostTriggerList, post_trigger, 80);
BRELIX_AT(PrePostTriggerList, trigger_state, 120);
static_assert(sizeof(PrePostTriggerList) == 160, "pre/post-trigger list size");

BRELIX_AT(DiHardwareCollection, board_name, 0);
BRELIX_AT(DiHardwareCollection, device_index, 600);
BRELIX_AT(DiHardwareCollection, channel_count, 640);
BRELIX_AT(DiHardwareCollection, rate_min, 680);
BRELIX_AT(DiHardwareCollection, rate_max, 760);
BRELIX_AT(DiHardwareCollection, rate_min_one_channel, 840);
BRELIX_AT(DiHardwareCollection, rate_max_one_channel, 920);
BRELIX_AT(DiHardwareCollection, reserved_0, 1000);
BRELIX_AT(DiHardwareCollection, further_rate_1, 1040);
BRELIX_AT(DiHardwareCollection, further_rate_2, 1120);
BRELIX_AT(DiHardwareCollection, reserved_1, 1200);
BRELIX_AT(DiHardwareCollection, board_time_base_id, 1280);
BRELIX_AT(DiHardwareCollection, channel_used, 1320);
BRELIX_AT(DiHardwareCollection, sample_distance_ms, 21800);
BRELIX_AT(DiHardwareCollection, block_size, 21880);
BRELIX_AT(DiHardwareCollection, slot_time_base_id, 21920);
BRELIX_AT(DiHardwareCollection, overrun_flag, 23200);
BRELIX_AT(DiHardwareCollection, ring_length, 23240);
BRELIX_AT(DiHardwareCollection, block_ring, 23280);
BRELIX_AT(DiHardwareCollection, write_position, 43280);
BRELIX_AT(DiHardwareCollection, block_counter, 43320);
BRELIX_AT(DiHardwareCollection, fill_index, 43360);
BRELIX_AT(DiHardwareCollection, poll_board, 43400);
BRELIX_AT(DiHardwareCollection, poll_port, 43404);
BRELIX_AT(DiHardwareCollection, poll_value, 43408);
BRELIX_AT(DiHardwareCollection, poll_state, 43412);
BRELIX_AT(DiHardwareCollection, reserved_2, 43416);
static_assert(sizeof(DiHardwareCollection) == 43456, "digital-input collection size");

BRELIX_AT(DoHardwareCollection, board_name, 0);
BRELIX_AT(DoHardwareCollection, device_index, 600);
BRELIX_AT(DoHardwareCollection, channel_count, 640);
BRELIX_AT(DoHardwareCollection, rate_min, 680);
BRELIX_AT(DoHardwareCollection, rate_max, 760);
BRELIX_AT(DoHardwareCollection, reserved_0, 840);
BRELIX_AT(DoHardwareCollection, board_value, 920);
BRELIX_AT(DoHardwareCollection, board_value[1], 960);
BRELIX_AT(DoHardwareCollection, board_value[2], 1000);
BRELIX_AT(DoHardwareCollection, board_time_base_id, 1040);
BRELIX_AT(DoHardwareCollection, buffer_mode, 1080);
BRELIX_AT(DoHardwareCollection, channel_used, 1120);
BRELIX_AT(DoHardwareCollection, sample_distance_ms, 21600);
BRELIX_AT(DoHardwareCollection, block_size, 21680);
BRELIX_AT(DoHardwareCollection, slot_time_base_id, 21720);
BRELIX_AT(DoHardwareCollection, output_thread_ended, 23000);
BRELIX_AT(DoHardwareCollection, mode1_buffer_length, 23040);
BRELIX_AT(DoHardwareCollection, mode1_buffer, 23080);
BRELIX_AT(DoHardwareCollection, mode1_buffer[1], 23120);
BRELIX_AT(DoHardwareCollection, reset_words, 23160);
BRELIX_AT(DoHardwareCollection, reset_words[1], 23200);
BRELIX_AT(DoHardwareCollection, reset_words[2], 23240);
BRELIX_AT(DoHardwareCollection, mode2_buffer_length, 23280);
BRELIX_AT(DoHardwareCollection, mode2_buffer, 23320);
BRELIX_AT(DoHardwareCollection, output_request, 23360);
BRELIX_AT(DoHardwareCollection, output_word_count, 23400);
BRELIX_AT(DoHardwareCollection, output_state, 23440);
BRELIX_AT(DoHardwareCollection, stop_request, 23480);
BRELIX_AT(DoHardwareCollection, stop_word, 23520);
static_assert(sizeof(DoHardwareCollection) == 23560, "digital-output collection size");

BRELIX_AT(AoHardwareCollection, board_name, 0);
BRELIX_AT(AoHardwareCollection, device_index, 600);
BRELIX_AT(AoHardwareCollection, output_channel_count, 640);
BRELIX_AT(AoHardwareCollection, rate_min, 680);
BRELIX_AT(AoHardwareCollection, rate_max, 760);
BRELIX_AT(AoHardwareCollection, reserved_0, 840);
BRELIX_AT(AoHardwareCollection, range_low, 920);
BRELIX_AT(AoHardwareCollection, range_high, 41880);
BRELIX_AT(AoHardwareCollection, dac_code_count, 82840);
BRELIX_AT(AoHardwareCollection, board_value, 82920);
BRELIX_AT(AoHardwareCollection, board_value[1], 82960);
BRELIX_AT(AoHardwareCollection, board_value[2], 83000);
BRELIX_AT(AoHardwareCollection, board_time_base_id, 83040);
BRELIX_AT(AoHardwareCollection, buffer_mode, 83080);
BRELIX_AT(AoHardwareCollection, channel_used, 83120);
BRELIX_AT(AoHardwareCollection, channel_offered, 103600);
BRELIX_AT(AoHardwareCollection, sample_distance_ms, 124080);
BRELIX_AT(AoHardwareCollection, block_size, 124160);
BRELIX_AT(AoHardwareCollection, slot_time_base_id, 124200);
BRELIX_AT(AoHardwareCollection, output_thread_ended, 125480);
BRELIX_AT(AoHardwareCollection, mode1_buffer_length, 125520);
BRELIX_AT(AoHardwareCollection, mode1_buffer, 125560);
BRELIX_AT(AoHardwareCollection, mode1_buffer[1], 125600);
BRELIX_AT(AoHardwareCollection, reserved_1, 125640);
BRELIX_AT(AoHardwareCollection, mode2_buffer_length, 125760);
BRELIX_AT(AoHardwareCollection, mode2_buffer, 125800);
BRELIX_AT(AoHardwareCollection, reserved_2, 125840);
static_assert(sizeof(AoHardwareCollection) == 125960, "analog-output collection size");

#undef BRELIX_AT

// The broker's entry points; every one uses the caller-pops convention and returns nothing the
// callers look at. Mode 1 gets the broker's copy, 0 puts the caller's.
enum class BrokerMode : std::uint32_t { Put = 0, Get = 1 };

// The 44-byte record of Drv_Info: a word, then the broker's version text.
struct BrokerInfo {
  std::uint32_t word;
  char version[40];
};
static_assert(sizeof(BrokerInfo) == 44, "broker information record size");

extern "C" {
using DrvInfoFn = void(__cdecl*)(BrokerInfo* info);
using DrvMasterSlavePosFn = void(__cdecl*)(std::uint32_t mode, std::uint32_t* changed);
using DrvInfoFromDrvToolkitFn = void(__cdecl*)(std::uint32_t mode, std::uint32_t* running,
                                               std::uint32_t* channel_used);
using DrvTransmissionAiFn = void(__cdecl*)(std::uint32_t mode, std::uint32_t* count,
                                           AiHardwareCollection* collection);
using DrvTransmissionDiFn = void(__cdecl*)(std::uint32_t mode, std::uint32_t* count,
                                           DiHardwareCollection* collection);
using DrvTransmissionDoFn = void(__cdecl*)(std::uint32_t mode, std::uint32_t* count,
                                           DoHardwareCollection* collection);
using DrvTransmissionAoFn = void(__cdecl*)(std::uint32_t mode, std::uint32_t* count,
                                           AoHardwareCollection* collection);
using DrvPrePostTriggerFn = void(__cdecl*)(std::uint32_t mode, std::uint32_t* count,
                                           PrePostTriggerList* list);
using DrvReadPositionFn = void(__cdecl*)(std::uint32_t mode, std::uint32_t* positions);
// (mode, &board, &channel, &8-byte range item, &value, &state)
using DrvMultiDrvPollingFn = void(__cdecl*)(std::uint32_t mode, std::uint32_t* board,
                                            std::uint32_t* channel, std::uint32_t* range_item,
                                            double* value, std::uint32_t* state);
// (mode, &board, &port, &value, &state)
using DrvMultiDrvPollingDiFn = void(__cdecl*)(std::uint32_t mode, std::uint32_t* board,
                                              std::uint32_t* port, std::uint32_t* value,
                                              std::uint32_t* state);
// Bound and required, never called by the driver; argument lists are not fixed.
using DrvModuleUsedFn = void(__cdecl*)();
}

}  // namespace brelix
