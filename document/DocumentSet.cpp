#include "document/DocumentSet.h"
#include "cls/ClsString.h"
#include "document/BCChildWnd.h"
#include <memory>
#include <utility>

DocumentSet::DocumentSet(DocumentTabs& tabs, OpenedCallback opened)
    : m_tabs(tabs), m_opened(std::move(opened))
{
}

DocumentSet::~DocumentSet()
{
    for (BCChildWnd* document : m_open)
        delete document;
    for (BCChildWnd* document : m_closed)
        delete document;
}

BCChildWnd* DocumentSet::Add(ClsMDIMainWindow* frame, DocumentHost* host, const char* path)
{
    std::unique_ptr<BCChildWnd> created(new BCChildWnd());
    created->SetHost(host);
    // In the order before its window exists: the window's activation looks for it.
    m_open.push_back(created.get());
    BCChildWnd* document = created.release();
    if (!document->CreateForFile(frame, path, WS_VISIBLE | WS_MAXIMIZE))
    {
        // A window that came into being and went again is among the closed documents
        // already; otherwise the object goes here.
        int index = IndexOf(document);
        if (index >= 0)
        {
            m_open.erase(m_open.begin() + index);
            delete document;
        }
        return nullptr;
    }
    try
    {
        m_tabs.AppendDocumentTab(path);
    }
    catch (...)
    {
        // No document without its tab: the window goes the MDI way.
        document->CloseDocument();
        throw;
    }
    return document;
}

void DocumentSet::Loaded(const BCChildWnd* document)
{
    if (m_opened)
        m_opened(document->GetFilePath());
}

void DocumentSet::CloseBeyondLimit()
{
    // The leftmost tab's document goes: the oldest unless the user has moved tabs.
    if (m_open.size() > kMaxDocuments)
        m_open.front()->CloseDocument();
}

void DocumentSet::CloseAll()
{
    while (!m_open.empty())
    {
        size_t before = m_open.size();
        BCChildWnd* first = m_open.front();
        if (first->IsBound())
            first->CloseDocument();
        if (m_open.size() != before)
            continue;
        // A window that did not go (or never was) must not stop the loop.
        RemoveAt(0);
        if (first->IsBound())
            m_closed.push_back(first);
        else
            delete first;
    }
}

bool DocumentSet::Remove(const ClsWindow* window)
{
    int index = IndexOf(window);
    if (index < 0)
        return false;
    m_closed.push_back(m_open[static_cast<size_t>(index)]);
    RemoveAt(static_cast<size_t>(index));
    return true;
}

void DocumentSet::RemoveAt(size_t index)
{
    // A document whose window goes while it is being created has no tab yet.
    const bool hasTab = static_cast<int>(index) < m_tabs.DocumentTabCount();
    m_open.erase(m_open.begin() + static_cast<std::ptrdiff_t>(index));
    if (hasTab)
        m_tabs.RemoveDocumentTab(static_cast<int>(index));
}

void DocumentSet::ReleaseClosed()
{
    std::vector<BCChildWnd*> closed;
    closed.swap(m_closed);
    for (BCChildWnd* document : closed)
    {
        if (document->IsBound())
            m_closed.push_back(document); // its window is still going
        else
            delete document;
    }
}

void DocumentSet::Move(int from, int to)
{
    int count = static_cast<int>(m_open.size());
    if (from < 0 || from >= count || to < 0 || to >= count)
        return;
    BCChildWnd* document = m_open[static_cast<size_t>(from)];
    m_open.erase(m_open.begin() + from);
    m_open.insert(m_open.begin() + to, document);
}

void DocumentSet::SelectTabOf(const BCChildWnd* document)
{
    int index = IndexOf(document);
    // A new document is activated before its tab exists.
    if (index < 0 || index >= m_tabs.DocumentTabCount())
        return;
    m_tabs.SelectDocumentTab(index);
}

BCChildWnd* DocumentSet::At(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_open.size()))
        return nullptr;
    return m_open[static_cast<size_t>(index)];
}

BCChildWnd* DocumentSet::FindByWindow(HWND window) const
{
    if (window == nullptr)
        return nullptr;
    for (BCChildWnd* document : m_open)
    {
        if (document->GetSafeHWND() == window)
            return document;
    }
    return nullptr;
}

BCChildWnd* DocumentSet::FindByPath(const char* path) const
{
    for (BCChildWnd* document : m_open)
    {
        if (document->IsBound() && CompareNoCase(document->GetFilePath(), path) == 0)
            return document;
    }
    return nullptr;
}

int DocumentSet::IndexOf(const ClsWindow* window) const
{
    for (size_t i = 0; i < m_open.size(); ++i)
    {
        if (m_open[i] == window)
            return static_cast<int>(i);
    }
    return -1;
}
