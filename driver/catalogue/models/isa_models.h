#pragma once
// Description functions of the ISA board models (NV-607 is not registered).
// Each fills the zeroed record it is given and returns it (catalogue/model_helpers.h).
#include "catalogue/board_description.h"

namespace brelix {

BoardDescription* DescribeBoard_NV_506(BoardDescription* record);
BoardDescription* DescribeBoard_NV_611(BoardDescription* record);
BoardDescription* DescribeBoard_NV_612(BoardDescription* record);
BoardDescription* DescribeBoard_Tubrin(BoardDescription* record);
BoardDescription* DescribeBoard_Tubrix(BoardDescription* record);
BoardDescription* DescribeBoard_NV_501(BoardDescription* record);
BoardDescription* DescribeBoard_NV_502H(BoardDescription* record);
BoardDescription* DescribeBoard_NV_502L(BoardDescription* record);
BoardDescription* DescribeBoard_NV_503H(BoardDescription* record);
BoardDescription* DescribeBoard_NV_503L(BoardDescription* record);
BoardDescription* DescribeBoard_NV_504H(BoardDescription* record);
BoardDescription* DescribeBoard_NV_504L(BoardDescription* record);
BoardDescription* DescribeBoard_NV_505(BoardDescription* record);
BoardDescription* DescribeBoard_NV_601H(BoardDescription* record);
BoardDescription* DescribeBoard_NV_601L(BoardDescription* record);
BoardDescription* DescribeBoard_NV_602(BoardDescription* record);
BoardDescription* DescribeBoard_NV_701(BoardDescription* record);
BoardDescription* DescribeBoard_NV_702(BoardDescription* record);
BoardDescription* DescribeBoard_NV_704(BoardDescription* record);
BoardDescription* DescribeBoard_NV_705(BoardDescription* record);
BoardDescription* DescribeBoard_NV_603(BoardDescription* record);
BoardDescription* DescribeBoard_NV_604(BoardDescription* record);
BoardDescription* DescribeBoard_NV_605(BoardDescription* record);
BoardDescription* DescribeBoard_NV_606(BoardDescription* record);
BoardDescription* DescribeBoard_NV_607(BoardDescription* record);
BoardDescription* DescribeBoard_NV_703(BoardDescription* record);
BoardDescription* DescribeBoard_NV_711(BoardDescription* record);
BoardDescription* DescribeBoard_NV_712(BoardDescription* record);

}  // namespace brelix
