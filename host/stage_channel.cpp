/*
 * Carries an import's stage between processes as text, one record a line: a kind, a number and a
 * label, or a lone word for no stage. The writer flushes each record; the reader gathers bytes
 * until a line ends and keeps the latest valid stage, ignoring malformed records.
 */
#include "stage_channel.h"

#include <algorithm>
#include <charconv>
#include <ostream>

namespace {

const char kMeter[] = "meter";
const char kCount[] = "count";
const char kNone[] = "none";
// Longer than any record a host writes: a line this long is not one, and is
// skipped up to its end rather than kept.
constexpr size_t kLongestRecord = 4096;

}  // namespace

void StageWriter::Write(const std::optional<cad::host::Meter>& meter) {
    if (!meter) {
        m_out << kNone << '\n';
    } else {
        // The host's labels hold no control character; a line end would end the record.
        std::string label = meter->label;
        std::replace(label.begin(), label.end(), '\n', ' ');
        m_out << (meter->counting ? kCount : kMeter) << ' ' << meter->reached << ' ' << label << '\n';
    }
    m_out.flush();
}

cad::host::MeterListener StageWriter::Listener() {
    // The listener holds a pointer to this writer, which must outlive it.
    return [this](const std::optional<cad::host::Meter>& meter) { Write(meter); };
}

// DATA may end anywhere: an unfinished record waits in m_pending for the next call.
void StageReader::feed(const char* data, size_t size) {
    m_pending.append(data, size);
    size_t start = 0;
    for (size_t end; (end = m_pending.find('\n', start)) != std::string::npos; start = end + 1) {
        if (!m_skipping) take(m_pending.substr(start, end - start));
        // The line end closes an overlong line, so the record after it is read again.
        m_skipping = false;
    }
    m_pending.erase(0, start);
    if (m_pending.size() > kLongestRecord) {
        m_pending.clear();
        m_skipping = true;
    }
}

void StageReader::take(const std::string& record) {
    if (record == kNone) {
        m_stage.clear();
        return;
    }
    const size_t kindEnd = record.find(' ');
    // Only the first two spaces separate fields, so the label may contain spaces.
    const size_t numberEnd = kindEnd == std::string::npos ? std::string::npos : record.find(' ', kindEnd + 1);
    if (numberEnd == std::string::npos) return;
    const std::string kind = record.substr(0, kindEnd);
    if (kind != kMeter && kind != kCount) return;
    long long reached = 0;
    const char* first = record.data() + kindEnd + 1;
    const char* last = record.data() + numberEnd;
    const auto [at, fault] = std::from_chars(first, last, reached);
    // The number must fill its whole field: "45x" is refused, and the stage shown before stays.
    if (fault != std::errc() || at != last || reached < 0 || (kind == kMeter && reached > 1000)) return;
    // A meter counts tenths of a percent: "meter 455 Reading scan" becomes "Reading scan 45%".
    m_stage = record.substr(numberEnd + 1) + ' ' +
              (kind == kMeter ? std::to_string(reached / 10) + '%' : std::to_string(reached));
}
