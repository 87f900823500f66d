// Scroll bars take 32-bit positions; a file may have more lines (or a line more
// columns) than that. Up to kDirectLimit positions are the values themselves;
// beyond it the range [0, maximum] is spread proportionally over
// [0, kScaledRange], with both ends exact. Pure code.
#pragma once
#include <cstdint>

struct ScrollBarSetting
{
    int32_t maximum; // nMax (nMin is 0)
    uint32_t page;   // nPage
    int32_t position;
};

class ScrollMapping
{
  public:
    static constexpr uint64_t kDirectLimit = 1u << 30;
    static constexpr int32_t kScaledRange = 1 << 30;

    // total: the number of values (lines or columns); page: how many fit the view;
    // the first value shown goes from 0 to total - page.
    ScrollMapping(uint64_t total, uint64_t page);

    bool Scaled() const { return m_scaled; }
    // The scroll bar for first value shown.
    ScrollBarSetting Setting(uint64_t first) const;
    // The first value for a position the user dragged the thumb to.
    uint64_t FirstAt(int32_t position) const;

  private:
    uint64_t LastFirst() const { return m_total > m_page ? m_total - m_page : 0; }
    int32_t LastPosition() const;

    uint64_t m_total;
    uint64_t m_page;
    bool m_scaled;
    uint32_t m_scaledPage = 1;
};
