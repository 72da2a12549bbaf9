// Type-level checks that turn a drift between two declarations into a
// compile error at the line that states the rule.

/** True exactly when A and B are the same type (not merely assignable). */
export type Same<A, B> =
  (<T>() => T extends A ? 1 : 2) extends <T>() => T extends B ? 1 : 2 ? true : false;

/** Compiles only for `true`. */
export type Holds<T extends true> = T;

/** The keys of T that every value must carry. */
export type RequiredKeys<T> = {
  [K in keyof T]-?: Record<string, never> extends Pick<T, K> ? never : K;
}[keyof T];
