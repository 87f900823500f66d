// CSummaryReaders: two threads that read the summaries of a list of files in the order
// the files are added, while the monitor thread goes on. A full scan adds each file as
// it lists it, so the summary pass that follows the scan finds most of them read:
// opening a file is what a summary costs (most of it in the system), and the scan
// itself mostly waits for the list to add its rows.
//
// The two threads live as long as this object and wait between lists: every new
// thread that allocates gets heap space of its own, which a thread pair per scan
// would keep adding to all day.
//
// Owned by the log list's model and driven by the monitor thread only. The names must
// stay in place until Cancel: the model's rows are not removed while readers run.
#pragma once
#include "monitor/LogSummary.h"
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class CSummaryReaders
{
  public:
    using Reader = std::function<LogSummary(const std::string& name)>;
    struct Slot
    {
        const std::string* name;
        void* owner; // what the caller reads it for
        LogSummary summary;
        std::atomic<bool> ready{false};
    };

    explicit CSummaryReaders(Reader read) : m_read(std::move(read)) {}
    ~CSummaryReaders();
    CSummaryReaders(const CSummaryReaders&) = delete;
    CSummaryReaders& operator=(const CSummaryReaders&) = delete;

    // Forgets what was read and starts reading a new, empty list.
    void Begin();
    void Add(const std::string* name, void* owner);
    // Waits until no file is being read, then forgets the list.
    void Cancel();
    // Cancel, and the threads end (Begin starts them again).
    void Stop();
    bool Active() const { return m_active; }
    size_t Count() const { return m_slots.size(); }
    // The slot at index; its summary is valid once it is ready.
    Slot& At(size_t index) { return m_slots[index]; }

  private:
    void ReaderLoop();

    Reader m_read;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Slot> m_slots; // grows at its end only, so slots never move
    size_t m_next = 0;
    int m_reading = 0; // slots being read now
    bool m_active = false;
    bool m_quit = false;
    std::thread m_threads[2];
};
