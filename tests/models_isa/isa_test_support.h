#pragma once
// Shared by the ISA model tests: the models with their catalogue indexes, written out here from the
// board list rather than taken from the catalogue's own registration table, and a way to describe
// one model under a chosen Windows version code.
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>

#include "catalogue/board_catalogue.h"
#include "catalogue/models/isa_models.h"

namespace isa_test {

using brelix::BoardDescription;
using brelix::DescribeFunction;

struct IsaModel {
  uint32_t index;
  DescribeFunction describe;
  const char* model_text;
  bool switches_on_version;  // FoundBySearch, UserResources, DialogId follow the version code
  uint32_t dialog_direct;    // DialogId on direct-port Windows (and always, if it does not switch)
  uint32_t dialog_pnp;       // DialogId on plug-and-play Windows
};

// NV-607 has no catalogue index; the tests describe it into a spare record.
constexpr uint32_t kSpareIndex = 100;

inline const IsaModel kIsaModels[] = {
    {33, brelix::DescribeBoard_NV_506, "NV-506", false, 22501, 22501},
    {34, brelix::DescribeBoard_NV_705, "NV-705", true, 22500, 10506},
    {35, brelix::DescribeBoard_NV_704, "NV-704", true, 22500, 10506},
    {36, brelix::DescribeBoard_NV_703, "NV-703", true, 22502, 10503},
    {37, brelix::DescribeBoard_NV_702, "NV-702", true, 22500, 10506},
    {38, brelix::DescribeBoard_NV_701, "NV-701", true, 22500, 10506},
    {39, brelix::DescribeBoard_NV_711, "NV-711", true, 22502, 10503},
    {40, brelix::DescribeBoard_NV_712, "NV-712", true, 22502, 10503},
    {41, brelix::DescribeBoard_NV_603, "NV-603", true, 22502, 10503},
    {42, brelix::DescribeBoard_NV_604, "NV-604", true, 22502, 10503},
    {43, brelix::DescribeBoard_NV_605, "NV-605", true, 22502, 10503},
    {44, brelix::DescribeBoard_NV_606, "NV-606", true, 22502, 10503},
    {45, brelix::DescribeBoard_NV_611, "NV-611", false, 22501, 22501},
    {46, brelix::DescribeBoard_NV_612, "NV-612", false, 22501, 22501},
    {47, brelix::DescribeBoard_NV_602, "NV-602", false, 22501, 22501},
    {48, brelix::DescribeBoard_Tubrin, "Tubrin", false, 22503, 22503},
    {49, brelix::DescribeBoard_Tubrix, "Tubrix", false, 22503, 22503},
    {50, brelix::DescribeBoard_NV_501, "NV-501", false, 22501, 22501},
    {51, brelix::DescribeBoard_NV_502H, "NV-502H", true, 22501, 10501},
    {52, brelix::DescribeBoard_NV_502L, "NV-502L", true, 22501, 10501},
    {53, brelix::DescribeBoard_NV_503H, "NV-503H", true, 22501, 10501},
    {54, brelix::DescribeBoard_NV_503L, "NV-503L", true, 22501, 10501},
    {55, brelix::DescribeBoard_NV_504H, "NV-504H", true, 22501, 10501},
    {56, brelix::DescribeBoard_NV_504L, "NV-504L", true, 22501, 10501},
    {57, brelix::DescribeBoard_NV_505, "NV-505", true, 22501, 10501},
    {58, brelix::DescribeBoard_NV_601H, "NV-601H", false, 22501, 22501},
    {59, brelix::DescribeBoard_NV_601L, "NV-601L", false, 22501, 22501},
    {kSpareIndex, brelix::DescribeBoard_NV_607, "NV-607", true, 22502, 10503},
};

// One code of each class, and codes outside both.
constexpr uint32_t kDirectPortCodes[] = {1, 2, 3, 4, 5, 6, 99, 101, 102};
constexpr uint32_t kPlugAndPlayCodes[] = {7, 103, 104};
constexpr uint32_t kUnknownCodes[] = {0, 8, 98, 100, 105, 199, 0xFFFFFFFF};
constexpr uint32_t kDirectPortCode = 102;   // Windows NT 4.0
constexpr uint32_t kPlugAndPlayCode = 104;  // Windows XP

inline bool IsListed(uint32_t code, const uint32_t* begin, const uint32_t* end) {
  for (const uint32_t* p = begin; p != end; ++p) {
    if (*p == code) return true;
  }
  return false;
}

struct VersionFields {
  uint32_t found_by_search, user_resources, dialog_id;
};

// The three version-dependent fields a model must show under a version code.
inline VersionFields ExpectedVersionFields(const IsaModel& model, uint32_t code) {
  if (!model.switches_on_version ||
      IsListed(code, std::begin(kDirectPortCodes), std::end(kDirectPortCodes))) {
    return {0, 1, model.dialog_direct};
  }
  if (IsListed(code, std::begin(kPlugAndPlayCodes), std::end(kPlugAndPlayCodes))) {
    return {1, 0, model.dialog_pnp};
  }
  return {0, 0, 0};
}

using Record = std::unique_ptr<BoardDescription>;

// Describes the model into its catalogue record as the catalogue build does (a zeroed record
// first), and returns a byte copy.
inline Record Describe(const IsaModel& model, uint32_t version_code) {
  BoardDescription& slot = brelix::BoardCatalogue[model.index];
  std::memset(&slot, 0, sizeof(slot));
  brelix::DescribeBoardType(model.index, model.describe, version_code);
  Record copy(new BoardDescription());
  std::memcpy(copy.get(), &slot, sizeof(slot));
  return copy;
}

// Clears the three version-dependent fields.
inline void ClearVersionFields(BoardDescription& record) {
  record.FoundBySearch = 0;
  record.UserResources = 0;
  record.DialogId = 0;
}

inline bool SameBytes(const BoardDescription& a, const BoardDescription& b) {
  return std::memcmp(&a, &b, sizeof(BoardDescription)) == 0;
}

// Null when the name is not one of the ISA models.
inline const IsaModel* ModelNamed(const char* model_text) {
  for (const IsaModel& model : kIsaModels) {
    if (std::strcmp(model.model_text, model_text) == 0) return &model;
  }
  return nullptr;
}

}  // namespace isa_test
