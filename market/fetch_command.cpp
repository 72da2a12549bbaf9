#include "market/fetch_command.h"

#include <memory>
#include <utility>

#include "market/market_quote.h"
#include "market/quote_service_client.h"

namespace tavrin::market {
namespace {

// One command call. Symbols go one at a time: each request starts from the
// completion of the previous one, so no thread ever waits on the network.
// Kept alive by the pending request's callback; answers exactly once.
class QuoteCall : public std::enable_shared_from_this<QuoteCall> {
 public:
  QuoteCall(QuoteServiceClient client, std::vector<std::string> symbols,
            std::chrono::milliseconds deadline, const common::LogSink& log, common::Reply reply)
      : client_(std::move(client)),
        symbols_(std::move(symbols)),
        deadline_(deadline),
        log_(log),
        reply_(std::move(reply)) {}

  void fetch_next() {
    if (next_ == symbols_.size()) {
      reply_(market_quotes_json(rows_));
      return;
    }
    client_.fetch_chart(symbols_[next_], "1d", "1mo", deadline_,
                        [self = shared_from_this()](QuoteServiceClient::Result chart) {
                          self->finish_symbol(std::move(chart));
                          self->fetch_next();
                        });
  }

 private:
  void finish_symbol(QuoteServiceClient::Result chart) {
    std::string& symbol = symbols_[next_++];
    if (!chart) {
      if (chart.error().timed_out) {
        log_.write_line("Timeout fetching quote for " + symbol);
      } else {
        log_.write_line("Failed to fetch quote for " + symbol + ": " +
                        std::string(error_text(chart.error().error)));
      }
      return;
    }
    // A chart without a usable bar is no row and no message.
    if (auto row = quote_from_chart(std::move(symbol), *chart)) rows_.push_back(std::move(*row));
  }

  const QuoteServiceClient client_;
  std::vector<std::string> symbols_;
  const std::chrono::milliseconds deadline_;
  const common::LogSink& log_;
  const common::Reply reply_;
  std::size_t next_ = 0;  // the symbol in flight, or the count when done
  std::vector<MarketQuote> rows_;
};

}  // namespace

void fetch_market_quotes(std::vector<std::string> symbols, common::Reply reply,
                         const FetchQuotesOptions& options) {
  auto client =
      QuoteServiceClient::create(options.base_url, options.ca_pem, options.proxy_environment);
  if (!client) {
    return reply(std::unexpected("Failed to create Yahoo connector: " +
                                 std::string(error_text(client.error()))));
  }
  std::make_shared<QuoteCall>(std::move(*client), std::move(symbols), options.per_symbol_deadline,
                              *options.log, std::move(reply))
      ->fetch_next();
}

}  // namespace tavrin::market
