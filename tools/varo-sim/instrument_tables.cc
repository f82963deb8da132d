#include "tools/varo-sim/instrument_tables.h"

namespace varo::sim {

const SamplingCode* FindSamplingCode(char code) {
  for (const SamplingCode& entry : kSamplingCodeTable) {
    if (entry.code == code) return &entry;
  }
  return nullptr;
}

const LoggingCode* FindLoggingCode(char code) {
  for (const LoggingCode& entry : kLoggingCodeTable) {
    if (entry.code == code) return &entry;
  }
  return nullptr;
}

std::int32_t CountsPerGForModel(std::int32_t model) {
  for (const ModelCounts& entry : kModelTable) {
    if (entry.model == model) return entry.counts_per_g;
  }
  return kOtherModelCountsPerG;
}

std::string LoggingCodeLetters() {
  std::string letters;
  for (const LoggingCode& entry : kLoggingCodeTable) letters += entry.code;
  return letters;
}

}  // namespace varo::sim
