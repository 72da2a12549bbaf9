// How a failed host call reads as text. The host rejects with its own error
// string; when the bridge itself fails the rejection is an Error instead.

/** A rejection as text: the host's error string as it comes, or the Error's
 *  message. Anything else that cannot become text (an object without a
 *  prototype) reads as a plain word rather than throwing from an error path. */
export function failureText(failure: unknown): string {
  if (failure instanceof Error) return failure.message;
  try {
    return String(failure);
  } catch {
    return "unknown failure";
  }
}
