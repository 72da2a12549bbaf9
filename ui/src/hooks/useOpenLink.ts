import { useCallback } from "react";
import { invoke } from "../host";

/** Hands a link to the desktop's default handler for its scheme. Opening is
 *  the host's business: a link it refuses or fails to hand over leaves the
 *  page as it is. */
export function useOpenLink(): (url: string) => void {
  return useCallback((url: string) => {
    invoke("open_url", { url }).catch(() => {});
  }, []);
}
