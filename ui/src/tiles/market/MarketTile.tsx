import { useMarketQuotes } from "./useMarketQuotes";
import type { Watch } from "../../model/appData";
import { FreshnessLine } from "../../components/Freshness";
import QuotesTable from "./QuotesTable";
import TileFrame from "../../components/TileFrame";
import { errorView, loadingView } from "../../components/TileStatusViews";

export interface MarketTileProps {
  watch: Watch;
}

/** One market watch as a quotes table with direction arrows. */
export default function MarketTile({ watch }: MarketTileProps) {
  const { quotes, loading, error, refresh, fetchedAt } = useMarketQuotes(watch);

  if (loading && quotes.length === 0) {
    return loadingView({ kindClass: "market-quotes-tile", title: watch.name, text: "Loading market data..." });
  }

  if (error) {
    // The error text is already the host's own: no details to add.
    return errorView({
      kindClass: "market-quotes-tile",
      title: watch.name,
      error,
      fetchedAt,
      failure: "",
      onRefresh: refresh,
    });
  }

  return (
    <TileFrame
      className="market-quotes-tile"
      title={watch.name}
      refresh={{ onRefresh: refresh, busy: loading }}
      footer={<FreshnessLine fetchedAt={fetchedAt} />}
    >
      {quotes.length === 0 ? (
        <p>No market data available</p>
      ) : (
        <QuotesTable name={watch.name} quotes={quotes} fetchedAt={fetchedAt} />
      )}
    </TileFrame>
  );
}
