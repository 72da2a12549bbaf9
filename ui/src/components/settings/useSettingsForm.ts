import { useEffect, useRef, useState, type FormEvent } from "react";
import type { FieldErrors, SettingsChanges, SettingsResult } from "../../model/tileSettings";

/** A settings form's fields, the errors of its last refused save, and a
 *  submit that saves what `apply` makes of the fields. After a refused save
 *  the focus moves to the first field marked invalid, so the keyboard lands
 *  where the fix is needed; the page's own texts, not the web view's, say
 *  what is wrong. */
export function useSettingsForm<Form>(
  initial: () => Form,
  apply: (form: Form) => SettingsResult,
  onSave: (changes: SettingsChanges) => void,
) {
  const [form, setForm] = useState(initial);
  const [errors, setErrors] = useState<FieldErrors>({});
  const formRef = useRef<HTMLFormElement>(null);
  useEffect(() => {
    if (Object.keys(errors).length === 0) return;
    formRef.current?.querySelector<HTMLElement>('[aria-invalid="true"]')?.focus();
  }, [errors]);

  const update = (change: Partial<Form>) => setForm((current) => ({ ...current, ...change }));

  function submit(event: FormEvent<HTMLFormElement>) {
    event.preventDefault();
    const result = apply(form);
    if ("errors" in result) setErrors(result.errors);
    else onSave(result.changes);
  }

  return { form, errors, formRef, update, submit };
}
