import { describe, expect, it, vi } from "vitest";
import { MemoryEntryStore } from "../testing/memoryEntryStore";
import { EntryStateStore } from "./entryStateStore";

const a1 = { feedId: "feed-a", key: "link:1" };

describe("entry states", () => {
  it("keeps the user's change over an answer the store gave before the change reached it", () => {
    const states = new EntryStateStore(new MemoryEntryStore());
    states.learn("feed-b", [["link:9", { read: true, saved: false }]]);
    const other = states.state["feed-b"];
    states.change([a1], { read: true });
    states.learn("feed-a", [
      ["link:1", { read: false, saved: true }],
      ["link:2", { read: false, saved: false }],
    ]);
    expect(states.state["feed-a"]).toEqual({
      "link:1": { read: true, saved: true },
      "link:2": { read: false, saved: false },
    });
    // Another feed's record stays the same object: its tiles are not drawn again.
    expect(states.state["feed-b"]).toBe(other);
  });

  it("tells the saved lists once the store took a saved change, or refused it", async () => {
    const port = new MemoryEntryStore();
    const states = new EntryStateStore(port);
    const listener = vi.fn();
    states.onSavedChange(listener);
    states.change([a1], { read: true });
    states.change([a1], { saved: true });
    expect(listener).not.toHaveBeenCalled();
    await vi.waitFor(() => expect(listener).toHaveBeenCalledTimes(1));
    port.failure = "Entries could not be stored: the disk is full. The dashboard still works from the network.";
    states.change([a1], { saved: false });
    await vi.waitFor(() => expect(listener).toHaveBeenCalledTimes(2));
    expect(states.state["feed-a"]["link:1"]).toEqual({ read: true, saved: false });
  });
});
