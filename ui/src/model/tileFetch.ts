// What both tile data hooks (feed items, market quotes) report beside their
// records; pure, so the two stay the same shape.

export interface TileFetchStatus {
  /** True from creation until the newest fetch has answered. */
  loading: boolean;
  /** The text the tile shows for a failure, cleared when the next fetch
   *  starts. */
  error: string;
  /** When a fetch last succeeded (ms), null before the first success. */
  fetchedAt: number | null;
  /** The last failure as the host or the bridge put it, for the details
   *  behind the error view. */
  failure: string;
}

export const initialTileFetchStatus: TileFetchStatus = {
  loading: true,
  error: "",
  fetchedAt: null,
  failure: "",
};
