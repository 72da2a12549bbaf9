#pragma once

#include <string_view>

namespace tavrin::market {

// Why a chart request, or the bar selection on its answer, gave nothing.
enum class QuoteServiceError {
  kTransportFailure,  // no client, no URL, network/TLS failure, or the body is not one JSON text
  kBadStatus,         // the answer's status is not exactly 200
  kBadDocument,       // the JSON does not have the chart document's layout
  kNoBars,            // no bar with a close
  kMismatchedSeries,  // a block's series disagree in length
};

// The fixed message of each kind; no detail of the cause is ever appended.
constexpr std::string_view error_text(QuoteServiceError error) {
  switch (error) {
    case QuoteServiceError::kTransportFailure:
      return "connection to yahoo! finance server failed";
    case QuoteServiceError::kBadStatus:
      return "fetching the data from yahoo! finance failed";
    case QuoteServiceError::kBadDocument:
      return "deserializing response from yahoo! finance failed";
    case QuoteServiceError::kNoBars:
      return "yahoo! finance returned an empty data set";
    case QuoteServiceError::kMismatchedSeries:
      return "yahoo! finance returned inconsistent data";
  }
  return {};
}

}  // namespace tavrin::market
