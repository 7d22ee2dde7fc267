#pragma once
#include <windows.h>

namespace brelix {

// Dialog 10000: asks for the driver's block size; OK is the only way out (result 1).
INT_PTR CALLBACK BlockSizeDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Forgets which block size [Quadrel] "Blocksize" holds, so the next query writes it again.
void ResetBlockSizeRecord();

}  // namespace brelix
