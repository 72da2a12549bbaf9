import { expect, it } from "vitest";
import { readFetchedPage } from "./fetchedPage";

const ASKED = "https://notes.test/a";

it.each([
  [
    "the documented answer",
    { html: "<p>x</p>", finalUrl: "https://notes.test/b" },
    { html: "<p>x</p>", finalUrl: "https://notes.test/b" },
  ],
  ["no final address", { html: "<p>x</p>" }, { html: "<p>x</p>", finalUrl: ASKED }],
  ["a final address that is none", { html: "<p>x</p>", finalUrl: "not an address" }, { html: "<p>x</p>", finalUrl: ASKED }],
  ["HTML that is no text", { html: 7, finalUrl: 7 }, { html: "", finalUrl: ASKED }],
  ["no object", "<p>x</p>", { html: "", finalUrl: ASKED }],
  ["null", null, { html: "", finalUrl: ASKED }],
])("reads %s", (_, answer, page) => {
  expect(readFetchedPage(answer, ASKED)).toEqual(page);
});
