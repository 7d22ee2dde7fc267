#pragma once
// Ids shared by the driver's resource scripts and its code.

#define IDD_ERROR_REPORT 10005
#define IDC_REPORT_TITLE 201
#define IDC_REPORT_MESSAGE 202
#define IDC_REPORT_SOURCE 203
#define IDC_REPORT_ICON 200
