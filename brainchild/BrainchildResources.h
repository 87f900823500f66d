// Resource ids of brainchild.dll's own dialogs.
#pragma once

#define IDD_BC_FIND 2001
#define IDD_BC_GOTO 2002
#define IDD_BC_INFO 2003

// Control ids form three runs, from 2101, 2111 and 2121, so one run can grow without renumbering
// the next.
#define IDC_BC_FINDWHAT 2101
#define IDC_BC_MATCHCASE 2102
#define IDC_BC_WHOLEWORD 2103
#define IDC_BC_UP 2104
#define IDC_BC_DOWN 2105
#define IDC_BC_REGEX 2106
#define IDC_BC_FINDERROR 2107
#define IDC_BC_GOTORANGE 2111
#define IDC_BC_GOTOLINE 2112
#define IDC_BC_GOTOCURRENT 2113
#define IDC_BC_INFOTEXT 2121
