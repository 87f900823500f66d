// The main window with real log files and the real editor control. The control's
// window class is wrapped by a recording class of the same name, so every message
// the control itself receives (after the program's wrapper) is written down.
#pragma once
#include "frame/BCFrameWnd.h"
#include "document/BCChildWnd.h"
#include "tests/support/TestSupport.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace document_tests
{
// One message as the editor control received it.
struct EditorMessage
{
    HWND control;
    UINT message;
    WPARAM wParam;
};

class EditorRecorder
{
  public:
    // Loads brainchild.dll from beside the test program and registers the recording
    // class in front of the control's own; false when the library is missing.
    static bool Install();
    static std::vector<EditorMessage>& Messages();
    // The EDM_EXECUTE command numbers a control received, in order.
    static std::vector<int> Executed(HWND control);
    // Every message of one kind that a control received, as wParam values.
    static std::vector<WPARAM> Received(HWND control, UINT message);
    // While set, EDM_ISMODIFIED is answered with this value instead of the control's.
    static int s_modifiedAnswer; // -1: the control answers
    // While set, EDM_EXECUTE is recorded but not passed to the control.
    static bool s_swallowExecute;
    // While set, the control refuses to be created.
    static bool s_refuseCreation;
    // While set, EDM_GETFILTERSTATE is answered with this record instead of the
    // control's.
    static const EditorFilterState* s_filterStateAnswer;
};

class DocumentTest : public ::testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // A visible frame, 1100 by 760.
    void OpenFrame();
    // Writes a log file of count lines into the test folder; gives its full path.
    std::string MakeLog(const std::string& name, int count);
    // The tab texts, space-separated, and the document titles in array order.
    std::string TabTexts() const;
    std::string DocumentTitles() const;
    HWND Control(BCChildWnd* document) const { return document->GetEditor().GetSafeHWND(); }
    BCChildWnd* Active() const { return m_frame->GetActiveDocument(); }
    std::string ActiveTitle() const;
    std::string StatusText(int pane) const;
    // Opens files without waiting for anything else.
    void OpenAll(const std::vector<std::string>& paths);

    testing_support::ScopedSettingsKey m_settings;
    testing_support::ScopedTempDir m_folder{"qdoc"};
    std::unique_ptr<BCFrameWnd> m_frame;
};

// The file name part of a path.
std::string FileName(const std::string& path);
} // namespace document_tests
