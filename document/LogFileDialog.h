// CLogFileDialog: the open dialog for log files: the filter "reved Log Files
// (*.log*)", one file at a time, no read-only box.
#pragma once
#include "cls/ClsFileDialog.h"

class CLogFileDialog : public ClsFileDialog
{
  public:
    CLogFileDialog();
};
