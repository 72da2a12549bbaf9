import { useEffect, useState } from "react";

/** Windows this wide or narrower are touch-sized: tiles stay where they are. */
export const NARROW_WINDOW_MAX_WIDTH = 768;

/** Whether the window's inner width is at most 768 px, kept current on resize. */
export function useNarrowWindow(): boolean {
  const [narrow, setNarrow] = useState(() => window.innerWidth <= NARROW_WINDOW_MAX_WIDTH);
  useEffect(() => {
    const update = () => setNarrow(window.innerWidth <= NARROW_WINDOW_MAX_WIDTH);
    update();
    window.addEventListener("resize", update);
    return () => window.removeEventListener("resize", update);
  }, []);
  return narrow;
}
