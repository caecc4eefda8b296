#pragma once
// The network as the air journals tell it: which stations each modem hears, how strongly, how often it
// tried to reach them in vain; a history of journal records kept between surveys; and a link test that
// asks one remote modem again and again and times its answers.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/data/AtomicFile.h"
#include "core/protocol/ProtocolContext.h"
#include "core/session/RemoteTarget.h"

namespace tavik {

class ModemSession;

// One journal record as the survey keeps it: whose journal held it (the observer), when the modem stamped
// it, the two addresses, which way it went, its type and the level it was received at.
struct HeardRecord {
    enum class Way : uint8_t { Received, Sent, Attempt };

    uint16_t observer = 0;
    int64_t stampMs = 0;  // the observer's clock, milliseconds since its calendar's day 0
    uint16_t to = 0;
    uint16_t from = 0;
    Way way = Way::Received;
    std::string type;     // the journal's frame type text, "Ni3A", "Att"
    int level = 0;        // dBm as the journal gives it; received records only
    int64_t readAtS = 0;  // when the survey read it, seconds since 1970

    // The station at the other end: the sender of a received frame, the addressee of a sent one. The
    // journal's words read "To:From"; a modem that writes them the other way round still names itself in
    // one of them, and the station is then the other.
    uint16_t Station() const {
        const uint16_t named = way == Way::Received ? from : to;
        const uint16_t other = way == Way::Received ? to : from;
        return named == observer ? other : named;
    }
};

// A journal entry of the observer's ring as a record.
HeardRecord RecordOf(uint16_t observer, const JournalEntry& entry, int64_t readAtS);
// Milliseconds since the modem calendar's day 0 (28 July 2001) of a decoded journal date.
int64_t JournalStampMs(const DateTime& date, uint16_t ms);

struct StationSummary {
    uint16_t id = 0;
    std::string name;  // from the address book; empty when it has none
    unsigned received = 0;
    unsigned sent = 0;
    unsigned att = 0;
    std::optional<int> levelMin, levelMedian, levelMax;  // over received frames
    std::optional<int64_t> lastHeardMs;                  // the newest received frame's stamp
    unsigned low = 0;                                    // received frames below the threshold
};

// Who hears whom: the observer received `count` frames from the station, at the median level.
struct HeardLink {
    uint16_t observer = 0;
    uint16_t station = 0;
    int level = 0;
    unsigned count = 0;
};

struct SurveySummary {
    std::vector<StationSummary> stations;  // by ID
    std::vector<HeardLink> links;          // by observer, then station
};

// Per station over every observer's records, and the links. A station's own records of itself (an
// observer that names itself) are left out.
SurveySummary Summarize(const std::vector<HeardRecord>& records, int lowLevel,
                        const std::function<std::string(uint16_t)>& nameOf = {});

// The records of earlier surveys, per observer, at most kKeptPerObserver each (the oldest go first).
class SurveyHistory {
  public:
    static constexpr std::size_t kKeptPerObserver = 10000;

    // Adds what is not already held; returns how many records were new.
    std::size_t Merge(const std::vector<HeardRecord>& records);
    const std::vector<HeardRecord>& Records() const { return records_; }

    // One record a line, tab-separated; a line that does not read is skipped.
    std::string ToText() const;
    static SurveyHistory FromText(const std::string& text);

  private:
    std::vector<HeardRecord> records_;
};

// The history's file in the program folder, shared by the window and tavikctl.
inline constexpr const char* kSurveyHistoryFileName = "network-survey.txt";
// The history kept in the file; an empty one when there is none or it cannot be read.
SurveyHistory LoadSurveyHistory(const std::string& path);
// False (and errorText says why) when the file could not be written.
bool SaveSurveyHistory(const std::string& path, const SurveyHistory& history, std::string& errorText);

// What a survey of one modem brought.
struct ObserverReading {
    uint16_t observer = 0;
    bool ok = false;
    std::vector<HeardRecord> records;
};

// Reads the whole air journal of the modem the session talks to (the local one, or its remote target),
// whose ID is observer. A cancelled session (ModemSession::Cancel) ends the reading.
ObserverReading ReadObserver(ModemSession& session, uint16_t observer, int64_t readAtS);

// The link test: `count` hardware-information requests to the session's remote target, each timed.
struct LinkTestResult {
    uint16_t id = 0;
    unsigned count = 0;
    unsigned successes = 0;
    std::vector<int64_t> rttMs;  // of the requests answered, in order
    std::optional<int64_t> rttMin, rttMedian, rttMax;
    // The remote modem's journal about the local one: how it hears it.
    std::optional<StationSummary> remoteView;
};
// progress (may be empty) hears each request's outcome as it ends. A request that finds the local modem
// busy with another remote session waits for it to end. The remote modem's view is read from
// its journal after the requests, when at least one was answered.
LinkTestResult RunLinkTest(ModemSession& session, unsigned count, uint16_t localId,
                           const std::function<void(unsigned done, bool answered)>& progress = {});

// The median of the values (the lower middle one of an even count); empty for none.
std::optional<int64_t> MedianOf(std::vector<int64_t> values);

}  // namespace tavik
