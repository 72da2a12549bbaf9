// The one Node.js call the model tests make, to read fixture bytes exactly
// (the page itself never touches the file system).
declare module "node:fs" {
  export function readFileSync(path: string): Uint8Array;
}
