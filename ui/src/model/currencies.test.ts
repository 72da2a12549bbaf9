import { currencyLabel } from "./currencies";

describe("currencyLabel", () => {
  it.each([
    ["USD", { code: "USD", minorUnit: null }],
    // Pounds are not pence: the case tells them apart.
    ["GBP", { code: "GBP", minorUnit: null }],
    ["GBp", { code: "GBp", minorUnit: "pence sterling (1/100 GBP)" }],
    ["GBX", { code: "GBX", minorUnit: "pence sterling (1/100 GBP)" }],
    ["ZAc", { code: "ZAc", minorUnit: "South African cents (1/100 ZAR)" }],
    ["ILA", { code: "ILA", minorUnit: "Israeli agorot (1/100 ILS)" }],
    ["toString", { code: "toString", minorUnit: null }],
    ["", null],
    [null, null],
    [undefined, null],
  ] as const)("%s", (currency, label) => {
    expect(currencyLabel(currency)).toEqual(label);
  });
});
