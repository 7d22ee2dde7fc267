#pragma once
// Description functions of the PCI board models (NV-405 and NV-406 are not registered).
// Each fills the zeroed record it is given and returns it (catalogue/model_helpers.h).
#include "catalogue/board_description.h"

namespace brelix {

BoardDescription* DescribeBoard_NV_101L(BoardDescription* record);
BoardDescription* DescribeBoard_NV_101H(BoardDescription* record);
BoardDescription* DescribeBoard_NV_102L(BoardDescription* record);
BoardDescription* DescribeBoard_NV_102H(BoardDescription* record);
BoardDescription* DescribeBoard_NV_103(BoardDescription* record);
BoardDescription* DescribeBoard_NV_103F(BoardDescription* record);
BoardDescription* DescribeBoard_NV_105L(BoardDescription* record);
BoardDescription* DescribeBoard_NV_105H(BoardDescription* record);
BoardDescription* DescribeBoard_NV_104L(BoardDescription* record);
BoardDescription* DescribeBoard_NV_104H(BoardDescription* record);
BoardDescription* DescribeBoard_NV_201(BoardDescription* record);
BoardDescription* DescribeBoard_NV_202(BoardDescription* record);
BoardDescription* DescribeBoard_NV_203(BoardDescription* record);
BoardDescription* DescribeBoard_NV_204(BoardDescription* record);
BoardDescription* DescribeBoard_NV_205(BoardDescription* record);
BoardDescription* DescribeBoard_NV_301(BoardDescription* record);
BoardDescription* DescribeBoard_NV_302(BoardDescription* record);
BoardDescription* DescribeBoard_NV_303(BoardDescription* record);
BoardDescription* DescribeBoard_NV_304(BoardDescription* record);
BoardDescription* DescribeBoard_NV_305(BoardDescription* record);
BoardDescription* DescribeBoard_NV_306(BoardDescription* record);
BoardDescription* DescribeBoard_NV_351(BoardDescription* record);
BoardDescription* DescribeBoard_NV_352(BoardDescription* record);
BoardDescription* DescribeBoard_NV_353(BoardDescription* record);
BoardDescription* DescribeBoard_NV_401(BoardDescription* record);
BoardDescription* DescribeBoard_NV_402(BoardDescription* record);
BoardDescription* DescribeBoard_NV_403(BoardDescription* record);
BoardDescription* DescribeBoard_NV_404(BoardDescription* record);
BoardDescription* DescribeBoard_NV_405(BoardDescription* record);
BoardDescription* DescribeBoard_NV_406(BoardDescription* record);
BoardDescription* DescribeBoard_NV_407(BoardDescription* record);
BoardDescription* DescribeBoard_NV_408(BoardDescription* record);
BoardDescription* DescribeBoard_NV_409(BoardDescription* record);

}  // namespace brelix
