// ClsFileDirBrowser: a combo box that picks a folder (or a file) by browsing: when its
// list drops down it holds the entries of the folder named in its edit field (the
// folder part of the text up to its last backslash), and picking one puts the
// entry's full path into the edit field, so that the user walks down a tree level
// by level. A folder that cannot be listed leaves the list empty.
#pragma once
#include "cls/ClsComboBox.h"

class ClsFileDirBrowser : public ClsComboBox
{
  public:
    // True: only folders are listed (the default); false: files as well.
    void SetDirectoriesOnly(bool directoriesOnly) { m_directoriesOnly = directoriesOnly; }
    bool GetDirectoriesOnly() const { return m_directoriesOnly; }
    // Fills the list from the folder of the edit text; gives the number of entries.
    int FillFromText();

  protected:
    LRESULT OnReflectedCommand(UINT notifyCode) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    // Posted to itself: the combo box writes the picked item's bare name into the
    // edit field after it has announced the pick, so the full path goes in later.
    static const UINT kShowPickedMessage = WM_APP + 1;
    void RememberPicked();

    char m_picked[MAX_PATH] = "";

    bool m_directoriesOnly = true;
    // The folder whose entries the list holds, with its trailing backslash.
    char m_listed[MAX_PATH] = "";
};
