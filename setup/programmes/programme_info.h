#pragma once
// What the programme editor tells about programmes and entries: the entry's
// line text and summary, the length of one pass of a programme, the chain
// of programmes that hand over to one another, and the duration text.

#include <QString>

#include <cstdint>

#include "setup/workspace/tables.h"

namespace programmes {

// The entry's line in the entry list: "<blank>", "<not found>" + File for a
// frame set missing from the folder, else File without its extension.
QString entry_file_name(const workspace::MessageTable& table, const workspace::ProgrammeEntry& e);

// The summary of the entry (labPROGRINFO) and the caption of its delay box.
struct EntrySummary {
  QString name;  // File without extension; File for a blank
  QString text;
  QString delayLabel;
};
EntrySummary entry_summary(const workspace::MessageTable& table, const workspace::ProgrammeEntry& e);

// One pass of the programme in milliseconds (summed in 64 bits).
int64_t programme_durations(const workspace::Programme& p);

// hours:mm:ss.hh; hours without leading zeros.
QString format_duration(int64_t ms);

// The programme and chain information of programme `edited` (1-based).
struct ChainInfo {
  int64_t pass = 0;         // one pass of the edited programme
  bool limited = false;     // its ProgramRepeat is not 0
  int64_t repetitions = 0;  // pass x ProgramRepeat
  bool chained = false;     // it belongs to a chain of two or more
  int32_t start = 0;        // first and last programme of the chain
  int32_t end = 0;
  bool endless = false;   // the chain ends with a programme without limit
  int64_t total = 0;      // the chain's length (when not endless)
  int64_t thisStart = 0;  // where the edited programme starts in it
};
// Computes and keeps one-pass durations in the programmes' cache (work[0]):
// the edited one always, the others while their cache is 0.
ChainInfo chain_info(common::List<workspace::Programme>& programmes, int32_t edited);

// The one-pass cache of a programme.
inline int32_t& pass_cache(workspace::Programme& p) { return p.work[0]; }

// Programmes that differ in what "programme.ini" keeps (ids and derived
// frame data aside).
bool programmes_differ(const common::List<workspace::Programme>& a, const common::List<workspace::Programme>& b);

// A number as the regional settings write it with one or two decimals
// ("2.4", "1.50").
QString one_decimal(double value);
QString two_decimals(double value);
// The regional number of the text; false when it is not one.
bool regional_number(const QString& text, double& value);

}  // namespace programmes
