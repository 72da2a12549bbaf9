import { useEffect, useRef } from "react";
import type { FieldErrors } from "../../model/tileSettings";

/** After a save is refused, moves focus to the first field marked invalid in
 *  the form, so the keyboard lands where the fix is needed. */
export function useFocusFirstError(errors: FieldErrors) {
  const form = useRef<HTMLFormElement>(null);
  useEffect(() => {
    if (Object.keys(errors).length === 0) return;
    form.current?.querySelector<HTMLElement>('[aria-invalid="true"]')?.focus();
  }, [errors]);
  return form;
}
