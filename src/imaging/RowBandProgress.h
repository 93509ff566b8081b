#pragma once

#include <atomic>

/// What the bands of one run share with the thread that waits for them: the rows finished so far and the
/// cancel flag. Bands report after each row and stop when told; the waiting thread reads and cancels.
class RowBandProgress {
public:
    /// Counts `rows` more finished rows; false once the run is cancelled, and the band should return.
    bool rowDone(int rows = 1)
    {
        m_rows.fetch_add(rows, std::memory_order_relaxed);
        return !m_cancelled.load(std::memory_order_relaxed);
    }
    bool isCancelled() const { return m_cancelled.load(std::memory_order_relaxed); }
    void cancel() { m_cancelled.store(true, std::memory_order_relaxed); }
    int rowsDone() const { return m_rows.load(std::memory_order_relaxed); }

private:
    std::atomic<int> m_rows { 0 };
    std::atomic<bool> m_cancelled { false };
};
