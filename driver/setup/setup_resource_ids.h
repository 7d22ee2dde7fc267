#pragma once
// Template and control ids of the settings dialogs (shared by the resource script and the code).
#define IDD_BLOCK_SIZE 10000
#define IDD_UPDATE_NOTICE 10016
#define IDC_NOTICE_TEXT 9000
#define IDC_BLOCK_SIZE_EDIT 8934
#define IDS_UPDATE_NOTICE 30507
#define IDS_BLOCK_SIZE_NOTICE 10045
