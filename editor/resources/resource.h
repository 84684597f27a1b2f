// Resource and command identifiers of Vorkam.exe, shared by the resource
// script and the code. Prefixes: IDM_ commands, IDS_ strings, IDD_ dialogs,
// IDC_ controls, IDI_ icons, IDR_ other resources.
#pragma once

// Icons, bitmaps, menus, accelerators
#define IDI_VORKAM 101
#define IDB_TOOLBAR 4028
// The same pictures for 125%, 150% and 200% (20, 24 and 32 pixels)
#define IDB_TOOLBAR_20 4029
#define IDB_TOOLBAR_24 4030
#define IDB_TOOLBAR_32 4031
#define IDR_ACCELERATORS 108
#define IDR_MAINMENU_NAME L"MainMenu"

// Child windows of the main window
#define IDC_EDIT 1
#define IDC_STATUSBAR 2
#define IDC_TOOLBAR 3

// Commands
#define IDM_FILE_NEW 40001
#define IDM_FILE_OPEN 40002
#define IDM_FILE_SAVE 40003
#define IDM_FILE_SAVEAS 40004
#define IDM_FILE_PAGESETUP 40005
#define IDM_FILE_PRINT 40006
#define IDM_FILE_EXIT 40007
#define IDM_HELP_TOPICS 40008
#define IDM_HELP_ABOUT 40009
#define IDM_VIEW_FONT 40014
#define IDM_SEARCH_REPLACE 40015
#define IDM_EDIT_REDO 40016
#define IDM_EDIT_UNDO 40017
#define IDM_EDIT_CUT 40018
#define IDM_EDIT_COPY 40019
#define IDM_EDIT_PASTE 40020
#define IDM_EDIT_DELETE 40021
#define IDM_EDIT_SELECTALL 40022
#define IDM_EDIT_TIMEDATE 40023
#define IDM_VIEW_WORDWRAP 40024
#define IDM_SEARCH_FIND 40025
#define IDM_SEARCH_FINDNEXT 40026
#define IDM_SEARCH_GOTO 40027
#define IDM_SEARCH_FINDPREV 40031
#define IDM_VIEW_STATUSBAR 11842
#define IDM_VIEW_TOOLBAR 11843
// The File menu's recent files, &1 to &9, and the separator after them
#define IDM_FILE_RECENT_FIRST 40901
#define IDM_FILE_RECENT_SEPARATOR 40910
// View > Zoom
#define IDM_VIEW_ZOOMIN 40051
#define IDM_VIEW_ZOOMOUT 40052
#define IDM_VIEW_ZOOMRESET 40053

// The "Printing..." dialog of a running print job
#define IDD_PRINTING 107
#define IDC_PRINTING_TEXT 20

// About box
#define IDD_ABOUT 101
#define IDC_ABOUT_LICENCE 1001
#define IDC_APPCOPYRIGHT 1003
#define IDC_APPVERSION 1004
#define IDC_ABOUT_BANNER 1010

// Save As template and its encoding list
#define IDD_SAVEAS_ENCODING 111
#define IDC_ENCODING_LABEL 259
#define IDC_ENCODING_LIST 257
#define IDC_LINEBREAK_LABEL 260
#define IDC_LINEBREAK_LIST 258
// The Open dialog's template: its encoding list has the ids of Save As's.
#define IDD_OPEN_ENCODING 112

// The start-up question about text left behind in a recovery file
#define IDD_RECOVERY 115
#define IDC_RECOVERY_NAME 1101
#define IDC_RECOVERY_TIME 1102
#define IDC_RECOVERY_CHANGE 1103
#define IDC_RECOVERY_RESTORE 1104
#define IDC_RECOVERY_DELETE 1105

// Go to line
#define IDD_GOTO 113
#define IDC_GOTO_LINE 1025
#define IDC_GOTO_TOTAL 1026

// The Find and Replace dialogs: the common dialog's controls (dlgs.h) and
// the Wrap around box
#define IDD_FIND 116
#define IDD_REPLACE 117
#define IDC_FIND_WRAP 1030

// Strings
#define IDS_SAVED 4
#define IDS_CANNOT_OPEN 7
#define IDS_SAVE_CHANGES 8
#define IDS_CREATE_FILE 9
#define IDS_NO_ACCELERATORS 10
#define IDS_NO_WINDOW 11
#define IDS_NO_TAHOMA 13
#define IDS_CANNOT_SAVE 14
#define IDS_ENCODING_ANSI 17
#define IDS_ENCODING_UNICODE 18
#define IDS_ENCODING_UNICODE_BE 19
#define IDS_ENCODING_UTF8 20
#define IDS_ENCODING_UTF8_NO_BOM 21
#define IDS_MODIFIED 22
#define IDS_NOT_FOUND 23
#define IDS_SEARCH_WRAPPED 24
#define IDS_STYLE_WINDOWS 27
#define IDS_STYLE_UNIX 28
#define IDS_STYLE_MAC 29
#define IDS_CHARACTERS 30
#define IDS_ANSI_LOSES_CHARACTERS 40
#define IDS_NULLS_REPLACED 41
#define IDS_INVALID_BYTES 42
#define IDS_NULLS_AND_INVALID 43
#define IDS_SAVE_WRITES_REPLACEMENTS 44
#define IDS_SAVE_ASKS_IN_ANSI 45
#define IDS_ODD_LAST_BYTE 46
#define IDS_MIXED_BREAKS 47
// Recovery copies: one block of 16 ids of their own (64 to 79)
#define IDS_RECOVERY_NOT_KEPT 64
#define IDS_RECOVERY_FILE_CHANGED 65
#define IDS_RECOVERY_FILE_GONE 66
#define IDS_RECOVERY_CONFIRM_DELETE 67
#define IDS_RECOVERY_CANNOT_RESTORE 68
#define IDS_RECOVERY_CANNOT_START 69
#define IDS_RECOVERY_UNREADABLE 70
#define IDS_BROWSER_ERROR 102
#define IDS_LICENCE_LINK 103
#define IDS_LICENCE_FILE 104
#define IDS_LICENCE_TIP 105
#define IDS_LINE 912
#define IDS_COLUMN 913
#define IDS_TOTAL_LINES 914
#define IDS_INVALID_LINE 915
#define IDS_NEW_FILE 916
// Files changed by another program, and the recent files
#define IDS_FILE_CHANGED 1300
#define IDS_FILE_CHANGED_MODIFIED 1301
#define IDS_SAVE_OVER_CHANGE 1302
#define IDS_FILE_GONE 1303
#define IDS_RECENT_MISSING 1304
// The undo history
#define IDS_CANNOT_UNDO 1312
// Printing
#define IDS_PRINT_NOT_HANDED_OVER 1200
#define IDS_PAGESETUP_HEADER 1201
#define IDS_PAGESETUP_FOOTER 1202
// The fields that Page Setup's hook adds to the platform's dialog
#define IDC_PAGESETUP_HEADER 1210
#define IDC_PAGESETUP_FOOTER 1211

// Tooltip texts of the toolbar's commands
#define IDS_TIP_NEW 61
#define IDS_TIP_PRINT 101
#define IDS_TIP_CUT 111
#define IDS_TIP_COPY 121
#define IDS_TIP_PASTE 131
#define IDS_TIP_FIND 141
#define IDS_TIP_UNDO 461
#define IDS_TIP_REDO 462
#define IDS_TIP_TIMEDATE 471
#define IDS_TIP_OPEN 711
#define IDS_TIP_SAVE 811
