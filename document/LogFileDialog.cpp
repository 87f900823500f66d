/*
 * Gives the general file dialog its log filter and flags.
 */
#include "document/LogFileDialog.h"

CLogFileDialog::CLogFileDialog()
{
    AddFilter("reved Log Files (*.log*)", "*.log*");
    SetFlags(OFN_HIDEREADONLY);
}
