// The registered models in the order the catalogue build describes them, and the add-board order.
// Each model keeps its catalogue index for good: the settings file stores it.
#include "catalogue/board_catalogue.h"
#include "catalogue/models/isa_models.h"
#include "catalogue/models/pci_models.h"

namespace brelix {

const CatalogueModel kCatalogueModels[kRegisteredModelCount] = {
    {kNV_101L, DescribeBoard_NV_101L}, {kNV_101H, DescribeBoard_NV_101H},
    {kNV_102L, DescribeBoard_NV_102L}, {kNV_102H, DescribeBoard_NV_102H},
    {kNV_103, DescribeBoard_NV_103},   {kNV_103F, DescribeBoard_NV_103F},
    {kNV_104L, DescribeBoard_NV_104L}, {kNV_104H, DescribeBoard_NV_104H},
    {kNV_105L, DescribeBoard_NV_105L}, {kNV_105H, DescribeBoard_NV_105H},
    {kNV_351, DescribeBoard_NV_351},   {kNV_352, DescribeBoard_NV_352},
    {kNV_353, DescribeBoard_NV_353},   {kNV_306, DescribeBoard_NV_306},
    {kNV_305, DescribeBoard_NV_305},   {kNV_304, DescribeBoard_NV_304},
    {kNV_303, DescribeBoard_NV_303},   {kNV_302, DescribeBoard_NV_302},
    {kNV_301, DescribeBoard_NV_301},   {kNV_204, DescribeBoard_NV_204},
    {kNV_203, DescribeBoard_NV_203},   {kNV_201, DescribeBoard_NV_201},
    {kNV_202, DescribeBoard_NV_202},   {kNV_409, DescribeBoard_NV_409},
    {kNV_205, DescribeBoard_NV_205},   {kNV_402, DescribeBoard_NV_402},
    {kNV_403, DescribeBoard_NV_403},   {kNV_401, DescribeBoard_NV_401},
    {kNV_404, DescribeBoard_NV_404},   {kNV_407, DescribeBoard_NV_407},
    {kNV_408, DescribeBoard_NV_408},   {kNV_506, DescribeBoard_NV_506},
    {kNV_705, DescribeBoard_NV_705},   {kNV_704, DescribeBoard_NV_704},
    {kNV_703, DescribeBoard_NV_703},   {kNV_702, DescribeBoard_NV_702},
    {kNV_701, DescribeBoard_NV_701},   {kNV_711, DescribeBoard_NV_711},
    {kNV_712, DescribeBoard_NV_712},   {kNV_603, DescribeBoard_NV_603},
    {kNV_604, DescribeBoard_NV_604},   {kNV_605, DescribeBoard_NV_605},
    {kNV_606, DescribeBoard_NV_606},   {kNV_611, DescribeBoard_NV_611},
    {kNV_612, DescribeBoard_NV_612},   {kNV_602, DescribeBoard_NV_602},
    {kTubrin, DescribeBoard_Tubrin},   {kTubrix, DescribeBoard_Tubrix},
    {kNV_501, DescribeBoard_NV_501},   {kNV_502H, DescribeBoard_NV_502H},
    {kNV_502L, DescribeBoard_NV_502L}, {kNV_503H, DescribeBoard_NV_503H},
    {kNV_503L, DescribeBoard_NV_503L}, {kNV_504H, DescribeBoard_NV_504H},
    {kNV_504L, DescribeBoard_NV_504L}, {kNV_505, DescribeBoard_NV_505},
    {kNV_601H, DescribeBoard_NV_601H}, {kNV_601L, DescribeBoard_NV_601L},
};

const uint32_t kDisplayOrder[kDisplayOrderLength] = {
    0,  1,  2,  3,  4,  5,  8,  9,  6,  7,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
    20, 21, 22, 23, 24, 25, 26, 27, 28, 31, 32, 33, 38, 37, 36, 35, 34, 41, 44, 42,
    43, 39, 40, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, kDisplayOrderEnd,
};

}  // namespace brelix
