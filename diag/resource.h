// Resource identifiers of VkDiag.dll, shared by the resource script and the
// code. The numbers are part of the library's published resources.
#pragma once

// The assertion dialog and its controls.
#define IDD_ASSERT          114
#define IDC_ASSERT_DEBUG    1000
#define IDC_ASSERT_RETRY    1001
#define IDC_ASSERT_IGNORE   1002
#define IDC_ASSERT_LINK     1003
#define IDC_ASSERT_BANNER   1004
#define IDC_ASSERT_MESSAGE  1008
#define IDC_ASSERT_HELP     1009

// The pointing hand shown over the link label.
#define IDCUR_HAND          102

// Error texts of the mail report and the missing-help text, in Russian and
// in English.
#define IDS_MAIL_ERROR              2
#define IDS_MAPI_USER_ABORT         3
#define IDS_MAPI_FAILURE            4
#define IDS_MAPI_LOGON_FAILURE      5
#define IDS_MAPI_DISK_FULL          6
#define IDS_MAPI_NO_MEMORY          7
#define IDS_MAPI_ACCESS_DENIED      8
#define IDS_MAPI_TOO_MANY_SESSIONS  9
#define IDS_MAPI_TOO_MANY_FILES     10
#define IDS_MAPI_TOO_MANY_RECIPS    11
#define IDS_MAPI_ATTACH_NOT_FOUND   12
#define IDS_MAPI_ATTACH_OPEN        13
#define IDS_MAPI_ATTACH_WRITE       14
#define IDS_MAPI_UNKNOWN_RECIP      15
#define IDS_MAPI_NO_MESSAGES        16
#define IDS_MAPI_INVALID_MESSAGE    17
#define IDS_MAPI_TEXT_TOO_LARGE     18
#define IDS_MAPI_INVALID_SESSION    19
#define IDS_MAPI_TYPE_UNSUPPORTED   20
#define IDS_MAPI_BAD_RECIPTYPE      21
#define IDS_MAPI_AMBIGUOUS_RECIP    22
#define IDS_MAPI_MESSAGE_IN_USE     23
#define IDS_MAPI_NETWORK_FAILURE    24
#define IDS_HELP_NOT_FOUND          25
#define IDS_MAPI_INVALID_RECIPS     26
// Our own second line for the MAPI results that have no text above.
#define IDS_MAPI_OTHER_ERROR        27
// The caption of SendMail's failure box.
#define IDS_MAIL_CAPTION            28

// The box of a report that no mail program took (a string block of its
// own, 32 to 47).
#define IDS_NO_MAIL_PROGRAM         32
#define IDS_REPORT_ON_CLIPBOARD     33
#define IDS_REPORT_NO_CLIPBOARD     34
#define IDS_REPORT_MAILTO           35
#define IDS_REPORT_PASTE            36
#define IDS_REPORT_SHOWN            37
// Only the start of the report fitted into the mailto: address.
#define IDS_REPORT_MAILTO_START     38
#define IDS_REPORT_MAILTO_START_SHOWN 39
