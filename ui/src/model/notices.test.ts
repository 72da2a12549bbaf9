import { describe, expect, it } from "vitest";
import { isUnreadableStoredText, keptNotice, saveFailedNotice } from "./notices";

describe("notices", () => {
  it.each([
    ["Failed to read data: stream did not contain valid UTF-8", true],
    ["Failed to read data: Permission denied", true],
    ["Failed to get app data directory: no home", false],
    [new Error("Failed to read data: from the bridge"), false],
    [null, false],
  ])("counts %o as unusable stored text: %s", (failure, unusable) => {
    expect(isUnreadableStoredText(failure)).toBe(unusable);
  });

  it("names the kept file, or says there was none", () => {
    expect(keptNotice("app_data.json.unreadable-20260102-030405")).toBe(
      "Your saved data could not be read. The file was kept as " +
        "app_data.json.unreadable-20260102-030405; the app starts empty.",
    );
    expect(keptNotice(null)).toBe("Your saved data could not be read; the app starts empty.");
  });

  it("quotes the host's save error, or the bridge's message", () => {
    expect(saveFailedNotice("Failed to write data: No space left on device")).toBe(
      "Changes could not be saved: Failed to write data: No space left on device",
    );
    expect(saveFailedNotice(new Error("Host bridge is not available"))).toBe(
      "Changes could not be saved: Host bridge is not available",
    );
  });
});
