// How a failed host call reads as text. The host rejects with its own error
// string; when the bridge itself fails the rejection is an Error instead.

/** A rejection as text: the host's error string as it comes, or the Error's message. */
export function failureText(failure: unknown): string {
  return failure instanceof Error ? failure.message : String(failure);
}
