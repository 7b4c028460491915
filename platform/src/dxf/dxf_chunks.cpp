#include "dxf/dxf_chunks.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "cad/large_blocks.h"
#include "on_cores.h"

namespace cad::dxf {
namespace {

// A chunk writer's own buffer; its text is moved into the chunk's text.
constexpr size_t kWriterBuffer = size_t{64} << 10;
// Room a chunk's text starts with: most chunks fit, on huge pages.
constexpr size_t kChunkRoom = size_t{4} << 20;

using Text = std::vector<char, cad::LargeBlockAllocator<char>>;

// A writer that formats chunk after chunk, each into a text of its own; one
// per thread, so that what it remembers of numbers serves every chunk.
class ChunkWriter {
public:
    explicit ChunkWriter(const BufferedTagWriter& like)
        : m_out(like.sameFormat(
              [this](const char* data, size_t size) {
                  m_text->insert(m_text->end(), data, data + size);
                  return true;
              },
              kWriterBuffer)) {}

    // Formats chunk I into TEXT (emptied first, its storage kept).
    bool format(size_t i, const std::function<bool(size_t, TagWriter&)>& format, Text& text) {
        text.clear();
        if (text.capacity() < kChunkRoom) text.reserve(kChunkRoom);
        m_text = &text;
        m_out->clearNonFinite();
        m_out->clearRefusal();
        const bool goOn = format(i, *m_out);
        m_out->flush();
        m_text = nullptr;
        return goOn;
    }

private:
    Text* m_text = nullptr;
    std::unique_ptr<BufferedTagWriter> m_out;
};

struct Slot {
    bool ready = false;
    bool goOn = true;
    Text text;
};

}  // namespace

namespace {

// Formats and hands over every chunk on the calling thread alone.
size_t FormatChunksHere(size_t count, const BufferedTagWriter& like,
                        const std::function<bool(size_t, TagWriter&)>& format,
                        const std::function<void(size_t, std::string_view)>& emit) {
    Text text;
    ChunkWriter writer(like);
    for (size_t i = 0; i < count; ++i) {
        const bool goOn = writer.format(i, format, text);
        if (!goOn) return i;
        emit(i, std::string_view(text.data(), text.size()));
    }
    return count;
}

}  // namespace

size_t FormatChunks(size_t count, const BufferedTagWriter& like, const std::function<bool(size_t, TagWriter&)>& format,
                    const std::function<void(size_t, std::string_view)>& emit) {
    const size_t workers = std::min<size_t>(on_cores::Threads(), count);
    if (workers <= 1) return FormatChunksHere(count, like, format, emit);

    // Chunks in flight are bounded, and their strings are used again, so that
    // memory stays a few chunks' worth whatever the drawing's size.
    const size_t window = 2 * workers;
    std::vector<Slot> slots(window);
    std::vector<Text> spare(window);
    std::mutex mutex;
    std::condition_variable changed;
    size_t claimed = 0;  // the next chunk to format
    size_t handed = 0;   // chunks handed over so far
    bool stop = false;

    const std::function<void()> work = [&] {
        ChunkWriter writer(like);
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return stop || claimed >= count || claimed < handed + window; });
            if (stop || claimed >= count) return;
            const size_t i = claimed++;
            Text text = std::move(spare.back());
            spare.pop_back();
            lock.unlock();
            const bool goOn = writer.format(i, format, text);
            lock.lock();
            Slot& slot = slots[i % window];
            slot.text = std::move(text);
            slot.goOn = goOn;
            slot.ready = true;
            changed.notify_all();
        }
    };
    on_cores::Crew crew(static_cast<unsigned>(workers), work);
    // No thread could be started: the chunks are formatted here, as on one core.
    if (crew.Size() == 0) return FormatChunksHere(count, like, format, emit);

    size_t stopped = count;
    for (size_t i = 0; i < count; ++i) {
        std::unique_lock lock(mutex);
        Slot& slot = slots[i % window];
        changed.wait(lock, [&] { return slot.ready; });
        Text text = std::move(slot.text);
        const bool goOn = slot.goOn;
        slot.ready = false;
        lock.unlock();
        if (goOn) emit(i, std::string_view(text.data(), text.size()));
        lock.lock();
        spare.push_back(std::move(text));
        ++handed;
        if (!goOn) {
            stop = true;
            stopped = i;
        }
        changed.notify_all();
        if (stop) break;
    }
    {
        std::lock_guard lock(mutex);
        stop = true;
    }
    changed.notify_all();
    crew.Join();
    return stopped;
}

}  // namespace cad::dxf
