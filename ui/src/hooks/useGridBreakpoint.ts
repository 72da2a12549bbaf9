import { useCallback, useMemo, useRef, type RefObject } from "react";
import { breakpointForWidth, type BreakpointName } from "../model/layouts";

export interface GridBreakpoint {
  /** The breakpoint the grid shows now; while there is no grid, the one it
   *  would take in `area` (the main area it fills). */
  current: () => BreakpointName;
  /** Told by the grid when it is built and at every change; null when it
   *  goes away. */
  report: (breakpoint: BreakpointName | null) => void;
}

// The grid fills the main area's content box.
function contentWidth(area: HTMLElement | null): number {
  if (!area) return 0;
  const style = window.getComputedStyle(area);
  return area.clientWidth - (parseFloat(style.paddingLeft) || 0) - (parseFloat(style.paddingRight) || 0);
}

/** Which breakpoint the tile grid is at, for placing new tiles where they
 *  show. Kept in a ref: nothing renders differently when it changes. */
export function useGridBreakpoint(area: RefObject<HTMLElement | null>): GridBreakpoint {
  const reported = useRef<BreakpointName | null>(null);
  const current = useCallback(
    () => reported.current ?? breakpointForWidth(contentWidth(area.current)),
    [area],
  );
  const report = useCallback((breakpoint: BreakpointName | null) => {
    reported.current = breakpoint;
  }, []);
  return useMemo(() => ({ current, report }), [current, report]);
}
