#include "input_range.h"

namespace kodra {

const InputRange kInputRangeTable[kRangeCodeCount] = {
    {2048, 5.0f},   {2048, 2.5f},  {2048, 1.25f}, {2048, 0.625f},  // 0-3   ±5, ±2.5, ±1.25, ±0.625 V
    {2048, 10.0f},  {2048, 5.0f},  {2048, 2.5f},  {2048, 1.25f},   // 4-7   ±10, ±5, ±2.5, ±1.25 V
    {0, 5.0f},      {0, 2.5f},     {0, 1.25f},    {0, 0.625f},     // 8-11  0..10, 0..5, 0..2.5, 0..1.25 V
    {0, 0.0f},      {0, 0.0f},     {0, 0.0f},     {0, 0.0f},       // 12-15 no scale
    {2048, 5.0f},   {2048, 0.5f},  {2048, 0.05f}, {2048, 0.005f},  // 16-19 ±5, ±0.5, ±0.05, ±0.005 V
    {2048, 10.0f},  {2048, 1.0f},  {2048, 0.1f},  {2048, 0.01f},   // 20-23 ±10, ±1, ±0.1, ±0.01 V
    {0, 5.0f},      {0, 0.5f},     {0, 0.05f},    {0, 0.005f},     // 24-27 0..10, 0..1, 0..0.1, 0..0.01 V
};

float RawToVolts(WORD raw, WORD code) {
  if (code >= kRangeCodeCount || kInputRangeTable[code].fullScale == 0.0f) return 0.0f;
  const InputRange& range = kInputRangeTable[code];
  return float(int(raw) - int(range.offset)) * range.fullScale / 2048.0f;
}

}  // namespace kodra
