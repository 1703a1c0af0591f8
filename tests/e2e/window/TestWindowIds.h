#pragma once
// Ids of the small window program that the end-to-end driver is proven against.
#define IDD_TESTWINDOW_DIALOG 100
#define IDD_TESTWINDOW_PAGE 101
#define IDC_TESTWINDOW_DIALOG_BUTTON 1001
#define ID_TESTWINDOW_MESSAGEBOX 1002
#define ID_TESTWINDOW_SHEET 1003
#define IDC_TESTWINDOW_STATUS 1004
#define IDC_TESTWINDOW_PAGE_CHECK 1010
// The program's exit code, so that a test sees it survive the virtual desktop.
#define TESTWINDOW_EXIT_CODE 7
