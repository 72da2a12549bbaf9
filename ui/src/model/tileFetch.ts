// What every tile data hook (feed items, market quotes) reports beside its
// records; pure, so they all keep the same shape.

export interface TileFetchStatus {
  /** True from creation until the newest fetch has answered. */
  loading: boolean;
  /** The text the tile shows for a failure; empty while a fetch runs. */
  error: string;
  /** When a fetch last succeeded (ms), null before the first success. */
  fetchedAt: number | null;
  /** The last failure as the host or the bridge put it, for the details
   *  behind the error view. */
  failure: string;
}
