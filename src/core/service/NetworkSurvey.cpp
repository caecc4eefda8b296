/*
 * Turns air-journal entries into survey records, sums them up per station and per
 * observer-to-station link, keeps a bounded, duplicate-free history of them as tab-separated text,
 * and runs the link test. ReadObserver and RunLinkTest hold a WaitWhileBusy guard while they talk
 * to the modem. ReadObserver feeds each entry of ReadWholeJournal through RecordOf. RunLinkTest
 * times hardware-information requests and then reads the remote modem's journal through
 * ReadObserver and Summarize to see how that modem hears the local one. SurveyHistory::FromText
 * hands its parsed records to Merge, so a loaded history is deduplicated and bounded the same way
 * as a merged one.
 */
#include "core/service/NetworkSurvey.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "core/service/JournalReader.h"
#include "core/session/ModemSession.h"

namespace tavik {
namespace {

// Days since 1 January 1970 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // March becomes the first month of the year, so the leap day falls at the end. Example:
    // 1970-01-01 gives y=1969, era 4, yoe 369, doy 306, doe 135080, and 4*146097+135080-719468 =
    // 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + int64_t(doe) - 719468;
}

std::string TypeText(const char (&type)[6]) {
    // strnlen stops at the array's end, so a type that fills all six bytes without a terminator is
    // still read whole and never past the array.
    std::string text(type, strnlen(type, sizeof type));
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

const char* WayName(HeardRecord::Way way) {
    switch (way) {
        case HeardRecord::Way::Received:
            return "R";
        case HeardRecord::Way::Sent:
            return "T";
        case HeardRecord::Way::Attempt:
            return "A";
    }
    // Reached only for a value outside the enum; FromText skips a line that carries "?".
    return "?";
}

std::optional<HeardRecord::Way> WayOf(const std::string& name) {
    if (name == "R")
        return HeardRecord::Way::Received;
    if (name == "T")
        return HeardRecord::Way::Sent;
    if (name == "A")
        return HeardRecord::Way::Attempt;
    return std::nullopt;
}

// For as long as it lives, a remote exchange that finds the local modem busy with another remote session
// (a modem out of range keeps it for all its attempts) waits for it to end: a survey or a link test
// measures the links, not the queue.
class WaitWhileBusy {
  public:
    // already_ records whether busy waiting was on before this guard. Only the guard that switched
    // it on switches it off, so ReadObserver nested inside RunLinkTest leaves it on until the link
    // test ends.
    explicit WaitWhileBusy(ModemSession& session) : session_(session), already_(session.BusyWaits()) {
        if (!already_)
            session_.SetBusyWait(true);
    }
    ~WaitWhileBusy() {
        if (!already_)
            session_.SetBusyWait(false);
    }
    WaitWhileBusy(const WaitWhileBusy&) = delete;
    WaitWhileBusy& operator=(const WaitWhileBusy&) = delete;

  private:
    ModemSession& session_;
    bool already_;
};

}  // namespace

int64_t JournalStampMs(const DateTime& date, uint16_t ms) {
    // Days are counted from the modem calendar's day 0. Example: 2001-07-29 00:00:01 with ms 500
    // gives days 1, so 86400000 + 1000 + 500 = 86401500.
    const int64_t days = DaysFromCivil(date.year, date.month, date.day) - DaysFromCivil(2001, 7, 28);
    return ((days * 24 + date.hour) * 60 + date.minute) * 60000 + int64_t(date.second) * 1000 + ms;
}

HeardRecord RecordOf(uint16_t observer, const JournalEntry& entry, int64_t readAtS) {
    HeardRecord r;
    r.observer = observer;
    r.stampMs = JournalStampMs(entry.je_date, entry.je_ms);
    r.to = entry.je_addr_a;
    r.from = entry.je_addr_b;
    const unsigned direction = entry.je_class & 0x07;
    // Class 0 is a reception and 2 an attempt. Every other class value, 1 and 3 to 7 included,
    // counts as sent.
    r.way = direction == 0   ? HeardRecord::Way::Received
            : direction == 2 ? HeardRecord::Way::Attempt
                             : HeardRecord::Way::Sent;
    r.type = TypeText(entry.je_type);
    r.level = r.way == HeardRecord::Way::Received ? entry.je_level : 0;
    r.readAtS = readAtS;
    return r;
}

// The vector is taken by value because nth_element reorders the copy. For 4 values, middle is
// (4-1)/2 = 1, the lower of the two middle ones.
std::optional<int64_t> MedianOf(std::vector<int64_t> values) {
    if (values.empty())
        return std::nullopt;
    const std::size_t middle = (values.size() - 1) / 2;
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(middle), values.end());
    return values[middle];
}

SurveySummary Summarize(const std::vector<HeardRecord>& records, int lowLevel,
                        const std::function<std::string(uint16_t)>& nameOf) {
    std::map<uint16_t, StationSummary> stations;
    std::map<uint16_t, std::vector<int64_t>> levels;
    std::map<std::pair<uint16_t, uint16_t>, std::vector<int64_t>> linkLevels;
    for (const HeardRecord& r : records) {
        // A record whose station is its own observer is dropped, so a modem never appears in its
        // own summary.
        const uint16_t id = r.Station();
        if (id == r.observer)
            continue;
        StationSummary& s = stations[id];
        s.id = id;
        switch (r.way) {
            case HeardRecord::Way::Received:
                ++s.received;
                levels[id].push_back(r.level);
                linkLevels[{r.observer, id}].push_back(r.level);
                // The comparison is strict: a frame received exactly at lowLevel does not count as
                // low.
                if (r.level < lowLevel)
                    ++s.low;
                if (!s.lastHeardMs || r.stampMs > *s.lastHeardMs)
                    s.lastHeardMs = r.stampMs;
                break;
            case HeardRecord::Way::Sent:
                ++s.sent;
                break;
            case HeardRecord::Way::Attempt:
                ++s.att;
                break;
        }
    }
    SurveySummary out;
    for (auto& [id, s] : stations) {
        // operator[] gives an empty vector for a station that only has sent or attempted records,
        // so its level fields stay empty.
        const std::vector<int64_t>& l = levels[id];
        if (!l.empty()) {
            s.levelMin = int(*std::min_element(l.begin(), l.end()));
            s.levelMax = int(*std::max_element(l.begin(), l.end()));
            s.levelMedian = int(*MedianOf(l));
        }
        if (nameOf)
            s.name = nameOf(id);
        out.stations.push_back(s);
    }
    // Each list here holds at least one level, because an entry is only created by a push_back, so
    // the median is always present. Iterating the std::map yields links ordered by observer, then
    // station.
    for (const auto& [key, l] : linkLevels)
        out.links.push_back({key.first, key.second, int(*MedianOf(l)), unsigned(l.size())});
    return out;
}

std::size_t SurveyHistory::Merge(const std::vector<HeardRecord>& records) {
    const auto key = [](const HeardRecord& r) {
        // readAtS is left out of the key, so the same journal record read again in a later survey
        // is a duplicate. Duplicates within the incoming records are also dropped.
        return std::tuple(r.observer, r.stampMs, r.to, r.from, r.way, r.type, r.level);
    };
    std::set<decltype(key(HeardRecord{}))> held;
    for (const HeardRecord& r : records_)
        held.insert(key(r));
    std::size_t added = 0;
    for (const HeardRecord& r : records) {
        if (!held.insert(key(r)).second)
            continue;
        records_.push_back(r);
        ++added;
    }
    // Oldest first within each observer; beyond the bound the oldest go.
    std::stable_sort(records_.begin(), records_.end(), [](const HeardRecord& a, const HeardRecord& b) {
        // The sort is stable, so records with the same observer and stamp keep their order.
        return a.observer != b.observer ? a.observer < b.observer : a.stampMs < b.stampMs;
    });
    std::vector<HeardRecord> kept;
    kept.reserve(records_.size());
    for (std::size_t i = 0; i < records_.size();) {
        std::size_t end = i;
        while (end < records_.size() && records_[end].observer == records_[i].observer)
            ++end;
        // Keeps only the newest kKeptPerObserver of each observer. Example: 10003 records give
        // from = end - 10000, dropping the three oldest. The count returned still includes new
        // records trimmed here.
        const std::size_t from = end - i > kKeptPerObserver ? end - kKeptPerObserver : i;
        kept.insert(kept.end(), records_.begin() + std::ptrdiff_t(from),
                    records_.begin() + std::ptrdiff_t(end));
        i = end;
    }
    records_ = std::move(kept);
    return added;
}

std::string SurveyHistory::ToText() const {
    std::ostringstream out;
    for (const HeardRecord& r : records_)
        out << r.observer << '\t' << r.stampMs << '\t' << r.to << '\t' << r.from << '\t' << WayName(r.way)
            << '\t' << r.type << '\t' << r.level << '\t' << r.readAtS << '\n';
    return out.str();
}

SurveyHistory SurveyHistory::FromText(const std::string& text) {
    SurveyHistory history;
    std::istringstream in(text);
    std::string line;
    std::vector<HeardRecord> records;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        HeardRecord r;
        unsigned observer = 0, to = 0, from = 0;
        std::string way;
        // The first five fields are read as whitespace-separated tokens. Any address or observer
        // over 0xFFFF would not fit uint16_t, so the line is skipped.
        if (!(fields >> observer >> r.stampMs >> to >> from >> way) || observer > 0xFFFF || to > 0xFFFF ||
            from > 0xFFFF)
            continue;
        const std::optional<HeardRecord::Way> w = WayOf(way);
        if (!w)
            continue;
        // The type may be empty: the fields around it are tab-separated.
        std::string rest;
        std::getline(fields, rest);
        std::vector<std::string> parts;
        // After the way token, the stream stops just before the tab that separates it from the
        // type. That tab is skipped, so an empty type still yields three parts: type, level,
        // readAtS.
        std::size_t start = rest.empty() || rest[0] != '\t' ? 0 : 1;
        for (;;) {
            const std::size_t tab = rest.find('\t', start);
            parts.push_back(rest.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
            if (tab == std::string::npos)
                break;
            start = tab + 1;
        }
        // A line that does not split into exactly three parts is skipped, and so is one whose
        // level or read time does not parse.
        if (parts.size() != 3)
            continue;
        try {
            r.level = std::stoi(parts[1]);
            r.readAtS = std::stoll(parts[2]);
        } catch (...) {
            continue;
        }
        r.observer = uint16_t(observer);
        r.to = uint16_t(to);
        r.from = uint16_t(from);
        r.way = *w;
        r.type = parts[0];
        records.push_back(std::move(r));
    }
    // Merge drops duplicate lines and applies the per-observer bound, as it does for a survey.
    history.Merge(records);
    return history;
}

SurveyHistory LoadSurveyHistory(const std::string& path) {
    // More than the bound ever writes: a file that is larger is not ours.
    constexpr std::size_t kMaxBytes = 64u << 20;
    std::vector<uint8_t> bytes;
    // A file that is missing, unreadable or over 64 MiB gives an empty history.
    if (!ReadWholeFile(path, kMaxBytes, bytes))
        return {};
    return SurveyHistory::FromText(std::string(bytes.begin(), bytes.end()));
}

bool SaveSurveyHistory(const std::string& path, const SurveyHistory& history, std::string& errorText) {
    const FileResult saved = WriteFileAtomically(path, history.ToText(), FileMode::Ordinary);
    if (!saved)
        errorText = saved.Describe();
    return bool(saved);
}

ObserverReading ReadObserver(ModemSession& session, uint16_t observer, int64_t readAtS) {
    const WaitWhileBusy wait(session);
    ObserverReading reading;
    reading.observer = observer;
    const JournalReadOutcome outcome = ReadWholeJournal(session, [&](const JournalEntry& entry) {
        reading.records.push_back(RecordOf(observer, entry, readAtS));
    });
    // An empty journal counts as ok with no records. A failed reading keeps the records delivered
    // before the failure but reports not ok.
    reading.ok = outcome != JournalReadOutcome::Failed;
    return reading;
}

LinkTestResult RunLinkTest(ModemSession& session, unsigned count, uint16_t localId,
                           const std::function<void(unsigned, bool)>& progress) {
    LinkTestResult result;
    // Without a remote target the result's ID is 0.
    result.id = session.Target() ? session.Target()->id : 0;
    result.count = count;
    const ExchangeOptions quiet{1000, false, false};
    const WaitWhileBusy wait(session);
    // A cancel stops the loop early, so count can exceed the requests actually sent. The quiet
    // options show no messages and do no logins.
    for (unsigned i = 0; i < count && !session.Cancelled(); ++i) {
        const int64_t started = session.GetClock().NowMs();
        const bool answered = session.ReadHardwareInfo(quiet).ok();
        if (answered) {
            ++result.successes;
            result.rttMs.push_back(session.GetClock().NowMs() - started);
        }
        if (progress)
            progress(i + 1, answered);
    }
    if (!result.rttMs.empty()) {
        result.rttMin = *std::min_element(result.rttMs.begin(), result.rttMs.end());
        result.rttMax = *std::max_element(result.rttMs.begin(), result.rttMs.end());
        result.rttMedian = MedianOf(result.rttMs);
    }
    // The remote journal is read only when at least one request was answered and the session was
    // not cancelled. If that reading fails, remoteView stays empty.
    if (result.successes > 0 && !session.Cancelled()) {
        const ObserverReading remote = ReadObserver(session, result.id, 0);
        if (remote.ok) {
            // INT32_MIN as the threshold keeps low at 0. The remote journal's records about the
            // remote modem itself are left out, because it is the observer.
            const SurveySummary summary = Summarize(remote.records, INT32_MIN);
            for (const StationSummary& s : summary.stations)
                if (s.id == localId)
                    result.remoteView = s;
            // A remote journal that holds nothing about the local modem gives a summary with only
            // its ID and zero counts.
            if (!result.remoteView)
                result.remoteView = StationSummary{localId};
        }
    }
    return result;
}

}  // namespace tavik
